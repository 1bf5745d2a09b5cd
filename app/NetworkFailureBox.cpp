#include "app/NetworkFailureBox.h"

#include "app/LoginResultDlg.h"

void ShowNetworkFailureBox(CWnd* fallbackOwner) {
  CWnd* owner = AfxGetMainWnd();
  CLoginResultDlg box(CLoginResultDlg::MODE_NOTICE, owner ? owner : fallbackOwner);  // its text by default
  box.DoModal();
}
