// Image buttons: the general push/check/radio button, the owner-drawn push
// button and the tab button. Each reports a release to its parent with
// UM_BUTTON_CLICK and the control id.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"
#include "skin/SkinHover.h"
#include "skin/SkinMessages.h"

// Values for CSkinButton::m_nDrawStyle; BTN_PUSH is the default there.
enum { BTN_PUSH = 0, BTN_CHECK = 1, BTN_RADIO = 2 };

// State and mouse handling shared by the push-style buttons.
class CSkinButtonBase : public CButton, public ISkinControl, public SkinHoverState {
  ZQ_SKIN_FONT_NAMES

 public:
  // Derived destructors run first, so CSkinButton's destructor releases its check images before
  // this one releases the four state images; inside a destructor a virtual call would resolve to
  // this class anyway.
  ~CSkinButtonBase() override { CSkinButtonBase::ReleaseImages(); }
  BOOL SetImages(const char* normal, const char* hover, const char* pressed, const char* disabled,
                 const RECT* nineGrid = nullptr);
  void SetTextColor(COLORREF color) { m_clrTextColor = color; }
  // Without SWP_NOZORDER, the null insert-after handle is HWND_TOP, so resizing also lifts the
  // button to the top of its siblings' Z order; x and y are ignored because of SWP_NOMOVE.
  void SetSize(int cx, int cy) { SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE); }
  void SetEnabled(BOOL enabled);

  BOOL PreTranslateMessage(MSG* msg) override { return CButton::PreTranslateMessage(msg); }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // One image per visual state; all four start null.
  SkinImage* m_pImgNormal = nullptr;
  SkinImage* m_pImgHover = nullptr;
  SkinImage* m_pImgPressed = nullptr;
  SkinImage* m_pImgDisabled = nullptr;
  // COLORREF 0xFFFFFF is white, so captions default to white.
  COLORREF m_clrTextColor = 0xFFFFFF;
  BOOL m_bFocus = FALSE;
  BOOL m_bPressed = FALSE;

 protected:
  void Redraw();
  // The push look: the state image over the rectangle and the caption.
  void DrawPush(CDC* dc, const CRect& rc);
  void DrawCaption(CDC* dc, CRect rc, UINT format);
  // Virtual so that CSkinButton can add its check images; each destructor calls its own version
  // explicitly.
  virtual void ReleaseImages();

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

class CSkinButton : public CSkinButtonBase {
  DECLARE_DYNAMIC(CSkinButton)

 public:
  // Releases only the check images here; CSkinButtonBase's destructor then releases the state
  // images.
  ~CSkinButton() override { CSkinButton::ReleaseImages(); }
  BOOL SetCheckImages(const char* uncheckedNormal, const char* uncheckedHover, const char* checkedNormal,
                      const char* checkedHover);
  // Takes one of the BTN_* values; the value is stored without any range check.
  void SetDrawStyle(int style) { m_nDrawStyle = style; }

  // Check images, unchecked and checked, each with a normal and a hover look.
  SkinImage* m_pImgUncheckNormal = nullptr;
  SkinImage* m_pImgUncheckHover = nullptr;
  SkinImage* m_pImgCheckNormal = nullptr;
  SkinImage* m_pImgCheckHover = nullptr;
  int m_nDrawStyle = BTN_PUSH;

 protected:
  void ReleaseImages() override;
  void DrawCheck(CDC* dc, const CRect& rc);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// Owner-drawn (BS_OWNERDRAW) push button drawn from the reflected WM_DRAWITEM.
class CSkinOwnerButton : public CSkinButtonBase {
  DECLARE_DYNAMIC(CSkinOwnerButton)

 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Owner-drawn tab button: an image and a caption per state; posts its click.
class CTabButton : public CButton, public ISkinControl {
  DECLARE_DYNAMIC(CTabButton)
  ZQ_SKIN_FONT_NAMES

 public:
  enum { LAYOUT_CENTERED = 1, LAYOUT_IMAGE_TOP = 8 };
  // ReleaseImages is not virtual in this class and is called directly.
  ~CTabButton() override { ReleaseImages(); }
  BOOL SetImages(const char* normal, const char* selected, const RECT* nineGrid = nullptr);
  void SetSelected(BOOL selected);
  BOOL IsSelected() const { return m_bSelected; }
  // One text colour per selection state; both start at 0 (black).
  void SetTextColors(COLORREF normal, COLORREF selected) {
    m_clrTextNormal = normal;
    m_clrTextSelected = selected;
  }
  // Like the text colours, both background colours start at 0.
  void SetBackColors(COLORREF normal, COLORREF selected) {
    m_clrBackNormal = normal;
    m_clrBackSelected = selected;
  }
  void SetLayout(int layout) { m_nLayout = layout; }

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  SkinImage* m_pImgNormal = nullptr;
  SkinImage* m_pImgSelected = nullptr;
  BOOL m_bSelected = FALSE;
  COLORREF m_clrTextNormal = 0, m_clrTextSelected = 0;
  COLORREF m_clrBackNormal = 0, m_clrBackSelected = 0;
  // Layouts start as LAYOUT_IMAGE_TOP.
  int m_nLayout = LAYOUT_IMAGE_TOP;

 protected:
  void Redraw();
  void ReleaseImages();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
