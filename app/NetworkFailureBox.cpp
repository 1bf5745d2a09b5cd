/*
 * Shows the notice-mode box modally over MessageBoxOwner(from), with the dialog's own default
 * text.
 */
#include "app/NetworkFailureBox.h"

#include "app/LoginResultDlg.h"
#include "app/MessageBoxQueue.h"

void ShowNetworkFailureBox(CWnd* from) {
  CLoginResultDlg box(CLoginResultDlg::MODE_NOTICE, CWnd::FromHandle(MessageBoxOwner(from)));  // its text by default
  box.DoModal();
}
