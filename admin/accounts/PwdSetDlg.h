#pragma once
// The detail pane's password tab: the new password typed twice; on save its MD5 digest
// (hex) goes to the pane with code 1. The typed password never leaves the page: its
// copies are wiped once the digest is made; the edits keep what was typed.
#include "AccountDetailPage.h"
#include "skin/SkinButton.h"
#include "skin/SkinEdit.h"

class CPwdSetDlg : public CAccountDetailPage {
 public:
  static constexpr int kDigestBufferSize = 128;
  CPwdSetDlg();
  ~CPwdSetDlg() override;

  CSkinEdit m_newPwdEdit, m_confirmPwdEdit;
  CSkinButton m_btnSubmit;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void OnButton(UINT id) override;
  void Layout(int cx, int cy) override;
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  SkinImage* m_pNewPwdIcon = nullptr;
  SkinImage* m_pAgainPwdIcon = nullptr;
  int m_nNewIconY = 0;
  int m_nAgainIconY = 0;
  // Read by the pane when it handles the posted change; the pane wipes it then.
  char m_szPwdMd5[kDigestBufferSize] = {};
};
