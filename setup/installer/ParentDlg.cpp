/*
 * Runs the borderless frame that holds the pages. It sizes the frame to a third of the work area,
 * rounds its corners and centres it. It then shows the welcome page, or goes straight to progress
 * in update mode. Pages are created on first request and shown one at a time; the progress page
 * can veto closing.
 */
#include "setup/installer/ParentDlg.h"

#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerIds.h"
#include "setup/installer/InstallerMessages.h"

BEGIN_MESSAGE_MAP(CParentDlg, CDialogEx)
  ON_MESSAGE(UM_SHOW_PAGE, &CParentDlg::OnShowPage)
END_MESSAGE_MAP()

BOOL CParentDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetWindowText("zqsetup");  // for the task bar; the frame has no caption
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // For a 1920 by 1040 work area the frame is 640 by 346.
  m_nWidth = (work.right - work.left) / 3;
  m_nHeight = (work.bottom - work.top) / 3;
  SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
  // After a successful SetWindowRgn the system owns the region, so it is not deleted here.
  SetWindowRgn(::CreateRoundRectRgn(0, 0, m_nWidth, m_nHeight, 15, 15), TRUE);
  CenterWindow();

  // Keyed by template id, so UM_SHOW_PAGE's wParam both finds a page and creates it from that
  // template.
  m_pages[IDD_ZQSETUP_DIALOG] = &m_welcome;
  m_pages[IDD_PROGRESSING] = &m_progress;
  m_pages[IDD_DONE] = &m_done;
  m_pages[IDD_OWNER_SETUP] = &m_owner;

  if (m_bUpdate) {
    // The update folder must be chosen before the progress page is created, since that page reads
    // it.
    theApp.ChooseUpdateDir();
    // Shown also when the client started us hidden, so the user sees the update and its end.
    ShowWindow(SW_SHOWNORMAL);
    OnShowPage(IDD_PROGRESSING, 0);
  } else {
    OnShowPage(IDD_ZQSETUP_DIALOG, 0);
  }
  return TRUE;
}

LRESULT CParentDlg::OnShowPage(WPARAM pageId, LPARAM) {
  CRect rc;
  GetClientRect(&rc);
  for (auto& [id, page] : m_pages) {
    if (id == pageId) {
      // A page is created on its first request; if creation fails, it is skipped and every other
      // page is still hidden.
      if (!page->m_hWnd) page->Create(id, this);
      if (!page->m_hWnd) continue;
      page->MoveWindow(0, 0, rc.Width(), rc.Height());
      page->ShowWindow(SW_SHOW);
      page->SetFocus();
    } else if (page->m_hWnd) {
      page->ShowWindow(SW_HIDE);
    }
  }
  return 0;
}

void CParentDlg::OnCancel() {
  // While the progress page exists, it may refuse the close and keep the frame open.
  if (m_progress.m_hWnd && !m_progress.RequestClose()) return;
  CDialogEx::OnCancel();
}
