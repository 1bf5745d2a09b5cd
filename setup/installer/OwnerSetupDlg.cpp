/*
 * The custom-folder page. It starts the folder edit on a default folder built from the machine's
 * drives. Each change to the edit shows the free space of that folder's drive. Browse fills the
 * edit from the shell's folder picker. Back and Install post UM_SHOW_PAGE to the frame, and
 * Install first stores the checked folder in theApp.
 */
#include "setup/installer/OwnerSetupDlg.h"

#include <shlobj.h>

#include <string>

#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerIds.h"
#include "setup/installer/InstallerMessages.h"
#include "setup/logic/InstallPaths.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(COwnerSetupDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_CTLCOLOR()
  ON_EN_CHANGE(IDC_EDIT_FOLDER, &COwnerSetupDlg::OnFolderChanged)
  ON_MESSAGE(UM_BUTTON_CLICK, &COwnerSetupDlg::OnButtonClick)
END_MESSAGE_MAP()

void COwnerSetupDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BTN_PRIMARY, m_btnBrowse);
  DDX_Control(pDX, IDC_BTN_SECOND, m_btnBack);
  DDX_Control(pDX, IDC_BTN_INSTALL, m_btnInstall);
  DDX_Control(pDX, IDC_EDIT_FOLDER, m_editFolder);
}

BOOL COwnerSetupDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  HFONT medium = static_cast<HFONT>(g_theme.m_fontMedium.m_hObject);
  const struct {
    CSkinButton* button;
    const char* image;
  } buttons[] = {{&m_btnBack, "143"}, {&m_btnInstall, "142"}, {&m_btnBrowse, "142"}};
  for (const auto& b : buttons) {
    b.button->SetImages(b.image, b.image, b.image, b.image);
    b.button->SetDrawStyle(BTN_PUSH);
    b.button->SetParentDC(GetMemDC());
    b.button->m_bTransparent = TRUE;
    b.button->SetFont(medium);
  }
  // These statics are not bound by DDX, so they get the medium font through their handles.
  for (int id : {IDC_LABEL_NEEDED, IDC_LABEL_FOLDER, IDC_LABEL_FREE, IDC_FREE_SPACE, IDC_EDIT_NEEDED})
    ::SendMessageA(::GetDlgItem(m_hWnd, id), WM_SETFONT, reinterpret_cast<WPARAM>(medium), TRUE);
  const RECT grid = {9, 9, 9, 9};
  m_editFolder.SetFrameImage("144", &grid);
  m_editFolder.SetParentDC(GetMemDC());
  m_editFolder.m_bTransparent = TRUE;
  // Qualified so that CWnd's SetFont is the one called, with the font wrapped as a CFont.
  m_editFolder.CWnd::SetFont(CFont::FromHandle(medium));

  char drives[128] = {};
  // GetLogicalDriveStringsA returns the needed size when 128 bytes are too few, so that case
  // passes a length of 0 and the default is chosen without the drive list.
  const DWORD n = ::GetLogicalDriveStringsA(sizeof drives, drives);
  m_editFolder.SetWindowText(zqsetup::DefaultInstallFolder(drives, n < sizeof drives ? n : 0).c_str());
  SetDlgItemText(IDC_EDIT_NEEDED, "50M");
  return TRUE;
}

void COwnerSetupDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  const RECT rc = {0, 0, cx, cy};
  SkinRender::FillSolidRect(pDC->m_hDC, &rc, 0xFFFFFF);
}

HBRUSH COwnerSetupDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    ::SetTextColor(dc->m_hDC, 0x000000);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CSkinDialog::OnCtlColor(dc, wnd, ctlColor);
}

void COwnerSetupDlg::OnFolderChanged() {
  CString text;
  m_editFolder.GetWindowText(text);
  const std::string root = zqsetup::DriveRootOf(static_cast<const char*>(text));
  ULARGE_INTEGER available = {}, total = {}, free = {};
  // With no drive root or a failed query, the free-space text keeps its last value.
  if (root.empty() || !::GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) return;
  SetDlgItemText(IDC_FREE_SPACE, zqsetup::FreeSpaceText(available.QuadPart).c_str());
  Invalidate();
}

LRESULT COwnerSetupDlg::OnButtonClick(WPARAM id, LPARAM) {
  switch (id) {
    case IDC_BTN_PRIMARY: Browse(); break;
    // Back asks the frame for the welcome page by its template id.
    case IDC_BTN_SECOND: GetParent()->PostMessage(UM_SHOW_PAGE, IDD_ZQSETUP_DIALOG, 0); break;
    case IDC_BTN_INSTALL: Install(); break;
    default: break;
  }
  return 0;
}

void COwnerSetupDlg::Browse() {
  BROWSEINFOA info = {};
  info.hwndOwner = m_hWnd;
  info.lpszTitle = "请选择目录";
  info.ulFlags = BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
  if (!chosen) return;
  char path[MAX_PATH] = {};
  // When the chosen item has no file-system path, the edit is left as it was; the item list is
  // freed either way.
  if (::SHGetPathFromIDListA(chosen, path)) m_editFolder.SetWindowText(zqsetup::BrowsedInstallFolder(path).c_str());
  ::CoTaskMemFree(chosen);
}

// The folder as typed, once this machine allows it.
void COwnerSetupDlg::Install() {
  CString text;
  m_editFolder.GetWindowText(text);
  // A refused folder keeps the page, and ChooseInstallDir has already said why; focus returns to
  // the edit to correct it.
  if (!theApp.ChooseInstallDir(m_hWnd, text)) {
    m_editFolder.SetFocus();
    return;
  }
  // Only now that theApp holds the folder may the progress page, which reads it, be shown.
  GetParent()->PostMessage(UM_SHOW_PAGE, IDD_PROGRESSING, 0);
}

void COwnerSetupDlg::OnLButtonDown(UINT flags, CPoint point) {
  // Handing the frame a caption click makes a drag anywhere on the page move the borderless frame.
  GetParent()->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  CSkinDialog::OnLButtonDown(flags, point);
}

void COwnerSetupDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  // Sizing that comes before the controls are bound is skipped.
  if (!m_btnInstall.m_hWnd) return;
  Invalidate();
  // For cx=600, cy=300: b=60, c=37, d=150, e=120, f=97, g=160. The folder label sits at (60,37),
  // the edit at (210,32), 200 by 30, browse at x 418, and back and install at x 160 and 320 at y
  // 233, matching the done page's buttons.
  const int b = cx / 10, c = cy / 8, d = cx / 4, e = cx / 5, f = c + cy / 5;
  const int g = (cx - 2 * e - cx / 15) / 2;
  const struct {
    int id, x, y, w, h;
  } places[] = {
      {IDC_LABEL_FOLDER, b, c, d, 30},
      {IDC_EDIT_FOLDER, b + d, c - 5, cx / 3, cy / 10},
      {IDC_BTN_PRIMARY, b + d + cx / 3 + 8, c - 5, e, cy / 10},
      {IDC_LABEL_NEEDED, b, f, d, 30},
      {IDC_EDIT_NEEDED, b + d, f, cx / 2, 30},
      {IDC_LABEL_FREE, b, f + 30, d, 30},
      {IDC_FREE_SPACE, b + d, f + 30, cx / 2, 30},
      {IDC_BTN_SECOND, g, cy - cy / 10 - c, e, c},
      {IDC_BTN_INSTALL, g + e + cx / 15, cy - cy / 10 - c, e, c},
  };
  for (const auto& p : places) ::MoveWindow(::GetDlgItem(m_hWnd, p.id), p.x, p.y, p.w, p.h, TRUE);
}
