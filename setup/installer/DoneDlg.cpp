#include "setup/installer/DoneDlg.h"

#include <shellapi.h>

#include <string>

#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerIds.h"
#include "setup/logic/InstallPaths.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CDoneDlg, CPopupBaseDlg)
  ON_WM_SIZE()
  ON_MESSAGE(UM_BUTTON_CLICK, &CDoneDlg::OnButtonClick)
END_MESSAGE_MAP()

void CDoneDlg::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BTN_PRIMARY, m_btnDone);
  DDX_Control(pDX, IDC_BTN_SECOND, m_btnStart);
}

BOOL CDoneDlg::OnInitDialog() {
  CPopupBaseDlg::OnInitDialog();
  const struct {
    CSkinButton* button;
    const char* image;
  } buttons[] = {{&m_btnDone, "143"}, {&m_btnStart, "142"}};
  for (const auto& b : buttons) {
    b.button->SetImages(b.image, b.image, b.image, b.image);
    b.button->SetDrawStyle(BTN_PUSH);
    b.button->SetParentDC(GetMemDC());
    b.button->m_bTransparent = TRUE;
    b.button->SetFont(static_cast<HFONT>(g_theme.m_fontMedium.m_hObject));
  }
  return TRUE;
}

void CDoneDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceCloseButton(cx, cy);
  if (!m_btnStart.m_hWnd) return;
  const int w = cx / 5, gap = cx / 15, x0 = (cx - 2 * w - gap) / 2, y = cy - cy / 10 - cy / 8;
  m_btnDone.MoveWindow(x0, y, w, cy / 8);
  m_btnStart.MoveWindow(x0 + w + gap, y, w, cy / 8);
  Invalidate();
}

LRESULT CDoneDlg::OnButtonClick(WPARAM id, LPARAM) {
  if (id == IDC_BTN_SECOND) {
    const std::string folder = static_cast<const char*>(theApp.m_strInstallDir);
    const std::string client = zqsetup::JoinInstallPath(folder, zqsetup::kClientExe);
    ::ShellExecuteA(nullptr, "open", client.c_str(), nullptr, folder.c_str(), SW_SHOW);
  }
  if (id == IDC_BTN_PRIMARY || id == IDC_BTN_SECOND) ::PostQuitMessage(0);
  return 0;
}
