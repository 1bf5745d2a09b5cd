/*
 * Wraps Win32 window handles in CWnd objects and routes their messages through per-class message
 * maps. A process-wide map, guarded by a mutex, links each attached HWND to its CWnd; a window is
 * attached either at creation, through a thread-local CBT hook that catches the handle before its
 * first message, or later by subclassing. ZqWndProc is installed as the window procedure: it finds
 * the wrapper, saves the current message in a thread-local so Default and reflection can replay
 * it, and calls WindowProc, which tries OnWndMsg and then DefWindowProc. OnWndMsg handles commands
 * and notifications, message-map entries via Invoke, and otherwise passes owner-draw and colour
 * messages to the child control or menu they concern. WM_NCDESTROY unsubclasses and detaches the
 * wrapper after default processing, and RunMessageLoop gives each wrapped ancestor's
 * PreTranslateMessage a turn before translation and dispatch.
 */
#include "mfc/wnd.h"

#include <mutex>
#include <unordered_map>

#include "mfc/menu.h"

using zq::mfc::MsgEntry;
using zq::mfc::MsgMap;

namespace {

// A function-local static is initialised on first use, so callers on any thread get the same mutex
// whatever the order of static initialisation.
std::mutex& MapLock() {
  static std::mutex lock;
  return lock;
}

// Windows of every thread: DoModal may run on a worker thread.
std::unordered_map<HWND, CWnd*>& HandleMap() {
  // Entries are added by Attach and removed by Detach; FromHandlePermanent reads them under
  // MapLock.
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}

// The message ZqWndProc is dispatching on this thread; Default and ReflectToChild replay it.
struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
// Saved and restored around each dispatch, so a message sent while handling another does not
// clobber the outer one.
thread_local CurrentMessage t_current;

// Cleared by the hook on first use, so only the first window created inside a CreationHookScope
// attaches to its wrapper.
thread_local CWnd* t_pendingCreate = nullptr;
thread_local HHOOK t_creationHook = nullptr;
// Nested scopes on one thread share a single hook; the count decides when to install and remove
// it.
thread_local int t_creationHookUsers = 0;

// The seven colour messages are consecutive, so subtracting WM_CTLCOLORMSGBOX gives the CTLCOLOR_
// index, from 0 for a message box to 6 for a static.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// Registered once, by PreCreateWindow, for windows created without a class name.
const char kDefaultClass[] = "ZqMfcWnd";

// `index` is GWL_STYLE or GWL_EXSTYLE; FALSE when the bits were already so.
BOOL ModifyStyleBits(HWND hwnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
  // For example, style 0x3 with remove 0x1 and add 0x4 gives (0x3 & ~0x1) | 0x4 = 0x6.
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hwnd, index)), updated = (style & ~remove) | add;
  // An unchanged style is neither written back nor followed by SetWindowPos.
  if (style == updated) return FALSE;
  ::SetWindowLongPtrA(hwnd, index, updated);
  // Only the caller's flags take effect, such as a frame change; size, position, z-order and
  // activation are left alone.
  if (swpFlags) ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

}  // namespace

const CRuntimeClass CWnd::classCWnd = {"CWnd", nullptr};
const CRuntimeClass* CWnd::GetRuntimeClass() const { return &classCWnd; }

// A map holding only the terminator, with no base, so FindEntry's walk ends here.
const MsgMap* CWnd::GetThisMessageMap() {
  static const MsgEntry entries[] = {{0, 0, 0, 0, zq::mfc::Sig_end, nullptr}};
  static const MsgMap map = {nullptr, entries};
  return &map;
}

const MsgMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// A window with no wrapper in the map gets default processing only.
LRESULT CALLBACK ZqWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  zq::mfc::DispatchScope scope;
  const CurrentMessage saved = t_current;
  // Handlers and Default read this copy rather than their own arguments.
  t_current = {message, wParam, lParam};
  LRESULT result;
  // Default processing runs first; OnFinalDestroy then unsubclasses, detaches and calls
  // PostNcDestroy, after which wnd is not used.
  if (message == WM_NCDESTROY) {
    result = wnd->DefWindowProc(message, wParam, lParam);
    wnd->OnFinalDestroy();
  } else {
    result = wnd->WindowProc(message, wParam, lParam);
  }
  t_current = saved;
  return result;
}

