// Drop-down combo box with an image face; its edit part and drop list are
// taken over by two companion classes.
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"
#include "skin/SkinHover.h"
#include "skin/SkinMessages.h"

class CSkinComboBox_Edit : public CEdit, public ISkinControl {
  DECLARE_DYNAMIC(CSkinComboBox_Edit)
  ZQ_SKIN_FONT_NAMES

 public:
  // A null text becomes an empty cue, which OnKillFocus treats as having no cue.
  void SetCueText(const char* text) { m_strCue = text ? text : ""; }
  void ShowCueText(BOOL show);
  // Reads the window style, so it follows any EM_SETREADONLY, including SetReadOnly's.
  BOOL IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The combo that receives the UM_COMBO_* messages; TakeOverParts sets it before subclassing, and
  // each send first checks it with IsWindow.
  HWND m_hOwnerCombo = nullptr;
  BOOL m_bHover = FALSE;
  // TRUE while the window text is the cue rather than user text; GetWindowText then returns the
  // cue.
  BOOL m_bCueShown = FALSE;
  CString m_strCue;

 protected:
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  // Together with the null brush from CtlColor, the edit never erases its own background.
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

class CSkinComboBox_ListBox : public CListBox, public ISkinControl {
  DECLARE_DYNAMIC(CSkinComboBox_ListBox)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinComboBox_ListBox() override { ReleaseImages(); }
  BOOL SetSelectedItemImage(const char* name, const RECT* nineGrid);
  // Kept for callers that style every part alike; the list draws no frame image.
  BOOL SetHotFrameImage(const char* name, const RECT* nineGrid);
  void DrawListFrame();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

  // Set by TakeOverParts; receives hidden and right-click reports.
  HWND m_hOwnerCombo = nullptr;
  // Loaded and released but not drawn by the list.
  SkinImage* m_pImgFrameHot = nullptr;
  SkinImage* m_pImgSelected = nullptr;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  void ReleaseImages();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

class CSkinComboBox : public CComboBox, public ISkinControl, public SkinHoverFrame {
  DECLARE_DYNAMIC(CSkinComboBox)
  ZQ_SKIN_FONT_NAMES

 public:
  ~CSkinComboBox() override { ReleaseImages(); }
  BOOL SetDropButtonImage(const char* name);
  BOOL SetDropButtonHotImage(const char* name);
  BOOL SetDropButtonPressedImage(const char* name);
  void SetDropWidth(int width) { m_nDropWidth = width; }
  void SetListItemHeight(int height) { m_nListItemHeight = height; }
  void SetReadOnly();
  void SetEditTextColor(COLORREF color);
  void SetCueText(const char* text) { m_edit.SetCueText(text); }
  // Null until TakeOverParts has subclassed the system's edit window.
  CSkinComboBox_Edit* GetEditCtrl() { return m_edit.m_hWnd ? &m_edit : nullptr; }
  CSkinComboBox_ListBox* GetListBox() { return m_list.m_hWnd ? &m_list : nullptr; }
  // Every item gets the same height, m_nListItemHeight.
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = m_nListItemHeight; }
  // Combo items are drawn by the list's code, so both styles look alike.
  void DrawItem(LPDRAWITEMSTRUCT dis) override { m_list.DrawItem(dis); }
  void PreSubclassWindow() override;

  SkinImage* m_pImgBtn = nullptr;
  SkinImage* m_pImgBtnHot = nullptr;
  SkinImage* m_pImgBtnPressed = nullptr;
  // Set only by a click on a read-only combo; OnListHidden clears it.
  BOOL m_bPressed = FALSE;
  BOOL m_bBtnHover = FALSE;
  // Width of the drop-button zone in pixels, used by OnSize for the layout and by OnPaint for the
  // image.
  int m_nDropWidth = 17;
  // Zero until the first OnSize with an edit part, which makes HitDropButton's zone 1 pixel wide.
  RECT m_rcBtn = {0, 0, 0, 0};
  int m_nListItemHeight = 15;
  // Not created by this class: TakeOverParts subclasses the system combo's own child windows into
  // these.
  CSkinComboBox_Edit m_edit;
  CSkinComboBox_ListBox m_list;

 protected:
  void TakeOverParts();
  BOOL HitDropButton(CPoint client) const;
  void RepaintButton();
  void Repaint();
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg LRESULT OnHoverIn(WPARAM, LPARAM);
  afx_msg LRESULT OnHoverOut(WPARAM, LPARAM);
  afx_msg LRESULT OnListHidden(WPARAM, LPARAM);
  afx_msg LRESULT OnListRClick(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void ReleaseImages();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
