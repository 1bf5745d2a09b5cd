// The roles sub-page: one sample list over the whole page.
#pragma once
#include "skin/SkinDialog.h"
#include "skin/SkinListCtrl.h"

class CRuleManage : public CDlgControlItem {
  DECLARE_DYNAMIC(CRuleManage)

 public:
  explicit CRuleManage(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSkinListCtrl m_list;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
