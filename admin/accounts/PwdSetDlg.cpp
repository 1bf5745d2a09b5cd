/*
 * Builds the password tab: two masked edits and a save button that posts a digest of the new
 * password to the pane. OnButton checks the two entries and wipes each plaintext copy as soon as
 * it is no longer needed. It then copies the digest into m_szPwdMd5 and posts that member's
 * address. The two icons come from SkinRender in OnInitDialog and go back in OnDestroy.
 * DrawBackground draws them at the heights Layout computed.
 */
#include "PwdSetDlg.h"

#include <algorithm>
#include <cstdio>

#include "AccountControls.h"
#include "AccountIds.h"
#include "AccountRules.h"
#include "ChangeProtocol.h"
#include "PageStyle.h"
#include "SecureClear.h"
#include "AccountMessages.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

using namespace accounts;

BEGIN_MESSAGE_MAP(CPwdSetDlg, CAccountDetailPage)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPwdSetDlg::CPwdSetDlg() : CAccountDetailPage(IDD_PWD_SET) {}

CPwdSetDlg::~CPwdSetDlg() {
  DestroyWindow();  // its destroy handler gives the icons back
  // The posted digest stays in the member until the page is destroyed, and only then is it wiped.
  SecureClear(m_szPwdMd5, sizeof m_szPwdMd5);
}

void CPwdSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PWD_NEW, m_newPwdEdit);
  DDX_Control(pDX, IDC_PWD_AGAIN, m_confirmPwdEdit);
  DDX_Control(pDX, IDC_PWD_SAVE, m_btnSubmit);
}

BOOL CPwdSetDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  m_pNewPwdIcon = SkinRender::Instance()->GetImage("res\\newpwd.png");
  m_pAgainPwdIcon = SkinRender::Instance()->GetImage("res\\againpwd.png");
  const int labels[] = {IDC_PWD_NEW_LABEL, IDC_PWD_AGAIN_LABEL};
  SetBoldLabels(this, labels, 2);
  for (CSkinEdit* edit : {&m_newPwdEdit, &m_confirmPwdEdit}) {
    SetupFrameEdit(*edit, GetMemDC());
    edit->SetPasswordChar('*');
  }
  SetupPushButton(m_btnSubmit, "Res\\Button\\switch_normal.png", GetMemDC());
  m_btnSubmit.SetFont(&g_theme.m_fontNormal);
  return TRUE;
}

void CPwdSetDlg::OnDestroy() {
  SkinRender::Instance()->ReleaseImage(m_pNewPwdIcon);
  SkinRender::Instance()->ReleaseImage(m_pAgainPwdIcon);
  CDlgControlItem::OnDestroy();
}

void CPwdSetDlg::OnButton(UINT id) {
  if (id != IDC_PWD_SAVE) return;
  std::string password = WindowText(m_newPwdEdit);
  std::string again = WindowText(m_confirmPwdEdit);
  const PasswordCheck check = CheckNewPassword(password, again);
  // The confirmation copy is wiped right after the comparison, whatever its result.
  SecureClear(&again);
  if (check != PasswordCheck::kOk) {
    SecureClear(&password);
    ShowResultBox(AfxGetMainWnd(), check == PasswordCheck::kEmpty ? "请输入新密码" : "两次密码不一致");
    return;
  }
  std::string digest = PasswordDigest(password);
  SecureClear(&password);
  // snprintf cuts the digest to the buffer size and always ends it with a null.
  std::snprintf(m_szPwdMd5, sizeof m_szPwdMd5, "%s", digest.c_str());
  SecureClear(&digest);
  // The pane reads the member through this pointer when it takes the message.
  GetParent()->PostMessage(um::UM_USER_CHANGED, kChangePassword, reinterpret_cast<LPARAM>(m_szPwdMd5));
}

void CPwdSetDlg::Layout(int cx, int cy) {
  // The step s is capped at 30. Example: cy 200 gives s 30. The new-password row lands at 30, the
  // confirm row at 85, and the button at 140.
  const int s = std::min((cy - 75) / 4, 30), m = cx / 2;
  int top = s;
  if (GetDlgItem(IDC_PWD_NEW_LABEL)) {
    MoveChild(this, IDC_PWD_NEW_LABEL, m - 50, s, 60, 25);
    MoveChild(this, IDC_PWD_NEW, m + 30, s - 4, 120, 25);
    // Kept for DrawBackground, which draws the icons at these heights.
    m_nNewIconY = s - 3;
    MoveChild(this, IDC_PWD_AGAIN_LABEL, m - 50, 2 * s + 25, 60, 25);
    MoveChild(this, IDC_PWD_AGAIN, m + 30, 2 * s + 21, 120, 25);
    m_nAgainIconY = 2 * s + 22;
    top = 3 * s + 50;
  }
  // Without the labels, the button goes at y s.
  if (m_btnSubmit.m_hWnd) m_btnSubmit.MoveWindow((cx - 98) / 2, top, 98, 28);
  Invalidate();
}

void CPwdSetDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  if (IsUsable(m_pNewPwdIcon)) m_pNewPwdIcon->Draw(pDC, cx / 2 - 95, m_nNewIconY);
  if (IsUsable(m_pAgainPwdIcon)) m_pAgainPwdIcon->Draw(pDC, cx / 2 - 95, m_nAgainIconY);
}

HBRUSH CPwdSetDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  const HBRUSH brush = CDlgControlItem::OnCtlColor(pDC, pWnd, ctlColor);
  ::SetBkMode(pDC->m_hDC, TRANSPARENT);
  return TransparentStaticBrush(pDC, pWnd, ctlColor, brush);
}
