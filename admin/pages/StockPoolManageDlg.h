// The stock-pool sub-page: search box, batch-operation combo box, 确认 and
// 导出, and the pool list. No control has a handler.
#pragma once
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinListCtrl.h"

class CStockPoolManageDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CStockPoolManageDlg)

 public:
  explicit CStockPoolManageDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSkinEdit m_search;
  CStatic m_batchLabel;
  CSkinComboBox m_batch;
  CSkinButton m_btnConfirm, m_btnExport;
  CSkinListCtrl m_list;
  const int m_nHeaderHeight = 40;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()
};