// HCBT_CREATEWND arrives before the window receives its creation messages, so attaching and
// subclassing here lets the wrapper handle them.
LRESULT CALLBACK ZqCreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_pendingCreate) {
    CWnd* wnd = t_pendingCreate;
    t_pendingCreate = nullptr;
    wnd->AttachCreated(reinterpret_cast<HWND>(wParam));
  }
  // Every hook event is passed on, including the one just used.
  return ::CallNextHookEx(t_creationHook, code, wParam, lParam);
}

// The previous pending window is kept so that a nested scope restores it on exit.
CreationHookScope::CreationHookScope(CWnd* wnd) : m_previous(t_pendingCreate) {
  if (t_creationHookUsers++ == 0)
    t_creationHook = ::SetWindowsHookExA(WH_CBT, ZqCreationHook, nullptr, ::GetCurrentThreadId());
  t_pendingCreate = wnd;
}

CreationHookScope::~CreationHookScope() {
  t_pendingCreate = m_previous;
  // The last scope on the thread removes the hook.
  if (--t_creationHookUsers == 0) {
    ::UnhookWindowsHookEx(t_creationHook);
    t_creationHook = nullptr;
  }
}

CWnd::~CWnd() {
  // A borrowed wrapper never owns its window.
  if (!m_hWnd || m_borrowed) return;
  // DestroyWindow only works on the thread that owns the window; when it succeeds, WM_NCDESTROY
  // has already cleared m_hWnd.
  if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) ::DestroyWindow(m_hWnd);
  if (m_hWnd) UnsubclassWindow();  // another thread's window, or destruction refused
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  // Null yields null without taking the lock.
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lock(MapLock());
  auto it = HandleMap().find(hwnd);
  return it == HandleMap().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  // A window not in the map gets a borrowed wrapper instead, which the destructor leaves alone.
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  return BorrowAs<CWnd>(hwnd);
}

BOOL CWnd::Attach(HWND hwnd) {
  // Fails for a null handle or a wrapper already holding a window.
  if (!hwnd || m_hWnd) return FALSE;
  std::lock_guard<std::mutex> lock(MapLock());
  // emplace never overwrites, so a handle already claimed by another wrapper is refused and m_hWnd
  // stays null.
  if (!HandleMap().emplace(hwnd, this).second) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd && !m_borrowed) {
    std::lock_guard<std::mutex> lock(MapLock());
    auto it = HandleMap().find(hwnd);
    // The entry is erased only if it names this wrapper, so a stale wrapper cannot remove
    // another's mapping; m_hWnd is cleared in every case.
    if (it != HandleMap().end() && it->second == this) HandleMap().erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

// Called from the creation hook; the class's own procedure is kept in m_pfnSuper so DefWindowProc
// can chain to it.
void CWnd::AttachCreated(HWND hwnd) {
  if (!Attach(hwnd)) return;
  PreSubclassWindow();
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZqWndProc)));
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Refuses a handle that is not a window or is already mapped to a wrapper.
  if (!hwnd || !::IsWindow(hwnd) || !Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZqWndProc)));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // GetDlgItem yields null for an unknown id, which SubclassWindow rejects.
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, id)) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // The saved procedure is restored only while ZqWndProc is still installed, so a procedure set on
  // top of it later is not overwritten.
  if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == ZqWndProc)
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::OnFinalDestroy() {
  UnsubclassWindow();
  PostNcDestroy();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  // The default class uses DefWindowProcA and CS_DBLCLKS; the creation hook then swaps in
  // ZqWndProc. call_once keeps registration to one across threads.
  if (!cs.lpszClass) {
    static std::once_flag once;
    std::call_once(once, [] {
      WNDCLASSA wc = {};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = ::DefWindowProcA;
      wc.hInstance = AfxGetInstanceHandle();
      wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
      wc.lpszClassName = kDefaultClass;
      ::RegisterClassA(&wc);
    });
    cs.lpszClass = kDefaultClass;
  }
  return TRUE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
  // WS_CHILD is always added.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
  // RECT {10, 20, 110, 70} becomes x 10, y 20, cx 100, cy 50; the control id travels as the HMENU
  // argument.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, HMENU idOrMenu, void* param) {
  // A wrapper that already holds a window cannot create another.
  if (m_hWnd) return FALSE;
  CREATESTRUCTA cs = {};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = style;
  cs.x = x;
  cs.y = y;
  cs.cx = cx;
  cs.cy = cy;
  cs.hwndParent = parent;
  cs.hMenu = idOrMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = param;
  // PreCreateWindow may rewrite cs, such as filling the class name, or veto the creation.
  if (!PreCreateWindow(cs)) return FALSE;
  HWND hwnd;
  {
    // The hook is live only around CreateWindowExA, so it attaches the window being created here
    // and nothing later.
    CreationHookScope hook(this);
    hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                             cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  }
  return hwnd != nullptr;
}

