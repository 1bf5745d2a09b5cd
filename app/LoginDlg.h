#pragma once
// The login dialog: user name, password and a four-character captcha; signs in through
// the request layer, then loads the user list into the user store and ends with IDOK.
// Replies come back to the dialog's own thread; one login is pending at a time, and it
// ends with a notice when the link closes or no reply came in time.
#include <cstdint>
#include <memory>
#include <string>

#include "AskCallback.h"
#include "AskOwner.h"
#include "app/LoginLogic.h"
#include "app/resource.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinImage.h"

class CLoginDlg : public CSkinDialog {
  DECLARE_DYNAMIC(CLoginDlg)

 public:
  enum { IDD = IDD_LOGIN };
  // A checked reply handed from the pool thread (wParam its ask type, 0 when it failed;
  // lParam the posted payload). The number of UM_DATA_ARRIVED.
  static constexpr UINT kReplyArrived = WM_USER + 4;
  // The link closed (posted from the pool thread).
  static constexpr UINT kLinkClosed = WM_USER + 200;
  // How long each step of a login (the login, then the user list) waits for its reply.
  static constexpr UINT kReplyDeadlineMs = 10000;
  enum : UINT_PTR { kDeadlineTimer = 1 };

  explicit CLoginDlg(CWnd* pParent = nullptr);
  ~CLoginDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* pDX) override;

  void MakeCaptcha();
  void OnLogin();
  bool OnLoginResponse(const MsgBody& header, const std::string& payload, const std::int64_t& askType,
                       const std::int64_t& result);
  // True from a login request until its outcome (a refusal, a failure or the user list).
  bool IsLoginPending() const { return m_bPending; }

  SkinImage* m_pBackImage;
  int m_nWidth, m_nHeight;
  CSkinButton m_btnExit;
  CSkinButton m_btnLogin;
  CSkinButton m_btnRemember;
  CStatic m_stcHint;
  CStatic m_stcCaptcha;
  CSkinEdit m_editCaptcha;
  CStatic m_stcPassword;
  CSkinEdit m_editPassword;
  CStatic m_stcUser;
  CSkinEdit m_editUser;
  char m_szUser[64];
  char m_szPassword[64];
  int m_nCaptchaCode[kCaptchaLength];
  RECT m_rcCaptcha;
  CString m_strCaptcha;
  SkinImage* m_pCaptchaImage;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  afx_msg void OnExit();
  afx_msg void OnLoginClicked();
  afx_msg LRESULT OnReplyArrived(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLinkClosed(WPARAM, LPARAM);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void SetUpControls();
  void LayOut();
  void FillRemembered();
  void ShowNotice(const std::string& text, int mode);
  void OnLoginReply(const std::string& payload);
  void OnUserListReply(const std::string& payload);
  void ClearPassword();
  AskCallback ReplyCallback();
  void AwaitReply();
  // Ends the pending login without its outcome: its replies, late ones too, are dropped.
  void AbandonLogin();

  AskOwner m_askOwner;                    // the link-state callback
  std::unique_ptr<AskOwner> m_loginOwner;  // the replies of the login now pending
  bool m_bPending = false;
};
