// Winsock before windows.h: the request layer comes first.
#include "ClientAsk.h"

#include "AddUserDlg.h"

#include "AccountControls.h"
#include "AccountIds.h"
#include "PageStyle.h"
#include "SecureClear.h"
#include "AccountMessages.h"
#include "skin/SkinRender.h"

using namespace accounts;

// Skin buttons report clicks as UM_BUTTON_CLICK. Request replies come back as UM_DATA_ARRIVED
// through m_replies, once it is attached in OnInitDialog.
BEGIN_MESSAGE_MAP(CAddUserDlg, CPopupBaseDlg)
  ON_WM_CTLCOLOR()
  ON_MESSAGE(UM_BUTTON_CLICK, &CAddUserDlg::OnBtnClick)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CAddUserDlg::OnDataArrived)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAddUserDlg::CAddUserDlg(CWnd* pParent) : CPopupBaseDlg(IDD_ADD_USER, pParent) {
  m_strTitle = "添加用户";
  m_nPopupWidth = 430;
  m_nPopupHeight = 340;
}

// Revoke is also called in OnDestroy; calling it here covers an object that is destroyed without
// its window going through OnDestroy.
CAddUserDlg::~CAddUserDlg() { m_askOwner.Revoke(); }

void CAddUserDlg::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AU_NAME, m_nameEdit);
  DDX_Control(pDX, IDC_AU_USER_NAME, m_userNameEdit);
  DDX_Control(pDX, IDC_AU_PASSWORD, m_passwordEdit);
  DDX_Control(pDX, IDC_AU_GROUP, m_groupCombo);
  DDX_Control(pDX, IDC_AU_MANAGER, m_managerEdit);
  DDX_Control(pDX, IDC_AU_SUBMIT, m_btnSubmit);
  DDX_Control(pDX, IDC_AU_END_DATE, m_endDatePicker);
}

BOOL CAddUserDlg::OnInitDialog() {
  CPopupBaseDlg::OnInitDialog();
  // The relay is attached to this window before any request can be sent, because replies are
  // posted to m_hWnd as UM_DATA_ARRIVED.
  m_replies.Attach(m_hWnd, um::UM_DATA_ARRIVED);
  InitControls();
  return TRUE;
}

void CAddUserDlg::OnDestroy() {
  // The ask owner is revoked before the relay is drained, and only then does the base class tear
  // the window down.
  m_askOwner.Revoke();
  m_replies.Drain();
  CPopupBaseDlg::OnDestroy();
}

void CAddUserDlg::InitControls() {
  for (CSkinEdit* edit : {&m_nameEdit, &m_userNameEdit, &m_passwordEdit, &m_managerEdit})
    SetupFrameEdit(*edit, GetMemDC());
  SetupPushButton(m_btnSubmit, "Res\\Button\\switch_normal.png", GetMemDC());
  m_btnSubmit.SetSize(98, 25);
  SetupDatePicker(m_endDatePicker, GetMemDC());
  SYSTEMTIME today;
  ::GetLocalTime(&today);
  // The end-date picker starts at the local date of today.
  m_endDatePicker.SetTime(&today);
  SetupAccountCombo(m_groupCombo, GetMemDC(), 0);
  FillGroupCombo(m_groupCombo);
}

void CAddUserDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  CPopupBaseDlg::DrawBackground(pDC, cx, cy);
  auto childRect = [this](CWnd& control) {
    CRect rc;
    control.GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc;
  };
  // Painting can happen before DoDataExchange has subclassed the controls. Until then there are no
  // rectangles to measure, so no lines are drawn.
  if (!m_nameEdit.m_hWnd || !m_endDatePicker.m_hWnd) return;
  // Each dotted line sits midway between two rows. With the name edit's bottom at 60 and the
  // user-name edit's top at 80, the line is drawn at y1 = 70.
  const int y1 = (childRect(m_nameEdit).bottom + childRect(m_userNameEdit).top) / 2;
  const int y2 = (childRect(m_groupCombo).bottom + childRect(m_endDatePicker).top) / 2;
  for (int y : {y1, y2}) {
    const RECT line = {20, y, cx - 20, y};
    SkinRender::DrawLine(pDC->m_hDC, &line, 1, 0xDFBA9D, PS_DOT);
  }
}

LRESULT CAddUserDlg::OnBtnClick(WPARAM wParam, LPARAM lParam) {
  // Only the submit button is handled here; every other click id goes to the base popup.
  if (wParam == IDC_AU_SUBMIT) {
    Submit();
    return 0;
  }
  return CPopupBaseDlg::OnBtnClick(wParam, lParam);
}

void CAddUserDlg::Submit() {
  std::string name = WindowText(m_nameEdit);
  std::string password = WindowText(m_passwordEdit);
  // When either field is empty, nothing is sent. The local copy of the password is wiped and the
  // prompt is shown over the main window.
  if (name.empty() || password.empty()) {
    SecureClear(&password);
    ShowResultBox(AfxGetMainWnd(), "请输入用户名和密码");
    return;
  }
  const int group = SelectedItemData(m_groupCombo);
  const int endDate = PickerDate(m_endDatePicker);
  // The request layer wipes its copy of the password once the request is built.
  g_ClientAsk.ReqNewTradUser(m_replies.Bind(m_askOwner, m_nextTag++), name, std::move(password), group, endDate);
  // A moved-from string is valid but unspecified, so whatever it still holds is wiped.
  SecureClear(&password);
}

LRESULT CAddUserDlg::OnDataArrived(WPARAM, LPARAM lParam) {
  // Take hands back ownership of the posted outcome, which is freed when this handler returns.
  std::unique_ptr<PostedOutcome> posted = CReplyRelay::Take(lParam);
  // Only an outcome the reply helper could read is shown, and it stays in this popup.
  if (posted && posted->outcome.read) ShowResultBox(this, posted->outcome.text);
  return 0;
}

HBRUSH CAddUserDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  return TransparentStaticBrush(pDC, pWnd, ctlColor, CPopupBaseDlg::OnCtlColor(pDC, pWnd, ctlColor));
}