// FALSE when no window is attached.
BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A map handler that reports the message handled keeps DefWindowProc from running.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window chains to the procedure it had before; one without a saved procedure gets
  // DefWindowProcA.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message being dispatched on this thread, so it is meaningful only inside a handler.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

// The derived map is searched before its bases, so a derived entry overrides; ids match as an
// inclusive range, so an entry for 1000 to 1010 matches 1003, while code must match exactly.
const MsgEntry* CWnd::FindEntry(UINT message, UINT code, UINT id) const {
  for (const MsgMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
    for (const MsgEntry* e = map->entries; e->sig != zq::mfc::Sig_end; ++e)
      if (e->message == message && e->code == code && id >= e->id && id <= e->lastId) return e;
  return nullptr;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // A handled command replies 0.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    // A handled notification replies with whatever the handler wrote.
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
    *result = r;
    return TRUE;
  }
  const bool ctlColor = IsCtlColor(message);
  // All colour messages share the kCtlColor key, and other messages are looked up with code and id
  // 0.
  if (const MsgEntry* e = FindEntry(ctlColor ? zq::mfc::kCtlColor : message, 0, 0)) {
    *result = Invoke(e, message, wParam, lParam);
    return TRUE;
  }
  // Without an entry of their own, owner-draw and colour messages still
  // reach the control or menu they concern.
  if (ctlColor) {
    *result = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                   FromHandle(reinterpret_cast<HWND>(lParam)),
                                                   message - WM_CTLCOLORMSGBOX));
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    // Owner-draw and measure requests report TRUE once passed on, whether or not anyone drew.
    OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  // WindowProc then falls back to DefWindowProc.
  return FALSE;
}

template <class F>
static F As(zq::mfc::PMSG pfn) {
  return zq::mfc::FromPmsg<F>(pfn);
}

