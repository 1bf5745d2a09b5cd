#include "setup/uninstaller/UninstallDlg.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "setup/logic/FolderContents.h"
#include "setup/logic/FolderForm.h"
#include "setup/logic/FolderIdentity.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"
#include "setup/logic/ShortcutRemoval.h"
#include "setup/logic/SuiteRemoval.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/ClientProcess.h"
#include "setup/shared/RecordFile.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/UninstallEntry.h"
#include "setup/shared/UninstallerInstance.h"
#include "setup/shared/WinFolderAccess.h"
#include "setup/uninstaller/UninstallerIds.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

namespace {

constexpr UINT_PTR kProgressTimer = 10101;

// The AboutBox: a skinned dialog with nothing of its own to draw.
class CAboutDlg : public CSkinDialog {
 public:
  CAboutDlg() : CSkinDialog(IDD_ABOUTBOX) {}
};

bool FileExists(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The payload's names this uninstaller was built with, for a folder that has no record.
bool BuiltInNames(std::vector<std::string>* names) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  HRSRC res = ::FindResourceA(module, MAKEINTRESOURCEA(IDR_PAYLOAD_NAMES), MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = res ? ::LoadResource(module, res) : nullptr;
  const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  return data && zqsetup::ParseRecord(std::string_view(data, ::SizeofResource(module, res)), names);
}

}  // namespace

BEGIN_MESSAGE_MAP(CzqunsetupDlg, CSkinDialog)
  ON_WM_NCHITTEST()
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(UM_BUTTON_CLICK, &CzqunsetupDlg::OnBtnClick)
  ON_MESSAGE(UM_START_UNINSTALL, &CzqunsetupDlg::OnStartUninstall)
END_MESSAGE_MAP()

CzqunsetupDlg::CzqunsetupDlg() : CSkinDialog(IDD_ZQUNSETUP_DIALOG) {
  m_hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CzqunsetupDlg::~CzqunsetupDlg() { m_reader.Release(); }

void CzqunsetupDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CLOSE_BTN, m_btnClose);
  DDX_Control(pDX, IDC_UNINSTALL_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_UNINSTALL, m_btnUninstall);
}

BOOL CzqunsetupDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(zqsetup::kUninstallerTitle);  // for the task bar and a second start; the title band is drawn
  m_strStatus1 = "点击卸载,开始卸载Corvane证券";
  m_strStatus2 = "点击卸载...";

  // The folder by the path this program was started from, in its stored form
  // (cut by character: a trail byte may be 0x5C). The links and the entry are
  // matched to it on disk, whatever path to it they name.
  const std::string own = zqsetup::OwnFolder();
  if (own.size() < sizeof m_szInstallDir) std::strcpy(m_szInstallDir, own.c_str());
  // Verified before anything is removed: the folder must hold the suite (its
  // client, or the record that outlives the client when a run stopped half-way).
  // The entry may name another install, or be lost: it is not asked here, only
  // at the end, where it goes while it names this folder.
  const std::string folder = m_szInstallDir;
  const bool holdsSuite = FileExists(zqsetup::JoinInstallPath(folder, zqsetup::kClientExe)) ||
                          FileExists(zqsetup::JoinInstallPath(folder, zqsetup::kRecordFile));
  m_bVerified = !folder.empty() && zqsetup::MayRemoveInstallFolder(zqsetup::WinFolderAccess(), folder, holdsSuite,
                                                                    zqsetup::ProtectedFolders());
  // What is the suite's: the record's names and the payload's this program carries.
  if (m_bVerified) {
    zqsetup::ReadRecordFile(folder, &m_recorded);
    BuiltInNames(&m_builtIn);
  }

  char about[128] = {};
  if (::LoadStringA(::GetModuleHandleA(nullptr), IDS_ABOUTBOX, about, sizeof about) > 0) {
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  if (m_bVerified) zqsetup::EndRunningClient();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  using namespace zqsetup;
  m_btnUninstall.SetImages(kUninstallButtonImage, kUninstallButtonImage, kUninstallButtonImage, kUninstallButtonImage);
  m_btnUninstall.SetParentDC(GetMemDC());
  m_btnClose.SetImages(kUninstallCloseImage, kUninstallCloseImage, kUninstallCloseImage, kUninstallCloseImage);
  m_btnClose.SetDrawStyle(BTN_PUSH);
  m_btnClose.SetParentDC(GetMemDC());
  m_progress.SetRange(0, 100);
  m_progress.SetStep(25);
  m_progress.SetBackImage(kProgressBackImage);
  m_progress.SetPosImage(kProgressFillImage);
  m_progress.SetAnimImage(kProgressShimmerImage, 30);
  m_note.Create("", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 0, 0), this, IDC_NOTE);
  m_note.SetFont(&g_theme.m_fontSmall);

  if (!m_bVerified) {
    m_strStatus1 = "此目录不是Corvane证券的安装目录,无法卸载";
    m_strStatus2 = "无法卸载";
    m_btnUninstall.SetEnabled(FALSE);
  }

  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  m_nWidth = (work.right - work.left) / 3;
  m_nHeight = (work.bottom - work.top) / 3;
  m_nCaptionHeight = m_nHeight / 7;
  SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
  LayoutControls();
  return TRUE;
}

