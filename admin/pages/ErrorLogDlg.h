// The risk-control page's error log: date-range radios, two date pickers,
// 确定 and 导出, and the log list. Nothing reacts beyond the controls
// themselves.
#pragma once
#include "skin/SkinButton.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinDialog.h"
#include "skin/SkinListCtrl.h"

class CErrorLogDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CErrorLogDlg)

 public:
  explicit CErrorLogDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSkinButton m_radioToday, m_radioWeek, m_radioMonth, m_radioCustom;
  CSkinDateTimeCtrl m_startDate, m_endDate;
  CSkinButton m_btnConfirm, m_btnExport;
  CSkinListCtrl m_log;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
