// Static message-map tables: one array of entries per class, chained to the
// base class's table. Each entry names the message (or notification code and
// control id range), how to call the handler, and the pointer to member.
#pragma once
#include <windows.h>

class CWnd;

namespace zq::mfc {

using PMSG = void (CWnd::*)();

// Handler signatures, named after their parameter lists.
enum Sig : int {
  Sig_end = 0,
  Sig_v_v,           // void ()
  Sig_v_u,           // void (UINT id)              command ranges
  Sig_b_v,           // BOOL ()                     reflected command, _EX
  Sig_b_D,           // BOOL (CDC*)                 WM_ERASEBKGND
  Sig_v_u_ii,        // void (UINT, int, int)       WM_SIZE
  Sig_v_ii,          // void (int, int)             WM_MOVE
  Sig_v_u_p,         // void (UINT, CPoint)         mouse buttons and moves, NC buttons
  Sig_b_u_s_p,       // BOOL (UINT, short, CPoint)  WM_MOUSEWHEEL
  Sig_v_up,          // void (UINT_PTR)             WM_TIMER
  Sig_i_cs,          // int (LPCREATESTRUCT)        WM_CREATE
  Sig_l_p,           // LRESULT (CPoint)            WM_NCHITTEST
  Sig_v_b_nc,        // void (BOOL, NCCALCSIZE_PARAMS*)
  Sig_b_b,           // BOOL (BOOL)                 WM_NCACTIVATE
  Sig_v_W,           // void (CWnd*)                WM_SETFOCUS, WM_KILLFOCUS
  Sig_b_W_u_u,       // BOOL (CWnd*, UINT, UINT)    WM_SETCURSOR
  Sig_v_u_u_u,       // void (UINT, UINT, UINT)     keys, WM_CHAR
  Sig_hbr_D_W_u,     // HBRUSH (CDC*, CWnd*, UINT)  WM_CTLCOLOR
  Sig_hbr_D_u,       // HBRUSH (CDC*, UINT)         reflected WM_CTLCOLOR
  Sig_v_i_dis,       // void (int, LPDRAWITEMSTRUCT)
  Sig_v_i_mis,       // void (int, LPMEASUREITEMSTRUCT)
  Sig_v_dis,         // void (LPDRAWITEMSTRUCT)     reflected
  Sig_v_mis,         // void (LPMEASUREITEMSTRUCT)  reflected
  Sig_v_b_u,         // void (BOOL, UINT)           WM_SHOWWINDOW
  Sig_v_u_l,         // void (UINT, LPARAM)         WM_SYSCOMMAND
  Sig_hc_v,          // HCURSOR ()                  WM_QUERYDRAGICON
  Sig_v_mmi,         // void (MINMAXINFO*)
  Sig_v_wp,          // void (WINDOWPOS*)
  Sig_v_u_W_b,       // void (UINT, CWnd*, BOOL)    WM_ACTIVATE
  Sig_v_M_u,         // void (CMenu*, UINT)         WM_UNINITMENUPOPUP
  Sig_l_w_l,         // LRESULT (WPARAM, LPARAM)    ON_MESSAGE
  Sig_v_nm_pl,       // void (NMHDR*, LRESULT*)     notifications
  Sig_b_nm_pl,       // BOOL (NMHDR*, LRESULT*)     reflected notifications, _EX
};

struct MsgEntry {
  UINT message;
  UINT code;    // notification code (WM_COMMAND, WM_NOTIFY)
  UINT id;      // first control id
  UINT lastId;  // last control id
  int sig;
  PMSG pfn;
};

// Handlers are stored under one pointer type and cast back to their own
// signature (given by the entry's Sig) when called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <class F>
inline PMSG ToPmsg(F handler) {
  return reinterpret_cast<PMSG>(handler);
}
template <class F>
inline F FromPmsg(PMSG handler) {
  return reinterpret_cast<F>(handler);
}
#pragma GCC diagnostic pop

struct MsgMap {
  const MsgMap* (*base)();
  const MsgEntry* entries;
};

// Messages a parent reflects back to the child control that sent them.
constexpr UINT kReflectBase = 0xBC00;
// The WM_CTLCOLORxxx family, looked up under one key.
constexpr UINT kCtlColor = 0x0019;

}  // namespace zq::mfc