// Each signature tag fixes how wParam and lParam are unpacked and what the reply is; tags with a
// void handler reply 0.
LRESULT CWnd::Invoke(const MsgEntry* e, UINT message, WPARAM wp, LPARAM lp) {
  using namespace zq::mfc;
  // Casting through short keeps negative coordinates negative: a low word of 0xFFF6 gives -10.
  const auto lo = [lp] { return static_cast<short>(LOWORD(lp)); };
  const auto hi = [lp] { return static_cast<short>(HIWORD(lp)); };
  switch (e->sig) {
    case Sig_v_v:
      (this->*As<void (CWnd::*)()>(e->pfn))();
      return 0;
    case Sig_b_D:
      return (this->*As<BOOL (CWnd::*)(CDC*)>(e->pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wp)));
    case Sig_v_u_ii:
      (this->*As<void (CWnd::*)(UINT, int, int)>(e->pfn))(static_cast<UINT>(wp), lo(), hi());
      return 0;
    case Sig_v_ii:
      (this->*As<void (CWnd::*)(int, int)>(e->pfn))(lo(), hi());
      return 0;
    case Sig_v_u_p:
      (this->*As<void (CWnd::*)(UINT, CPoint)>(e->pfn))(static_cast<UINT>(wp), CPoint(lp));
      return 0;
    case Sig_b_u_s_p:
      // The high word of wParam is passed signed, so 0xFF88 arrives as -120.
      return (this->*As<BOOL (CWnd::*)(UINT, short, CPoint)>(e->pfn))(LOWORD(wp), static_cast<short>(HIWORD(wp)),
                                                                     CPoint(lp));
    case Sig_v_up:
      (this->*As<void (CWnd::*)(UINT_PTR)>(e->pfn))(static_cast<UINT_PTR>(wp));
      return 0;
    case Sig_i_cs:
      return (this->*As<int (CWnd::*)(LPCREATESTRUCT)>(e->pfn))(reinterpret_cast<LPCREATESTRUCT>(lp));
    case Sig_l_p:
      return (this->*As<LRESULT (CWnd::*)(CPoint)>(e->pfn))(CPoint(lp));
    case Sig_v_b_nc:
      (this->*As<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(e->pfn))(static_cast<BOOL>(wp),
                                                                   reinterpret_cast<NCCALCSIZE_PARAMS*>(lp));
      return 0;
    case Sig_b_b:
      return (this->*As<BOOL (CWnd::*)(BOOL)>(e->pfn))(static_cast<BOOL>(wp));
    case Sig_v_W:
      (this->*As<void (CWnd::*)(CWnd*)>(e->pfn))(FromHandle(reinterpret_cast<HWND>(wp)));
      return 0;
    case Sig_b_W_u_u:
      return (this->*As<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(e->pfn))(FromHandle(reinterpret_cast<HWND>(wp)),
                                                                   LOWORD(lp), HIWORD(lp));
    case Sig_v_u_u_u:
      (this->*As<void (CWnd::*)(UINT, UINT, UINT)>(e->pfn))(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
      return 0;
    // The handler gets the wrapped DC and window and the CTLCOLOR_ index, and its brush handle is
    // the reply.
    case Sig_hbr_D_W_u:
      return reinterpret_cast<LRESULT>((this->*As<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(e->pfn))(
          CDC::FromHandle(reinterpret_cast<HDC>(wp)), FromHandle(reinterpret_cast<HWND>(lp)),
          message - WM_CTLCOLORMSGBOX));
    case Sig_v_i_dis:
      (this->*As<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(e->pfn))(static_cast<int>(wp),
                                                                reinterpret_cast<LPDRAWITEMSTRUCT>(lp));
      return TRUE;
    case Sig_v_i_mis:
      (this->*As<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(e->pfn))(static_cast<int>(wp),
                                                                   reinterpret_cast<LPMEASUREITEMSTRUCT>(lp));
      return TRUE;
    case Sig_v_b_u:
      (this->*As<void (CWnd::*)(BOOL, UINT)>(e->pfn))(static_cast<BOOL>(wp), static_cast<UINT>(lp));
      return 0;
    case Sig_v_u_l:
      (this->*As<void (CWnd::*)(UINT, LPARAM)>(e->pfn))(static_cast<UINT>(wp), lp);
      return 0;
    case Sig_hc_v:
      return reinterpret_cast<LRESULT>((this->*As<HCURSOR (CWnd::*)()>(e->pfn))());
    case Sig_v_mmi:
      (this->*As<void (CWnd::*)(MINMAXINFO*)>(e->pfn))(reinterpret_cast<MINMAXINFO*>(lp));
      return 0;
    case Sig_v_wp:
      (this->*As<void (CWnd::*)(WINDOWPOS*)>(e->pfn))(reinterpret_cast<WINDOWPOS*>(lp));
      return 0;
    // wParam carries both a code (low word) and a BOOL (high word), with the window in lParam.
    case Sig_v_u_W_b:
      (this->*As<void (CWnd::*)(UINT, CWnd*, BOOL)>(e->pfn))(LOWORD(wp), FromHandle(reinterpret_cast<HWND>(lp)),
                                                            HIWORD(wp));
      return 0;
    case Sig_v_M_u:
      (this->*As<void (CWnd::*)(CMenu*, UINT)>(e->pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wp)),
                                                       static_cast<UINT>(lp));
      return 0;
    case Sig_l_w_l:
      return (this->*As<LRESULT (CWnd::*)(WPARAM, LPARAM)>(e->pfn))(wp, lp);
    // An unknown tag calls nothing and replies 0.
    default:
      return 0;
  }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word of wParam is the id and the high word is the notification code.
  const UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (control) {
    LRESULT ignored = 0;
    CWnd* child = FromHandlePermanent(control);
    // A control's notification is first offered to the control's own wrapper; if it consumes it,
    // the parent's map is not searched.
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  } else if (code == 1) {
    code = 0;  // accelerators count as commands
  }
  const MsgEntry* e = FindEntry(WM_COMMAND, code, id);
  if (!e) return FALSE;
  // Sig_v_u handlers receive the id, which lets one handler serve a range; others take no
  // argument.
  if (e->sig == zq::mfc::Sig_v_u)
    (this->*As<void (CWnd::*)(UINT)>(e->pfn))(id);
  else
    (this->*As<void (CWnd::*)()>(e->pfn))();
  return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
  // A null header is left for default processing.
  if (!header) return FALSE;
  CWnd* child = FromHandlePermanent(header->hwndFrom);
  // The child is found by hwndFrom and gets the parent's result pointer, so a reflected handler
  // sets the reply.
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, result)) return TRUE;
  // Parent entries match on the notification code and the sender's id.
  const MsgEntry* e = FindEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
  if (!e) return FALSE;
  (this->*As<void (CWnd::*)(NMHDR*, LRESULT*)>(e->pfn))(header, result);
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Overrides can intercept a child notification before reflection.
  return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  using namespace zq::mfc;
  LRESULT local = 0;
  // Callers may pass a null result; a local absorbs the write.
  if (!result) result = &local;
  if (message == WM_COMMAND) {
    // Reflected entries are keyed by kReflectBase plus the message, with the notification code and
    // id 0.
    const MsgEntry* e = FindEntry(kReflectBase + WM_COMMAND, HIWORD(wParam), 0);
    if (!e) return FALSE;
    // A BOOL handler can return FALSE to let the parent handle the command too; a void handler
    // always consumes it.
    if (e->sig == Sig_b_v) return (this->*As<BOOL (CWnd::*)()>(e->pfn))();
    (this->*As<void (CWnd::*)()>(e->pfn))();
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    const MsgEntry* e = FindEntry(kReflectBase + WM_NOTIFY, header->code, 0);
    if (!e) return FALSE;
    // Same rule for notifications: a FALSE return lets OnNotify go on to the parent's own entry.
    if (e->sig == Sig_b_nm_pl) return (this->*As<BOOL (CWnd::*)(NMHDR*, LRESULT*)>(e->pfn))(header, result);
    (this->*As<void (CWnd::*)(NMHDR*, LRESULT*)>(e->pfn))(header, result);
    return TRUE;
  }
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    const MsgEntry* e = FindEntry(kReflectBase + message, 0, 0);
    if (!e) return FALSE;
    if (message == WM_DRAWITEM)
      (this->*As<void (CWnd::*)(LPDRAWITEMSTRUCT)>(e->pfn))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else
      (this->*As<void (CWnd::*)(LPMEASUREITEMSTRUCT)>(e->pfn))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  if (IsCtlColor(message)) {
    const MsgEntry* e = FindEntry(kReflectBase + kCtlColor, 0, 0);
    if (!e) return FALSE;
    HBRUSH brush = (this->*As<HBRUSH (CWnd::*)(CDC*, UINT)>(e->pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                                     message - WM_CTLCOLORMSGBOX);
    // A null brush counts as not handled, so the parent falls back to Default.
    if (!brush) return FALSE;
    *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
  }
  return FALSE;
}

