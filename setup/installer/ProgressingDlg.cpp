#include "setup/installer/ProgressingDlg.h"

#include <process.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "setup/installer/FinishingSteps.h"
#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerIds.h"
#include "setup/installer/InstallerMessages.h"
#include "setup/installer/PayloadExtractor.h"

namespace {
const char kStatusText[] = "正在安装,请稍等...";
}

BEGIN_MESSAGE_MAP(CProgressingDlg, CPopupBaseDlg)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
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
  const uintptr_t thread = _beginthreadex(nullptr, 0, &CProgressingDlg::ExtractThread, m_hWnd, 0, nullptr);
  if (thread) ::CloseHandle(reinterpret_cast<HANDLE>(thread));
  else PostMessage(UM_EXTRACT_FAILED, kZipNoArchive, 0);
  return TRUE;
}

unsigned __stdcall CProgressingDlg::ExtractThread(void* param) {
  HWND page = static_cast<HWND>(param);
  // Read once: written before this page was first shown and never after.
  const std::string folder = static_cast<const char*>(theApp.m_strInstallDir);
  const void* data = nullptr;
  unsigned size = 0;
  if (FindOwnPayload(&data, &size)) ExtractAndReport(page, data, size, folder);
  else ::PostMessageA(page, UM_EXTRACT_FAILED, kZipNoArchive, -1);
  return 0;
}

LRESULT CProgressingDlg::OnExtractProgress(WPARAM percent, LPARAM) {
  m_progress.SetPos(static_cast<int>(percent));
  if (percent == 100 && !m_finished) {
    m_finished = true;
    RunFinishingSteps(static_cast<const char*>(theApp.m_strInstallDir));
    GetParent()->PostMessage(UM_SHOW_PAGE, IDD_DONE, 0);
  }
  return 0;
}

// Nothing more is made: no shortcut or uninstall entry for an install that
// did not finish. The user reads why and closes the installer.
LRESULT CProgressingDlg::OnExtractFailed(WPARAM result, LPARAM) {
  char text[160];
  if (result == kZipBadFolder)
    std::snprintf(text, sizeof text, "安装失败:不能安装到此目录");
  else if (result == kZipUnsafeName || result == kZipNoArchive)
    std::snprintf(text, sizeof text, "安装失败:安装包已损坏(错误 0x%lX)", static_cast<unsigned long>(result));
  else
    std::snprintf(text, sizeof text, "安装失败:无法写入文件(错误 0x%lX)", static_cast<unsigned long>(result));
  SetDlgItemText(IDC_STATUS, text);
  CRect rc;
  GetClientRect(&rc);
  OnSize(SIZE_RESTORED, rc.Width(), rc.Height());
  return 0;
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
    char text[160] = {};
    ::GetWindowTextA(status, text, sizeof text);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(status, WM_GETFONT, 0, 0)));
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    ::MoveWindow(status, (cx - (size.cx + 20)) / 2, cy - cy / 10 - size.cy - 35, size.cx + 20, 20, TRUE);
  }
  Invalidate();
}
