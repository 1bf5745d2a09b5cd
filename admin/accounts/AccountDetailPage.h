#pragma once
// A tab of the account detail pane (permission, credit, fee, password): its labels drawn
// over the page's own background, its skinned buttons' clicks handed to OnButton, what the
// manager does to its fields to OnEdited (and leaving an edit to OnLeft) and its size to
// Layout.
#include "skin/SkinDialog.h"

class CAccountDetailPage : public CDlgControlItem {
 protected:
  explicit CAccountDetailPage(UINT templateId) : CDlgControlItem(templateId) {}
  // A skinned button of the page, by control id.
  virtual void OnButton(UINT id) = 0;
  // Places the controls for a client area of cx × cy.
  virtual void Layout(int cx, int cy) = 0;
  // The manager changed a control, by control id: typed into an edit (text set by the page
  // itself does not count), clicked a button or check box, chose a combo item.
  virtual void OnEdited(UINT) {}
  // The manager left an edit, by control id.
  virtual void OnLeft(UINT) {}

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()
};