// Forwards the message this thread is currently dispatching, so it is only valid inside the
// handler for the message that names the child.
BOOL CWnd::ReflectToChild(HWND child, LRESULT* result) {
  CWnd* wnd = FromHandlePermanent(child);
  // A window without a wrapper, or this window itself, is not reflected to.
  if (!wnd || wnd == this) return FALSE;
  return wnd->OnChildNotify(t_current.message, t_current.wParam, t_current.lParam, result);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
  LRESULT result = 0;
  // The child's brush is the answer when it handles the reflected message; otherwise default
  // colour handling runs.
  if (wnd && ReflectToChild(wnd->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  // For menu items hwndItem carries the menu handle, so the wrapper is found through the menu map
  // instead of the window map.
  if (dis->CtlType == ODT_MENU) {
    if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem))) {
      menu->DrawItem(dis);
      return;
    }
  } else {
    LRESULT result = 0;
    if (ReflectToChild(dis->hwndItem, &result)) return;
  }
  // Runs when no menu wrapper or child takes the request.
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  if (mis->CtlType == ODT_MENU) {
    // A measure request carries no menu handle, so the owning menu is found from the item id and
    // item data.
    if (CMenu* menu = CMenu::FindItemOwner(mis->itemID, mis->itemData)) {
      menu->MeasureItem(mis);
      return;
    }
  } else {
    LRESULT result = 0;
    // It also carries no window handle, so the control is looked up by CtlID among this window's
    // children.
    if (ReflectToChild(::GetDlgItem(m_hWnd, mis->CtlID), &result)) return;
  }
  Default();
}