#define afx_msg

#define DECLARE_MESSAGE_MAP()                                    \
 protected:                                                      \
  static const ::zq::mfc::MsgMap* GetThisMessageMap();           \
  const ::zq::mfc::MsgMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const ::zq::mfc::MsgMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::zq::mfc::MsgMap* theClass::GetThisMessageMap() {                              \
    using ThisClass [[maybe_unused]] = theClass;                                        \
    using TheBaseClass = baseClass;                                                     \
    static const ::zq::mfc::MsgEntry entries[] = {

#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, ::zq::mfc::Sig_end, nullptr}};                               \
    static const ::zq::mfc::MsgMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                            \
  }

// The handler is cast to its exact signature first, so a handler of the
// wrong type fails to compile instead of being called wrongly.
#define ZQ_MSG_ENTRY(msg, code, id, last, sig, Type, fn) \
  {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), ::zq::mfc::sig, \
   ::zq::mfc::ToPmsg(static_cast<Type>(fn))},

#define ZQ_ON_V(msg, fn) ZQ_MSG_ENTRY(msg, 0, 0, 0, Sig_v_v, void (CWnd::*)(), fn)
#define ZQ_ON_MOUSE(msg, fn) ZQ_MSG_ENTRY(msg, 0, 0, 0, Sig_v_u_p, void (CWnd::*)(UINT, CPoint), fn)
#define ZQ_ON_KEY(msg, fn) ZQ_MSG_ENTRY(msg, 0, 0, 0, Sig_v_u_u_u, void (CWnd::*)(UINT, UINT, UINT), fn)

#define ON_WM_PAINT() ZQ_ON_V(WM_PAINT, &ThisClass::OnPaint)
#define ON_WM_NCPAINT() ZQ_ON_V(WM_NCPAINT, &ThisClass::OnNcPaint)
#define ON_WM_DESTROY() ZQ_ON_V(WM_DESTROY, &ThisClass::OnDestroy)
#define ON_WM_CLOSE() ZQ_ON_V(WM_CLOSE, &ThisClass::OnClose)
#define ON_WM_MOUSELEAVE() ZQ_ON_V(WM_MOUSELEAVE, &ThisClass::OnMouseLeave)
#define ON_WM_ERASEBKGND() ZQ_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, Sig_b_D, BOOL (CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd)
#define ON_WM_SIZE() ZQ_MSG_ENTRY(WM_SIZE, 0, 0, 0, Sig_v_u_ii, void (CWnd::*)(UINT, int, int), &ThisClass::OnSize)
#define ON_WM_MOVE() ZQ_MSG_ENTRY(WM_MOVE, 0, 0, 0, Sig_v_ii, void (CWnd::*)(int, int), &ThisClass::OnMove)
#define ON_WM_LBUTTONDOWN() ZQ_ON_MOUSE(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() ZQ_ON_MOUSE(WM_LBUTTONUP, &ThisClass::OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ZQ_ON_MOUSE(WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZQ_ON_MOUSE(WM_RBUTTONDOWN, &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() ZQ_ON_MOUSE(WM_RBUTTONUP, &ThisClass::OnRButtonUp)
#define ON_WM_MOUSEMOVE() ZQ_ON_MOUSE(WM_MOUSEMOVE, &ThisClass::OnMouseMove)
#define ON_WM_NCLBUTTONDOWN() ZQ_ON_MOUSE(WM_NCLBUTTONDOWN, &ThisClass::OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() ZQ_ON_MOUSE(WM_NCLBUTTONUP, &ThisClass::OnNcLButtonUp)
#define ON_WM_MOUSEWHEEL() \
  ZQ_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, Sig_b_u_s_p, BOOL (CWnd::*)(UINT, short, CPoint), &ThisClass::OnMouseWheel)
