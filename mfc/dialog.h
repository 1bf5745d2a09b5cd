// Dialogs from RT_DIALOG templates of the program's resources, modal (with
// their own message loop, on any thread) or modeless.
#pragma once
#include "mfc/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Attaches `control` to the template's control `id` (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

  // Runs the dialog modally on the calling thread. The owner (the parent's
  // top-level window, else the application's main window) is disabled while
  // it runs. Returns the EndDialog value, or -1 when it could not be created.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless; a NULL parent means the main window.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);
  // Whether DoModal runs the dialog's loop and EndDialog has not been called since.
  bool InModalLoop() const { return m_bModal && !m_bModalDone; }

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange*) {}
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void GotoDlgCtrl(CWnd* control) { SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE); }

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // A modal dialog whose window is destroyed ends its loop.
  void PostNcDestroy() override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateFromTemplate(HWND owner);
  LRESULT HandleInitDialog();
  volatile bool m_bModalDone = false;
  bool m_bModal = false;
  INT_PTR m_nModalResult = -1;
};

class CDialogEx : public CDialog {
 public:
  explicit CDialogEx(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
};
