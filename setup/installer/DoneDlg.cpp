/*
 * Shows the last page, with two skinned buttons laid out from the client size. Before its buttons
 * act, it reads theApp.m_finished, which the finishing steps filled in. When the uninstall entry
 * or the links were not made, it creates a centred static, IDC_STATUS, at run time to say so.
 * OnCtlColor draws that static's text in red on no background. The first button quits the
 * installer; the second starts the installed client, then quits.
 */
#include "setup/installer/DoneDlg.h"

#include <shellapi.h>

#include <string>

#include "setup/installer/FinishingSteps.h"
#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerIds.h"
#include "setup/logic/InstallPaths.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CDoneDlg, CPopupBaseDlg)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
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
  // Made once, when the finishing steps have run: what they made.
  const FinishedInstall& finished = theApp.m_finished;
  // The entry is checked first, so its message wins when both failed; when both were made there is
  // no message and no static.
  const char* problem = !finished.entry   ? "安装未完成:无法写入卸载信息,请重新安装"
                        : !finished.links ? "文件已安装,但无法创建快捷方式"
                                          : nullptr;
  if (problem) {
    m_hProblem = ::CreateWindowExA(0, "STATIC", problem, WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUS)), nullptr, nullptr);
    ::SendMessageA(m_hProblem, WM_SETFONT, reinterpret_cast<WPARAM>(g_theme.m_fontNormal.m_hObject), TRUE);
    CRect rc;
    GetClientRect(&rc);
    // The static is created with no size, so the layout runs once at once to give it its place.
    OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
  }
  return TRUE;
}

HBRUSH CDoneDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    ::SetTextColor(dc->m_hDC, 0x0000CC);
    // A transparent background and a null brush let the page's own drawing show behind the static
    // text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CPopupBaseDlg::OnCtlColor(dc, wnd, ctlColor);
}

void CDoneDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceCloseButton(cx, cy);
  // OnSize can arrive while the dialog is still being created, before the buttons are bound;
  // layout waits for them.
  if (!m_btnStart.m_hWnd) return;
  // Two buttons a fifth of the width wide with a fifteenth between them, centred. For cx=600,
  // cy=300: w=120, gap=40, x0=160, y=300-30-37=233, so the buttons sit at x 160 and 320 and are 37
  // high.
  const int w = cx / 5, gap = cx / 15, x0 = (cx - 2 * w - gap) / 2, y = cy - cy / 10 - cy / 8;
  m_btnDone.MoveWindow(x0, y, w, cy / 8);
  m_btnStart.MoveWindow(x0 + w + gap, y, w, cy / 8);
  // Between the banner (down to 6/10 of the height) and the buttons.
  if (m_hProblem) ::MoveWindow(m_hProblem, 0, cy / 10 + cy / 2 + 4, cx, y - (cy / 10 + cy / 2) - 8, TRUE);
  Invalidate();
}

LRESULT CDoneDlg::OnButtonClick(WPARAM id, LPARAM) {
  if (id == IDC_BTN_SECOND) {
    const std::string folder = static_cast<const char*>(theApp.m_strInstallDir);
    const std::string client = zqsetup::JoinInstallPath(folder, zqsetup::kClientExe);
    ::ShellExecuteA(nullptr, "open", client.c_str(), nullptr, folder.c_str(), SW_SHOW);
  }
  // Both buttons end the message loop; any other id is ignored.
  if (id == IDC_BTN_PRIMARY || id == IDC_BTN_SECOND) ::PostQuitMessage(0);
  return 0;
}