#define ON_WM_TIMER() ZQ_MSG_ENTRY(WM_TIMER, 0, 0, 0, Sig_v_up, void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)
#define ON_WM_CREATE() ZQ_MSG_ENTRY(WM_CREATE, 0, 0, 0, Sig_i_cs, int (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate)
#define ON_WM_NCHITTEST() ZQ_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, Sig_l_p, LRESULT (CWnd::*)(CPoint), &ThisClass::OnNcHitTest)
#define ON_WM_NCCALCSIZE() \
  ZQ_MSG_ENTRY(WM_NCCALCSIZE, 0, 0, 0, Sig_v_b_nc, void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), &ThisClass::OnNcCalcSize)
#define ON_WM_NCACTIVATE() ZQ_MSG_ENTRY(WM_NCACTIVATE, 0, 0, 0, Sig_b_b, BOOL (CWnd::*)(BOOL), &ThisClass::OnNcActivate)
#define ON_WM_SETFOCUS() ZQ_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, Sig_v_W, void (CWnd::*)(CWnd*), &ThisClass::OnSetFocus)
#define ON_WM_KILLFOCUS() ZQ_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0, Sig_v_W, void (CWnd::*)(CWnd*), &ThisClass::OnKillFocus)
#define ON_WM_SETCURSOR() \
  ZQ_MSG_ENTRY(WM_SETCURSOR, 0, 0, 0, Sig_b_W_u_u, BOOL (CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor)
#define ON_WM_KEYDOWN() ZQ_ON_KEY(WM_KEYDOWN, &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() ZQ_ON_KEY(WM_KEYUP, &ThisClass::OnKeyUp)
#define ON_WM_SYSKEYDOWN() ZQ_ON_KEY(WM_SYSKEYDOWN, &ThisClass::OnSysKeyDown)
#define ON_WM_CHAR() ZQ_ON_KEY(WM_CHAR, &ThisClass::OnChar)
#define ON_WM_CTLCOLOR() \
  ZQ_MSG_ENTRY(::zq::mfc::kCtlColor, 0, 0, 0, Sig_hbr_D_W_u, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)
#define ON_WM_CTLCOLOR_REFLECT()                                                                        \
  ZQ_MSG_ENTRY(::zq::mfc::kReflectBase + ::zq::mfc::kCtlColor, 0, 0, 0, Sig_hbr_D_u, HBRUSH (CWnd::*)(CDC*, UINT), \
               &ThisClass::CtlColor)
#define ON_WM_DRAWITEM() \
  ZQ_MSG_ENTRY(WM_DRAWITEM, 0, 0, 0, Sig_v_i_dis, void (CWnd::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem)
#define ON_WM_MEASUREITEM() \
  ZQ_MSG_ENTRY(WM_MEASUREITEM, 0, 0, 0, Sig_v_i_mis, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), &ThisClass::OnMeasureItem)
#define ON_WM_DRAWITEM_REFLECT()                                                                     \
  ZQ_MSG_ENTRY(::zq::mfc::kReflectBase + WM_DRAWITEM, 0, 0, 0, Sig_v_dis, void (CWnd::*)(LPDRAWITEMSTRUCT), \
               &ThisClass::DrawItem)
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
  ZQ_MSG_ENTRY(::zq::mfc::kReflectBase + WM_MEASUREITEM, 0, 0, 0, Sig_v_mis, void (CWnd::*)(LPMEASUREITEMSTRUCT), \
               &ThisClass::MeasureItem)
#define ON_WM_SHOWWINDOW() \
  ZQ_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0, Sig_v_b_u, void (CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow)
#define ON_WM_SYSCOMMAND() \
  ZQ_MSG_ENTRY(WM_SYSCOMMAND, 0, 0, 0, Sig_v_u_l, void (CWnd::*)(UINT, LPARAM), &ThisClass::OnSysCommand)
#define ON_WM_QUERYDRAGICON() \
  ZQ_MSG_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, Sig_hc_v, HCURSOR (CWnd::*)(), &ThisClass::OnQueryDragIcon)
