/*
 * Shows the About box as a skinned dialog whose one skinned OK button is styled when the dialog
 * starts and ends the dialog with IDOK when the skin reports its click.
 */
#include "setup/installer/AboutDlg.h"

#include "setup/installer/InstallerIds.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CSkinDialog)
  ON_MESSAGE(UM_BUTTON_CLICK, &CAboutDlg::OnButtonClick)
END_MESSAGE_MAP()

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  // Binds the template's IDC_ABOUT_OK control to m_btnOk, so the button has a window before
  // OnInitDialog styles it.
  DDX_Control(pDX, IDC_ABOUT_OK, m_btnOk);
}

BOOL CAboutDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_btnOk.SetImages("142", "142", "142", "142");
  m_btnOk.SetDrawStyle(BTN_PUSH);
  m_btnOk.SetParentDC(GetMemDC());
  m_btnOk.m_bTransparent = TRUE;
  m_btnOk.SetFont(static_cast<HFONT>(g_theme.m_fontMedium.m_hObject));
  return TRUE;
}

// The OK button closes the box, as its caption says.
LRESULT CAboutDlg::OnButtonClick(WPARAM id, LPARAM) {
  if (id == IDC_ABOUT_OK) EndDialog(IDOK);
  return 0;
}
