// The trade-permission popup of the risk menu: 美股交易做多 (checked) and
// 美股交易做空 (unchecked) and 确定, which does nothing; the close button
// ends it.
#pragma once
#include "app/PopupBaseDlg.h"
#include "skin/SkinButton.h"

class CTradePurviewSetDlg : public CPopupBaseDlg {
  DECLARE_DYNAMIC(CTradePurviewSetDlg)

 public:
  explicit CTradePurviewSetDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSkinButton m_checkLong, m_checkShort;
  CSkinButton m_btnOk;

 protected:
  // The labels over the popup's own background.
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()
};
