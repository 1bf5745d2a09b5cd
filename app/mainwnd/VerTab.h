#pragma once
// The main window's vertical tab bar: one tab button per page; the first tab added is
// selected and every later one disabled. A click on an enabled tab posts UM_SELECT_PAGE
// with its index to the parent.
#include <map>

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

class CVerTab : public CSkinDialog {
 public:
  CVerTab();
  ~CVerTab() override;

  BOOL AddTab(int index, UINT id, const char* text, const char* normalImage, const char* pressedImage);
  CTabButton* Tab(int index) const;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  BOOL OnCommand(WPARAM, LPARAM) override { return TRUE; }  // the buttons' own clicks

  COLORREF m_clrBack;
  std::map<int, CTabButton*> m_mapTabs;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg LRESULT OnBtnClick(WPARAM id, LPARAM);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteTabs();
};
