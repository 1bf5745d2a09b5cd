// Single-line edit with an image frame in the non-client area, an optional
// icon at one side (clicks on it go to the parent) and a grey cue text.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"
#include "skin/SkinHover.h"
#include "skin/SkinMessages.h"

// Edit that adds the skin control interface and a hover frame to CEdit. Its state fields are
// public.
class CSkinEdit : public CEdit, public ISkinControl, public SkinHoverFrame {
  DECLARE_DYNAMIC(CSkinEdit)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinEdit() override { ReleaseImages(); }
  // Values for m_nIconSide. The icon-click message also carries them in the high word of lParam.
  enum { ICON_NONE = 0, ICON_LEFT = 1, ICON_RIGHT = 2 };

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    return CEdit::DefWindowProc(message, wParam, lParam);
  }

  // side picks the image slot: ICON_LEFT the left one, any other value the right one.
  BOOL SetIcon(const char* name, BOOL bHandCursor, int side);
  void SetIconMargin(int margin) { m_nIconMargin = margin; }
  // A null text stores an empty cue, which OnKillFocus never shows.
  void SetCueText(const char* text) { m_strCue = text ? text : ""; }
  void ShowCueText(BOOL show);
  BOOL IsCueShown() const { return m_bCueShown; }
  void SetText(const char* text) { SetWindowText(text); }

 protected:
  // Is the screen point over the icon of the configured side?
  BOOL HitIcon(CPoint screenPoint) const;
  void Redraw();
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonUp(UINT hitTest, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg BOOL OnTextChanged();
  // Nothing is erased, since the background comes from the parent drawn in OnNcPaint.
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void ReleaseImages();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 public:
  SkinImage* m_pImgIconLeft = nullptr;
  SkinImage* m_pImgIconRight = nullptr;
  BOOL m_bFocus = FALSE;
  BOOL m_bPressed = FALSE;
  // Pixel width reserved for the icon. SetIcon sets it from the image, and OnNcCalcSize caps it at
  // 15% of the window width.
  int m_nIconWidth = 0;
  BOOL m_bHandCursor = FALSE;
  CString m_strCue;
  BOOL m_bCueShown = FALSE;
  // Password character held while the cue is shown, restored when it is hidden.
  char m_chSavedPassword = 0;
  // Pixels between the window edge and the text or icon strip.
  int m_nTextInset = 3;
  int m_nIconMargin = 3;
  int m_nIconSide = ICON_NONE;
};
