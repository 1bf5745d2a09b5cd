#include "setup/installer/ProgressingDlg.h"

#include <process.h>

#include <cstdio>
#include <memory>
#include <string>

#include "setup/installer/FinishingSteps.h"
#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerIds.h"
#include "setup/installer/InstallerMessages.h"
#include "setup/installer/PayloadExtractor.h"
#include "setup/logic/InstallPaths.h"

namespace {

const char kStopping[] = "正在取消安装,请稍等...";

struct ExtractJob {
  HWND page;
  std::string folder;
  const std::atomic<bool>* stop;
};

// What the user reads when the install failed. Every failure past the folder
// check puts back what it had written; when that fails too, the user is told
// which folder to look at.
std::string FailureText(ZipResult result, int index, bool restored, const std::string& folder) {
  const std::string untouched =
      restored ? "原有文件未改动" : "部分原有文件未能恢复,请检查目录\r\n" + zqsetup::TrimTrailingBackslashes(folder);
  char text[160];
  switch (result) {
    case kZipBadFolder:
      return "安装失败:不能安装到此目录";
    case kZipPathTooLong:
      return "安装失败:安装目录的路径太长," + untouched;
    case kZipInUse:
      return "安装失败:有文件正在使用," + untouched;
    case kZipUnsafeName:
    case kZipBadLocalHeader:
    case kZipReadFailed:
    case kZipPassword:
    case kZipInflateFailed:
      break;
    default:
      // 0x200 for an entry is a file that cannot be created; without one, no archive.
      if (result == kZipNoArchive && index < 0) break;
      std::snprintf(text, sizeof text, "安装失败:无法写入文件(错误 0x%lX),", static_cast<unsigned long>(result));
      return text + untouched;
  }
  std::snprintf(text, sizeof text, "安装失败:安装包已损坏(错误 0x%lX),", static_cast<unsigned long>(result));
  return text + untouched;
}

}  // namespace

BEGIN_MESSAGE_MAP(CProgressingDlg, CPopupBaseDlg)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_CLOSE_BTN, &CProgressingDlg::OnCloseRequest)
  ON_MESSAGE(UM_EXTRACT_PROGRESS, &CProgressingDlg::OnExtractProgress)
  ON_MESSAGE(UM_EXTRACT_FAILED, &CProgressingDlg::OnExtractFailed)
END_MESSAGE_MAP()

void CProgressingDlg::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL CProgressingDlg::OnInitDialog() {
  CPopupBaseDlg::OnInitDialog();
  m_progress.SetRange(0, 100);
  m_progress.SetBackImage("147");
  m_progress.SetPosImage("146");
  m_progress.SetAnimImage("148", 30);
  if (theApp.m_updateRefusal != zqsetup::FolderCheck::kOk) {  // nothing is written
    ShowStatus((std::string("安装失败:") + zqsetup::FolderCheckText(theApp.m_updateRefusal)).c_str());
    return TRUE;
  }
  // The folder is read once: written before this page was first shown and never after.
  auto* job = new ExtractJob{m_hWnd, static_cast<const char*>(theApp.m_strInstallDir), &m_stop};
  const uintptr_t thread = _beginthreadex(nullptr, 0, &CProgressingDlg::ExtractThread, job, 0, nullptr);
  if (thread) {
    m_thread = reinterpret_cast<HANDLE>(thread);
    m_running = true;
  } else {
    delete job;
    PostMessage(UM_EXTRACT_FAILED, kZipNoArchive, FailureParam(-1, true));
  }
  return TRUE;
}

unsigned __stdcall CProgressingDlg::ExtractThread(void* param) {
  std::unique_ptr<ExtractJob> job(static_cast<ExtractJob*>(param));
  const void* data = nullptr;
  unsigned size = 0;
  if (FindOwnPayload(&data, &size)) ExtractAndReport(job->page, data, size, job->folder, job->stop);
  else ::PostMessageA(job->page, UM_EXTRACT_FAILED, kZipNoArchive, FailureParam(-1, true));
  return 0;
}

bool CProgressingDlg::RequestClose() {
  if (!m_running) return true;
  if (!m_closing) {
    m_closing = true;
    m_stop = true;
    ShowStatus(kStopping);
  }
  return false;
}

void CProgressingDlg::OnCloseRequest() {
  if (RequestClose()) ::PostQuitMessage(0);
}

LRESULT CProgressingDlg::OnExtractProgress(WPARAM percent, LPARAM) {
  m_progress.SetPos(static_cast<int>(percent));
  if (percent == 100 && !m_finished) {
    m_finished = true;
    m_running = false;
    theApp.m_finished = RunFinishingSteps(static_cast<const char*>(theApp.m_strInstallDir), OwnPayloadFacts().names);
    // Files placed before the stop was seen: the install is made whole, then the installer ends.
    if (m_closing) ::PostQuitMessage(0);
    else GetParent()->PostMessage(UM_SHOW_PAGE, IDD_DONE, 0);
  }
  return 0;
}

// Nothing more is made: no shortcut or uninstall entry for an install that
// did not finish. The user reads why and closes the installer.
LRESULT CProgressingDlg::OnExtractFailed(WPARAM result, LPARAM failure) {
  m_running = false;
  if (m_closing) {
    ::PostQuitMessage(0);
    return 0;
  }
  m_progress.SetPos(0);
  ShowStatus(FailureText(static_cast<ZipResult>(result), FailureIndex(failure), FailureRestored(failure),
                         static_cast<const char*>(theApp.m_strInstallDir))
                 .c_str());
  return 0;
}

// The extraction ends before the page goes, whatever ended the installer:
// a process that ends mid-write leaves a half install behind.
void CProgressingDlg::OnDestroy() {
  m_stop = true;
  if (m_thread) {
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
  }
  CPopupBaseDlg::OnDestroy();
}

void CProgressingDlg::ShowStatus(const char* text) {
  SetDlgItemText(IDC_STATUS, text);
  CRect rc;
  GetClientRect(&rc);
  OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
}

HBRUSH CProgressingDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    ::SetBkMode(dc->m_hDC, TRANSPARENT);
    ::SetTextColor(dc->m_hDC, 0xC98100);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CPopupBaseDlg::OnCtlColor(dc, wnd, ctlColor);
}

void CProgressingDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceCloseButton(cx, cy);
  if (m_progress.m_hWnd) {
    const int w = (cx / 4) * 3;
    m_progress.MoveWindow((cx - w) / 2, cy - cy / 10 - 20, w, 20);
  }
  if (HWND status = ::GetDlgItem(m_hWnd, IDC_STATUS)) {
    char text[512] = {};
    ::GetWindowTextA(status, text, sizeof text);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(status, WM_GETFONT, 0, 0)));
    SIZE line = {};
    ::GetTextExtentPoint32A(dc, "x", 1, &line);
    RECT size = {0, 0, 0, 0};  // a failure may take a second line, for the folder
    ::DrawTextA(dc, text, -1, &size, DT_CALCRECT | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    const int extra = size.bottom > line.cy ? size.bottom - line.cy : 0;
    ::MoveWindow(status, (cx - (size.right + 20)) / 2, cy - cy / 10 - line.cy - 35 - extra, size.right + 20, 20 + extra,
                 TRUE);
  }
  Invalidate();
}
