// The gallery window: every skinned control in its states, over panels
// painted in the current style's colours.
#pragma once
#include <string>

#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinMenu.h"
#include "skin/SkinProgressCtrl.h"
#include "skin/SkinSortListCtrl.h"
#include "skin/SkinTabCtrl.h"
#include "skin/SkinTreeCtrl.h"
#include "skin/StockListCtrl.h"

// Buttons whose hover and pressed looks are shown without a mouse.
class CGalleryButton : public CSkinButton {
 public:
  void ShowState(BOOL hover, BOOL pressed) {
    m_bHover = hover;
    m_bPressed = pressed;
  }
};

class CGalleryOwnerButton : public CSkinOwnerButton {};

class CGalleryDlg : public CSkinDialog {
 public:
  // `screenshot`: file name to save a screenshot under, then close; empty to stay open.
  CGalleryDlg(int style, std::wstring screenshot);
  BOOL OnInitDialog() override;
  void DrawBackground(CDC* dc, int cx, int cy) override;
  bool ScreenshotSaved() const { return m_saved; }

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void Panel(CDC* dc, const CRect& rc, const char* caption);
  void DrawMenuSample(CDC* dc, int x, int y);
  void BuildButtons();
  void BuildInputs();
  void BuildLists();
  void Adopt(ISkinControl& control, CWnd& window);

  int m_style;
  std::wstring m_screenshot;
  bool m_saved = false;
  CGalleryButton m_push[4];
  CGalleryButton m_close[4];
  CGalleryButton m_check[4];
  CGalleryButton m_radio[4];
  CGalleryOwnerButton m_owner;
  CTabButton m_tabs[3];
  CSkinProgressCtrl m_progress[3];
  CSkinEdit m_edits[4];
  CSkinComboBox m_combos[2];
  CSkinDateTimeCtrl m_date;
  CSkinListCtrl m_list;
  CSkinSortListCtrl m_groups;
  CSkinTabCtrl m_strip;
  CSkinTreeCtrl m_tree;
  CStockListCtrl m_quotes;
  CSkinMenu m_menu;
};
