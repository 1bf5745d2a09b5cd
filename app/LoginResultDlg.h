#pragma once
// The client's message box, in four modes: 1 exit confirmation, 2 notice with two buttons,
// 3 information with one button, 4 QR code. DoModal returns IDOK for the OK button or
// Enter, IDCANCEL for every other way out.
#include "app/PopupBaseDlg.h"
#include "app/resource.h"

class CLoginResultDlg : public CPopupBaseDlg {
  DECLARE_DYNAMIC(CLoginResultDlg)

 public:
  enum { IDD = IDD_LOGIN_RESULT };
  enum { MODE_EXIT = 1, MODE_NOTICE = 2, MODE_INFO = 3, MODE_QRCODE = 4 };

  CLoginResultDlg(int mode, CWnd* pParent = nullptr);
  ~CLoginResultDlg() override;

  void SetText(CString text) { m_strText = text; }

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nMode;
  CString m_strText;
  CSkinButton m_btnOk;
  CSkinButton m_btnCancel;
  SkinImage* m_pQrImage;

 protected:
  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void LayoutButtons();
};