#define ON_WM_GETMINMAXINFO() \
  ZQ_MSG_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, Sig_v_mmi, void (CWnd::*)(MINMAXINFO*), &ThisClass::OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGED() \
  ZQ_MSG_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, 0, Sig_v_wp, void (CWnd::*)(WINDOWPOS*), &ThisClass::OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() \
  ZQ_MSG_ENTRY(WM_WINDOWPOSCHANGING, 0, 0, 0, Sig_v_wp, void (CWnd::*)(WINDOWPOS*), &ThisClass::OnWindowPosChanging)
#define ON_WM_ACTIVATE() \
  ZQ_MSG_ENTRY(WM_ACTIVATE, 0, 0, 0, Sig_v_u_W_b, void (CWnd::*)(UINT, CWnd*, BOOL), &ThisClass::OnActivate)
#define ON_WM_UNINITMENUPOPUP() \
  ZQ_MSG_ENTRY(WM_UNINITMENUPOPUP, 0, 0, 0, Sig_v_M_u, void (CWnd::*)(CMenu*, UINT), &ThisClass::OnUnInitMenuPopup)

#define ON_MESSAGE(msg, fn) ZQ_MSG_ENTRY(msg, 0, 0, 0, Sig_l_w_l, LRESULT (CWnd::*)(WPARAM, LPARAM), fn)
#define ON_COMMAND(id, fn) ZQ_MSG_ENTRY(WM_COMMAND, 0, id, id, Sig_v_v, void (CWnd::*)(), fn)
#define ON_COMMAND_RANGE(id, last, fn) ZQ_MSG_ENTRY(WM_COMMAND, 0, id, last, Sig_v_u, void (CWnd::*)(UINT), fn)
#define ON_CONTROL(code, id, fn) ZQ_MSG_ENTRY(WM_COMMAND, code, id, id, Sig_v_v, void (CWnd::*)(), fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_NOTIFY(code, id, fn) ZQ_MSG_ENTRY(WM_NOTIFY, code, id, id, Sig_v_nm_pl, void (CWnd::*)(NMHDR*, LRESULT*), fn)
#define ON_NOTIFY_RANGE(code, id, last, fn) \
  ZQ_MSG_ENTRY(WM_NOTIFY, code, id, last, Sig_v_nm_pl, void (CWnd::*)(NMHDR*, LRESULT*), fn)
#define ON_NOTIFY_REFLECT(code, fn) \
  ZQ_MSG_ENTRY(::zq::mfc::kReflectBase + WM_NOTIFY, code, 0, 0, Sig_v_nm_pl, void (CWnd::*)(NMHDR*, LRESULT*), fn)
#define ON_NOTIFY_REFLECT_EX(code, fn) \
  ZQ_MSG_ENTRY(::zq::mfc::kReflectBase + WM_NOTIFY, code, 0, 0, Sig_b_nm_pl, BOOL (CWnd::*)(NMHDR*, LRESULT*), fn)
#define ON_CONTROL_REFLECT(code, fn) \
  ZQ_MSG_ENTRY(::zq::mfc::kReflectBase + WM_COMMAND, code, 0, 0, Sig_v_v, void (CWnd::*)(), fn)
#define ON_CONTROL_REFLECT_EX(code, fn) \
  ZQ_MSG_ENTRY(::zq::mfc::kReflectBase + WM_COMMAND, code, 0, 0, Sig_b_v, BOOL (CWnd::*)(), fn)

// Minimal run-time class information: name and base, for IsKindOf.
struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;
  bool IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
      if (c == base) return true;
    return false;
  }
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)
#define DECLARE_DYNAMIC(cls)                  \
 public:                                      \
  static const CRuntimeClass class##cls;      \
  const CRuntimeClass* GetRuntimeClass() const override;
#define IMPLEMENT_DYNAMIC(cls, base)                                    \
  const CRuntimeClass cls::class##cls = {#cls, RUNTIME_CLASS(base)};    \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }
