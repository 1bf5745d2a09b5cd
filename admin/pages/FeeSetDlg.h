// The default fee table: five fee groups painted as a table; a double click
// on a value edits it in place (in memory only), a click elsewhere ends the
// edit and keeps the new value.
#pragma once
#include <array>
#include <vector>

#include "FeeTable.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"

class CFeeSetDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CFeeSetDlg)

 public:
  explicit CFeeSetDlg(CWnd* parent = nullptr);
  ~CFeeSetDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  std::vector<admin::FeeGroup> m_feeGroups;
  std::vector<std::array<SkinImage*, 3>> m_feeIcons;  // per group, per item
  CSkinEdit m_editor;
  int m_nEditCell = admin::kNoFeeCell;
  CSkinButton m_btnModify;
  int m_nButtonTop = 0;

 protected:
  void ReleaseIcons();
  void DrawItem(CDC* pDC, const admin::Box& cell, admin::FeeItem& item, SkinImage* icon);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
