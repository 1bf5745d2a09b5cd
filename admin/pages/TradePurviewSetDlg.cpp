/*
 * Trade-permission popup. DDX attaches the long and short check buttons and the OK button.
 * OnInitDialog skins the checks by hand, sets long checked and short unchecked, and skins OK as a
 * push button. OnCtlColor draws the statics over the popup's own background.
 */
#include "TradePurviewSetDlg.h"

#include "PageSkins.h"
#include "admin_pages_ids.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CTradePurviewSetDlg, CPopupBaseDlg)

BEGIN_MESSAGE_MAP(CTradePurviewSetDlg, CPopupBaseDlg)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTradePurviewSetDlg::CTradePurviewSetDlg(CWnd* parent) : CPopupBaseDlg(IDD_TRADE_PURVIEW, parent) {}

void CTradePurviewSetDlg::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PURVIEW_LONG, m_checkLong);
  DDX_Control(pDX, IDC_PURVIEW_SHORT, m_checkShort);
  DDX_Control(pDX, IDC_BUTTON_OK, m_btnOk);
}

BOOL CTradePurviewSetDlg::OnInitDialog() {
  CPopupBaseDlg::OnInitDialog();
  // The checks do not go through AdoptControl, so they get the memory DC but neither the
  // transparent flag nor a font. The uncheck image covers the first two states and the check image
  // the last two, at a fixed 68 by 15 size.
  for (CSkinButton* check : {&m_checkLong, &m_checkShort}) {
    check->SetParentDC(GetMemDC());
    check->SetDrawStyle(BTN_CHECK);
    check->SetCheckImages("Res\\Button\\uncheck.png", "Res\\Button\\uncheck.png", "Res\\Button\\check.png",
                          "Res\\Button\\check.png");
    check->SetSize(68, 15);
  }
  // The initial states are fixed and do not depend on any account.
  m_checkLong.SetCheck(BST_CHECKED);
  m_checkShort.SetCheck(BST_UNCHECKED);
  admin::SkinPushButton(*this, m_btnOk, admin::kSwitchImage, &g_theme.m_fontNormal);
  return TRUE;
}

HBRUSH CTradePurviewSetDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admin::TransparentCtlColor(dc, ctlColor, CPopupBaseDlg::OnCtlColor(dc, wnd, ctlColor));
}