void CzqunsetupDlg::LayoutControls() {
  const int w = m_nWidth, h = m_nHeight;
  m_btnClose.MoveWindow(w - 47, (m_nCaptionHeight - 27) / 2, 27, 27);
  m_progress.MoveWindow(w / 8, h / 2, (w / 4) * 3, 20);
  m_btnUninstall.MoveWindow(w - w / 7 - w / 30, h - h / 10 - w / 30, w / 7, h / 10);
  // Between the progress bar and the uninstall button.
  m_note.MoveWindow(0, h / 2 + 30, w, 20);
}

HBRUSH CzqunsetupDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    ::SetTextColor(dc->m_hDC, 0x000000);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CSkinDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CzqunsetupDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  HDC dc = pDC->m_hDC;
  RECT rc = {0, 0, cx, cy};
  SkinRender::FillSolidRect(dc, &rc, 0xFBF4EB);
  RECT title = {0, 0, cx, m_nCaptionHeight};
  SkinRender::FillSolidRect(dc, &title, 0xF9E6D6);
  HGDIOBJ oldFont = ::SelectObject(dc, g_theme.m_fontBold.m_hObject);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0xCB7200);
  RECT caption = {20, 0, cx, m_nCaptionHeight};
  ::DrawTextA(dc, zqsetup::kUninstallerTitle, -1, &caption, DT_SINGLELINE | DT_VCENTER);

  const int bandTop = m_nCaptionHeight, bandHeight = static_cast<int>(cy * 0.23);
  RECT band = {0, bandTop, cx, bandTop + bandHeight};
  SkinRender::FillSolidRect(dc, &band, 0xFFFFFF);
  ::SetTextColor(dc, 0x000000);
  RECT label = {20, bandTop, cx, bandTop + bandHeight / 2 - 5};
  ::DrawTextA(dc, "卸载状态", -1, &label, DT_SINGLELINE | DT_BOTTOM);
  ::SelectObject(dc, g_theme.m_fontSmall.m_hObject);
  RECT line1 = {40, bandTop + bandHeight / 2 + 5, cx, bandTop + bandHeight};
  ::DrawTextA(dc, m_strStatus1, -1, &line1, DT_SINGLELINE | DT_TOP);
  ::SelectObject(dc, g_theme.m_fontBold.m_hObject);
  CRect bar;
  if (m_progress.m_hWnd) {
    m_progress.GetWindowRect(&bar);
    ScreenToClient(&bar);
  }
  RECT line2 = {0, 0, cx, bar.top - 10};
  ::DrawTextA(dc, m_strStatus2, -1, &line2, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
  ::SelectObject(dc, oldFont);
}

LRESULT CzqunsetupDlg::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  if (client.y < m_nCaptionHeight) return HTCAPTION;
  return CSkinDialog::OnNcHitTest(point);
}

void CzqunsetupDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if (id >= 16 && id <= 31) {
    CAboutDlg about;
    about.DoModal();
  } else {
    CSkinDialog::OnSysCommand(id, lParam);
  }
}

HCURSOR CzqunsetupDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

LRESULT CzqunsetupDlg::OnBtnClick(WPARAM id, LPARAM) {
  if (id == IDC_CLOSE_BTN) {
    OnOK();
  } else if (id == IDC_UNINSTALL && m_bVerified) {
    switch (m_stage) {
      case Stage::kReady:  // 卸载
        m_stage = Stage::kRemoving;
        m_bDone = FALSE;
        m_btnUninstall.SetEnabled(FALSE);
        PostMessage(UM_START_UNINSTALL);
        break;
      case Stage::kFilesLeft:  // 重试
        RemoveSuiteFiles();
        ShowOutcome();
        break;
      case Stage::kRemoved:  // 完成, or 重试 after the hand-over failed
        if (HandOverFolder()) OnOK();
        break;
      case Stage::kRemoving:
        break;
    }
  }
  return 0;
}

LRESULT CzqunsetupDlg::OnStartUninstall(WPARAM, LPARAM) {
  SetTimer(kProgressTimer, 1000);
  m_strStatus1 = "正在卸载 Corvane证券,请稍候...";
  m_strStatus2 = "正在卸载,请稍等...";
  Invalidate();
  m_bLinksLeft = !DeleteShortcuts();
  RemoveSuiteFiles();
  m_bDone = TRUE;
  return 0;
}

void CzqunsetupDlg::OnTimer(UINT_PTR id) {
  m_progress.StepIt();
  if (m_bDone && m_progress.GetPos() >= 100) {
    m_btnUninstall.SetEnabled(TRUE);
    KillTimer(kProgressTimer);
    ShowOutcome();
  }
  CSkinDialog::OnTimer(id);
}

