// The date-range strip above the trading panel's history lists: 今日 / 近一周 /
// 近一月 / 自定义, two date pickers and 查询, which posts UM_HISTORY_QUERY to the parent.
#pragma once
#include "skin/SkinButton.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinDialog.h"

class CSearchDlg : public CSkinDialog {
 public:
  explicit CSearchDlg(CWnd* parent = nullptr);

  // The pickers' times while 自定义 is checked, else the last preset's range
  // ((0, 0) before any preset and after 今日).
  void GetRange(CTime* from, CTime* to);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CTime m_timeFrom;
  CTime m_timeTo;
  CSkinDateTimeCtrl m_dtpFrom;
  CSkinDateTimeCtrl m_dtpTo;
  CSkinButton m_btnQuery;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg LRESULT OnButtonClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnToday();
  afx_msg void OnWeek();
  afx_msg void OnMonth();
  afx_msg void OnCustom();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPreset(int preset);
};
