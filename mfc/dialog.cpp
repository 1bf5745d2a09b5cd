/*
 * Runs dialogs built from dialog templates in the resource module, modally through DoModal and
 * modelessly through Create. Both use CreateFromTemplate, which has the dialog manager build the
 * window inside a CreationHookScope for this object. WM_INITDIALOG then reaches HandleInitDialog,
 * which calls OnInitDialog and centres the window. DoModal disables the owner and pumps messages
 * until EndDialog or the window's destruction sets m_bModalDone, then hides the dialog, re-enables
 * the owner and destroys the window. DDX_Control and DDX_Text move data between controls and
 * members during UpdateData.
 */
#include "mfc/dialog.h"

#include "mfc/app.h"

namespace {

// The dialog window is subclassed by the layer; the dialog procedure only
// has to exist so that the dialog manager sends WM_SETFONT and WM_INITDIALOG.
INT_PTR CALLBACK NullDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Climbs parents while the style has WS_CHILD, so the owner is the top-level window that holds
// parent; a null hwnd stays null.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
  return hwnd;
}

HWND DefaultOwner(CWnd* parent) {
  // With no parent the main window is used, but only while its handle still names a live window.
  if (parent) return TopLevelOf(parent->m_hWnd);
  CWnd* main = AfxGetMainWnd();
  return main && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

BOOL CDialog::CreateFromTemplate(HWND owner) {
  // If any step fails, including a template id that is not found, FALSE is returned before a
  // window is made.
  HINSTANCE instance = AfxGetResourceHandle();
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(m_nIDTemplate), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
  HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
  auto* tmpl = loaded ? static_cast<LPCDLGTEMPLATEA>(::LockResource(loaded)) : nullptr;
  if (!tmpl) return FALSE;
  HWND hwnd;
  {
    // The scope ends as soon as creation returns, so it covers only the window made by this call.
    CreationHookScope hook(this);
    hwnd = ::CreateDialogIndirectParamA(instance, tmpl, owner, NullDialogProc, 0);
  }
  return hwnd != nullptr;
}

INT_PTR CDialog::DoModal() {
  // A dialog whose window already exists cannot be run modally; -1 is returned and nothing
  // changes.
  if (m_hWnd) return -1;
  HWND owner = DefaultOwner(m_pParentWnd);
  // The owner is disabled only if it was enabled, and only then enabled again afterwards, so an
  // owner that was already disabled stays disabled.
  const bool disabledOwner = owner && ::IsWindowEnabled(owner);
  if (disabledOwner) ::EnableWindow(owner, FALSE);
  m_bModal = true;
  m_bModalDone = false;
  // The result stays -1 when no template is found or when the window closes without EndDialog.
  m_nModalResult = -1;
  if (CreateFromTemplate(owner) && m_hWnd) {
    // An EndDialog call during OnInitDialog has already set m_bModalDone, so the show and the loop
    // are skipped.
    if (!m_bModalDone) {
      if (!IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
      // m_bModalDone is handed to the loop; EndDialog and PostNcDestroy are the methods here that
      // set it.
      RunMessageLoop(m_hWnd, &m_bModalDone);
    }
    // The dialog is hidden without activating another window; m_hWnd may already be null if the
    // window was destroyed during the loop.
    if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                               SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // Re-enable the owner before the dialog goes, so activation returns to it.
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  // If the dialog still holds activation, it is handed to the owner before DestroyWindow.
  if (owner && ::GetActiveWindow() == m_hWnd && m_hWnd) ::SetActiveWindow(owner);
  DestroyWindow();
  // m_bModal is cleared only after DestroyWindow, so PostNcDestroy during destruction still sees a
  // modal dialog.
  m_bModal = false;
  return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  // A modeless dialog is owned by parent itself rather than by its top-level window as in DoModal;
  // with no parent the main window is used.
  HWND owner = parent ? parent->m_hWnd : DefaultOwner(nullptr);
  return CreateFromTemplate(owner) && m_hWnd;
}

void CDialog::EndDialog(int result) {
  // For a modal dialog the result is stored and the loop flag set; the window stays until DoModal
  // destroys it.
  if (m_bModal) {
    m_nModalResult = result;
    m_bModalDone = true;
    PostMessage(WM_NULL);  // wakes the loop when called from another thread
  } else if (m_hWnd) {
    ::EndDialog(m_hWnd, result);
  }
}

void CDialog::PostNcDestroy() {
  // A modal dialog destroyed some other way, such as by DestroyWindow from a handler, also ends
  // the loop, and the result stays whatever was stored, -1 by default.
  if (m_bModal) m_bModalDone = true;
}

BOOL CDialog::OnInitDialog() {
  // FALSE copies member values into the controls before the dialog is shown.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // The dialog ends with IDOK only after the controls' values are saved into members.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  // No validation failure is reported: the result is TRUE whatever DoDataExchange does.
  return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                     (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
  // Only keyboard and mouse input goes to IsDialogMessageA, which handles Tab, arrow, Enter and
  // Escape navigation; a TRUE reply means the message was consumed and must not be dispatched
  // again.
  return input && ::IsDialogMessageA(m_hWnd, msg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // WM_INITDIALOG is answered here rather than through the message map; the reply tells the dialog
  // manager whether to set the default focus.
  if (message == WM_INITDIALOG) {
    *result = HandleInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// A top-level dialog that OnInitDialog did not move is centred, as its
// template leaves the position to the framework.
LRESULT CDialog::HandleInitDialog() {
  RECT before;
  GetWindowRect(&before);
  const BOOL result = OnInitDialog();
  // m_hWnd is checked because OnInitDialog may have destroyed the window.
  if (m_hWnd && !(GetStyle() & WS_CHILD)) {
    RECT after;
    GetWindowRect(&after);
    // Only an unchanged top-left corner counts as not moved, so a dialog that was only resized is
    // still centred.
    if (after.left == before.left && after.top == before.top) CenterWindow();
  }
  return result;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A control already attached keeps its window; otherwise it is subclassed once from the dialog's
  // child with that id.
  if (!control.m_hWnd) control.SubclassDlgItem(id, dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
  // Saving reads the control's text into value, and loading writes value into the control.
  if (dx->m_bSaveAndValidate)
    CWnd::FromHandle(item)->GetWindowText(value);
  else
    ::SetWindowTextA(item, value);
}