// Done is said only when every file of the suite is gone; otherwise the files
// that stayed are named and the button tries again.
void CzqunsetupDlg::ShowOutcome() {
  if (!m_left.empty()) {
    m_stage = Stage::kFilesLeft;
    m_btnUninstall.SetWindowText("重试");
    m_strStatus1 = zqsetup::LeftoverText(m_left).c_str();
    m_strStatus2 = zqsetup::kLeftoverAdvice;
  } else {
    m_stage = Stage::kRemoved;
    m_btnUninstall.SetWindowText("完成");
    m_strStatus1 = m_bLinksLeft ? "部分快捷方式无法删除,请手动删除" : "Corvane证券卸载已完成!";
    m_strStatus2 = "卸载完毕";
    m_note.SetWindowText(HoldsOtherFiles() ? zqsetup::kFolderKeptText : "");
  }
  Invalidate();
}

void CzqunsetupDlg::RemoveSuiteFiles() {
  zqsetup::WinFolderAccess fs;
  m_left = zqsetup::RemoveSuite(fs, m_szInstallDir, m_recorded, m_builtIn);
}

bool CzqunsetupDlg::HoldsOtherFiles() const {
  return zqsetup::HoldsOtherThanLast(zqsetup::WinFolderAccess(), m_szInstallDir);
}

BOOL CzqunsetupDlg::DeleteShortcuts() {
  BOOL all = DeleteShortcutsInFolder(zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY).c_str(), FALSE);
  const std::string programs =
      zqsetup::TrimTrailingBackslashes(zqsetup::WithBackslashes(zqsetup::ShellFolderPath(CSIDL_PROGRAMS)));
  if (!programs.empty() && !DeleteShortcutsInFolder((programs + "\\" + zqsetup::kProductFolder).c_str(), TRUE))
    all = FALSE;
  return all;
}

BOOL CzqunsetupDlg::DeleteShortcutsInFolder(const CString& folder, BOOL removeFolder) {
  if (folder.GetLength() == 0) return TRUE;
  // The product's subfolder is judged in the shell folder that holds it.
  std::string base = static_cast<const char*>(folder), sub;
  if (removeFolder) {
    const std::size_t slash = zqsetup::LastSeparator(base, '\\');
    if (slash == std::string::npos) return TRUE;
    sub = base.substr(slash + 1);
    base.erase(slash);
  }
  zqsetup::WinFolderAccess fs;
  return zqsetup::RemoveShortcutsInto(fs, base, sub, m_szInstallDir, [this](const std::string& path) {
    return m_reader.Load(path.c_str()) ? std::string(static_cast<const char*>(m_reader.GetPath())) : std::string();
  });
}

BOOL CzqunsetupDlg::WriteDeleteBatch() {
  if (!m_bVerified) return FALSE;
  // Named where the folder really is: started through a junction or a mapped
  // drive, "rd" of that path would not take the folder itself.
  zqsetup::WinFolderAccess fs;
  const std::string text = zqsetup::DeleteBatchText(zqsetup::RealFolderOf(fs, m_szInstallDir),
                                                    zqsetup::FilesToRemoveLast(fs, m_szInstallDir));
  if (text.empty()) return FALSE;
  // A fresh file: only the lines above ever run, whatever the folder held,
  // and a "del.bat" that leads elsewhere is replaced itself, not written through.
  zqsetup::OwnFiles files(fs, m_szInstallDir);
  if (!files.Replace(zqsetup::kBatchFile, zqsetup::FileContent::Of(text))) return FALSE;
  if (reinterpret_cast<INT_PTR>(::ShellExecuteA(nullptr, "open", files.PathOf(zqsetup::kBatchFile).c_str(), nullptr,
                                                "c:\\", SW_HIDE)) > 32)
    return TRUE;
  files.Remove(zqsetup::kBatchFile);
  return FALSE;
}

BOOL CzqunsetupDlg::HandOverFolder() {
  // The entry and the record go with the uninstaller only: while it stays, so
  // do they, and it can be run again. An entry already gone, or one that an
  // install into another folder has made meanwhile, is not this folder's.
  const std::string record = zqsetup::JoinInstallPath(m_szInstallDir, zqsetup::kRecordFile);
  zqsetup::WinFolderAccess fs;
  const char* failure = nullptr;
  std::string entryFolder;  // as the entry named it
  const zqsetup::EntryRelease entry = zqsetup::ReleaseUninstallEntryOf(m_szInstallDir, &entryFolder);
  if (entry == zqsetup::EntryRelease::kFailed) {
    failure = "无法删除卸载信息,请重试";
  } else if (zqsetup::RemoveOwnFile(fs, m_szInstallDir, zqsetup::kRecordFile) == zqsetup::Removal::kFailed ||
             !WriteDeleteBatch()) {
    if (entry == zqsetup::EntryRelease::kDeleted) zqsetup::WriteUninstallEntry(entryFolder);
    if (!FileExists(record)) zqsetup::WriteRecordFile(m_szInstallDir, zqsetup::SuiteNames(m_recorded, m_builtIn));
    failure = "无法删除安装目录,请关闭使用它的程序后重试";
  }
  if (!failure) return TRUE;
  m_note.SetWindowText("");  // the failure is what to read now
  m_strStatus1 = failure;
  m_strStatus2 = "卸载失败";
  m_btnUninstall.SetWindowText("重试");
  Invalidate();
  return FALSE;
}
