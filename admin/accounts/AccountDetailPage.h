#pragma once
// A tab of the account detail pane (permission, credit, fee, password): its labels drawn
// over the page's own background, its skinned buttons' clicks handed to OnButton and its
// size to Layout.
#include "skin/SkinDialog.h"

class CAccountDetailPage : public CDlgControlItem {
 protected:
  explicit CAccountDetailPage(UINT templateId) : CDlgControlItem(templateId) {}
  // A skinned button of the page, by control id.
  virtual void OnButton(UINT id) = 0;
  // Places the controls for a client area of cx × cy.
  virtual void Layout(int cx, int cy) = 0;

  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()
};
