#pragma once
// What the update service offered, filled by CUpdateDlg::CheckVersion. One global
// object, g_UpdateInfo.
#include <windows.h>

#include "mfc/mfc.h"

struct UpdateInfo {
  CString m_strContent;  // release notes, lines separated by ";"
  CString m_strUrl;      // the installer's download URL
  CString m_strVersion;  // version text to show
  int m_nDate = 0;       // release date, yyyymmdd
  HWND m_hDlgWnd = nullptr;
  CString m_strTarget;   // full path of the downloaded installer
};

extern UpdateInfo g_UpdateInfo;