void CWnd::GetWindowText(CString& text) const {
  // One extra byte holds the terminator: text of length 5 needs a 6-byte buffer, and ReleaseBuffer
  // recounts the length up to it.
  const int n = GetWindowTextLength();
  ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(n + 1), n + 1);
  text.ReleaseBuffer();
}

// A RECT is two POINTs in a row, left and top then right and bottom, so each corner converts in
// place.
void CWnd::ClientToScreen(RECT* rc) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rc->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rc->right));
}

void CWnd::ScreenToClient(RECT* rc) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rc->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rc->right));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  return ModifyStyleBits(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

// On success the window owns the region, so the CRgn lets go of it without deleting it; on failure
// the CRgn keeps and later frees it.
int CWnd::SetWindowRgn(CRgn& rgn, BOOL redraw) {
  const int ok = ::SetWindowRgn(m_hWnd, static_cast<HRGN>(rgn.m_hObject), redraw);
  if (ok) rgn.Detach();
  return ok;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  // A child is centred within its parent's client area, a top-level window on its owner's window,
  // or on the nearest monitor's work area when there is no visible, non-minimised owner.
  const bool child = (GetStyle() & WS_CHILD) != 0;
  HWND center = alternateOwner ? alternateOwner->m_hWnd : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
  CRect area, around;
  if (child) {
    ::GetClientRect(center, &area);
    around = area;
  } else {
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    area = mi.rcWork;
    if (center && ::IsWindowVisible(center) && !::IsIconic(center))
      ::GetWindowRect(center, &around);
    else
      around = area;
  }
  CRect rc;
  GetWindowRect(&rc);
  // With a work area of 0 to 1920 as both area and centre, a 400-wide window gets x = 960 - 200 =
  // 760.
  int x = (around.left + around.right) / 2 - rc.Width() / 2;
  int y = (around.top + around.bottom) / 2 - rc.Height() / 2;
  // The result is clamped into the area: an owner centred at x 1850 gives x 1650, whose right edge
  // 2050 exceeds 1920, so x becomes 1520.
  if (x + rc.Width() > area.right) x = area.right - rc.Width();
  if (x < area.left) x = area.left;
  if (y + rc.Height() > area.bottom) y = area.bottom - rc.Height();
  if (y < area.top) y = area.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs until *done turns true, read again each iteration; FALSE means the loop ended on an error
// or a quit message instead.
BOOL CWnd::RunMessageLoop(HWND stop, const volatile bool* done) {
  while (!*done) {
    MSG msg;
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    // GetMessage returns -1 on error and 0 on WM_QUIT; the quit is posted again with its code so
    // an enclosing loop ends too.
    if (got == -1) return FALSE;
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return FALSE;
    }
    zq::mfc::DispatchScope scope;
    bool handled = false;
    // Each wrapped window from the target up through its parents gets a PreTranslateMessage call;
    // the walk stops after stop, so windows above it are never asked, and windows without a
    // wrapper are skipped.
    for (HWND hwnd = msg.hwnd; hwnd && !handled; hwnd = ::GetParent(hwnd)) {
      CWnd* wnd = FromHandlePermanent(hwnd);
      handled = wnd && wnd->PreTranslateMessage(&msg);
      if (hwnd == stop) break;
    }
    // A message consumed by PreTranslateMessage is neither translated nor dispatched.
    if (!handled) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  return TRUE;
}
