// The request layer brings in Winsock, which must come before windows.h.
#include "ClientAsk.h"
#include "app/LoginDlg.h"

#include <cstdlib>
#include <cstring>

#include "NQR_ASK_USATRA_LOGIN.pb.h"
#include "NQR_ASK_USATRA_USER_MANGAGE_LIST.pb.h"
#include "PostedText.h"
#include "SecureClear.h"
#include "TextCodec.h"
#include "UserStore.h"
#include "app/LoginResultDlg.h"
#include "app/RememberedUser.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CLoginDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CLoginDlg, CSkinDialog)
  ON_WM_LBUTTONDOWN()
  ON_WM_NCHITTEST()
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_LOGIN_EXIT, &CLoginDlg::OnExit)
  ON_BN_CLICKED(IDC_LOGIN_LOGIN, &CLoginDlg::OnLoginClicked)
  ON_MESSAGE(CLoginDlg::kReplyArrived, &CLoginDlg::OnReplyArrived)
  ON_MESSAGE(CLoginDlg::kLinkClosed, &CLoginDlg::OnLinkClosed)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// The ask types of the two replies this dialog expects; they choose the parser in OnLoginResponse
// and travel as wParam of kReplyArrived.
constexpr std::int64_t kAskLogin = 1050006;
constexpr std::int64_t kAskUserList = 1050009;
// The same margin on all four sides of the edit frame image.
const RECT kEditGrid = {9, 9, 9, 9};
}  // namespace

// The login owner exists from construction on, so ReplyCallback always has an owner to bind to,
// even for the first login.
CLoginDlg::CLoginDlg(CWnd* pParent)
    : CSkinDialog(IDD_LOGIN, pParent),
      m_pBackImage(nullptr),
      m_nWidth(700),
      m_nHeight(400),
      m_szUser(),
      m_szPassword(),
      m_nCaptchaCode(),
      m_rcCaptcha(),
      m_pCaptchaImage(nullptr),
      m_loginOwner(std::make_unique<AskOwner>()) {}

// Both owners are revoked before the buffers and images go, so a callback still running on a pool
// thread finds its owner revoked.
CLoginDlg::~CLoginDlg() {
  m_askOwner.Revoke();
  m_loginOwner->Revoke();
  ClearPassword();
  SkinRender::Instance()->ReleaseImage(m_pBackImage);
  SkinRender::Instance()->ReleaseImage(m_pCaptchaImage);
}

// Wipes all 64 bytes, not just the text up to its NUL.
void CLoginDlg::ClearPassword() { SecureClear(m_szPassword, sizeof m_szPassword); }

void CLoginDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LOGIN_EXIT, m_btnExit);
  DDX_Control(pDX, IDC_LOGIN_LOGIN, m_btnLogin);
  DDX_Control(pDX, IDC_LOGIN_REMEMBER, m_btnRemember);
  DDX_Control(pDX, IDC_LOGIN_HINT, m_stcHint);
  DDX_Control(pDX, IDC_LOGIN_CAPTCHA_LABEL, m_stcCaptcha);
  DDX_Control(pDX, IDC_LOGIN_CAPTCHA, m_editCaptcha);
  DDX_Control(pDX, IDC_LOGIN_PASSWORD_LABEL, m_stcPassword);
  DDX_Control(pDX, IDC_LOGIN_PASSWORD, m_editPassword);
  DDX_Control(pDX, IDC_LOGIN_USER_LABEL, m_stcUser);
  DDX_Control(pDX, IDC_LOGIN_USER, m_editUser);
}

BOOL CLoginDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)), TRUE);

  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The work area leaves out the taskbar, so the 40 % by 38 % size is measured against usable
  // screen space.
  const SIZE size = LoginDialogSize(work);
  m_nWidth = size.cx;
  m_nHeight = size.cy;
  SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
  // Rounded corners of 8 px. Once SetWindowRgn succeeds the system owns the region, so the region
  // is deleted only when that call fails.
  HRGN region = ::CreateRoundRectRgn(0, 0, m_nWidth, m_nHeight, 8, 8);
  if (region && !SetWindowRgn(region, TRUE)) ::DeleteObject(region);

  SkinRender* render = SkinRender::Instance();
  // The null checks keep a repeated OnInitDialog from loading the images twice; the destructor
  // releases both.
  if (!m_pBackImage) m_pBackImage = render->GetImage("res\\login\\back.png");
  if (!m_pCaptchaImage) m_pCaptchaImage = render->GetImage("res\\VerificationCode.bmp");
  // The order matters: LayOut sets m_rcCaptcha, which the captcha drawing and clicks use, and
  // FillRemembered runs after SetUpControls so it can hide the cue text that was just shown.
  SetUpControls();
  LayOut();
  MakeCaptcha();
  FillRemembered();
  // A drop of the link ends a pending login at once.
  std::shared_ptr<AskOwner::State> token = m_askOwner.Token();
  HWND self = m_hWnd;
  g_ClientAsk.SetConnectStateCallback([token, self](int state) {
    // The token is captured by value, so the callback never touches the dialog itself. It posts
    // rather than calling in, so AbandonLogin runs on the dialog's thread. Enter fails once the
    // owner is revoked, and states other than the one tested are ignored.
    if (state != 3 || !token->Enter()) return;
    ::PostMessageA(self, kLinkClosed, 0, 0);
    token->Leave();
  });
  // The name edit, first in the tab order, takes the focus when this returns; it may have
  // held it from its creation on, and would then hear of no new focus to drop its cue text.
  if (::GetFocus() == m_editUser.m_hWnd && m_editUser.IsCueShown()) m_editUser.ShowCueText(FALSE);
  return TRUE;
}

void CLoginDlg::SetUpControls() {
  CStatic* labels[4] = {&m_stcUser, &m_stcPassword, &m_stcCaptcha, &m_stcHint};
  for (CStatic* label : labels) label->SetFont(&g_theme.m_fontNormal);
  CSkinButton* pushes[2] = {&m_btnExit, &m_btnLogin};
  for (CSkinButton* button : pushes) {
    const char* image = "Res\\Button\\switch_normal.png";
    button->SetImages(image, image, image, image);
    button->SetDrawStyle(BTN_PUSH);
    button->SetParentDC(GetMemDC());
    button->SetFont(&g_theme.m_fontNormal);
  }
  CSkinEdit* edits[3] = {&m_editUser, &m_editPassword, &m_editCaptcha};
  for (CSkinEdit* edit : edits) {
    edit->SetFrameImage("Res\\Edit\\edit_border.png", &kEditGrid);
    edit->SetParentDC(GetMemDC());
  }
  m_editUser.SetFont(&g_theme.m_fontText);
  // OnLogin compares the edit's text with this same string to tell the cue from a typed name.
  m_editUser.SetCueText("账号");
  m_editUser.ShowCueText(TRUE);
  m_editPassword.SetFont(&g_theme.m_fontNormal);
  m_editPassword.SetIcon("Res\\login\\key.png", TRUE, CSkinEdit::ICON_RIGHT);
  m_editCaptcha.SetFont(&g_theme.m_fontText);

  m_btnRemember.SetCheckImages("Res\\Button\\checkbox_normal.png", "Res\\Button\\checkbox_hightlight.png",
                               "Res\\Button\\checkbox_tick_normal.png", "Res\\Button\\checkbox_tick_highlight.png");
  m_btnRemember.SetDrawStyle(BTN_CHECK);
  m_btnRemember.SetParentDC(GetMemDC());
  // Remembering is on by default; OnLoginReply saves the user only while the box is checked.
  m_btnRemember.SetCheck(BST_CHECKED);
  m_btnRemember.SetFont(&g_theme.m_fontNormal);
}

void CLoginDlg::LayOut() {
  const LoginLayout l = ComputeLoginLayout(m_nWidth, m_nHeight);
  // SWP_FRAMECHANGED makes each control recompute its frame at the new size.
  const auto place = [](CWnd& wnd, const RECT& rc) {
    wnd.SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  };
  place(m_stcUser, l.userLabel);
  place(m_editUser, l.user);
  place(m_stcPassword, l.passwordLabel);
  place(m_editPassword, l.password);
  place(m_stcCaptcha, l.captchaLabel);
  place(m_editCaptcha, l.captcha);
  place(m_stcHint, l.hint);
  place(m_btnRemember, l.remember);
  place(m_btnExit, l.exit);
  place(m_btnLogin, l.login);
  // The glyph area is kept for both painting and hit-testing the captcha.
  m_rcCaptcha = l.captchaGlyphs;
}

void CLoginDlg::FillRemembered() {
  RememberedUser user = LoadRememberedUser();
  if (!user.name.empty()) {
    // m_szUser is value-initialised and at most 63 bytes are copied, so byte 63 stays NUL even for
    // a long name.
    std::strncpy(m_szUser, user.name.c_str(), sizeof m_szUser - 1);
    m_editUser.ShowCueText(FALSE);
    m_editUser.SetWindowText(m_szUser);
  }
  if (!user.password.empty()) m_editPassword.SetWindowText(user.password.c_str());
  // The password copy is wiped once the edit holds it.
  SecureClear(&user.password);
}

void CLoginDlg::MakeCaptcha() {
  std::srand(::GetTickCount());
  // Each code is 0..35, an index into the 36-character alphabet; the generator is reseeded from
  // the tick count on every new captcha.
  for (int& code : m_nCaptchaCode) code = std::rand() % 36;
  // This text is what OnLogin checks the typed captcha against.
  m_strCaptcha = CaptchaText(m_nCaptchaCode).c_str();
}

void CLoginDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  if (m_pBackImage && !m_pBackImage->IsNull()) {
    const RECT all = {0, 0, cx, cy};
    m_pBackImage->DrawNineGrid(pDC, &all);
  }
  // The glyph area is split into four equal cells: 100 px wide gives 25-px cells at offsets 0, 25,
  // 50 and 75.
  const int width = m_rcCaptcha.right - m_rcCaptcha.left, height = m_rcCaptcha.bottom - m_rcCaptcha.top;
  if (m_pCaptchaImage && !m_pCaptchaImage->IsNull()) {
    for (int i = 0; i < kCaptchaLength; ++i) {
      const RECT cell = CaptchaCell(m_nCaptchaCode[i], m_pCaptchaImage->GetWidth(), m_pCaptchaImage->GetHeight());
      m_pCaptchaImage->DrawPart(pDC, m_rcCaptcha.left + i * width / 4, m_rcCaptcha.top, width / 4, height, cell.left,
                                cell.top, cell.right - cell.left, cell.bottom - cell.top);
    }
  }
  m_strCaptcha = CaptchaText(m_nCaptchaCode).c_str();
}

void CLoginDlg::OnLButtonDown(UINT, CPoint point) {
  // A click on the glyphs draws a new captcha and repaints only that rectangle; Default still
  // passes the click on.
  if (::PtInRect(&m_rcCaptcha, point)) {
    MakeCaptcha();
    InvalidateRect(&m_rcCaptcha, TRUE);
  }
  Default();
}

LRESULT CLoginDlg::OnNcHitTest(CPoint point) {
  POINT client = point;
  ScreenToClient(&client);
  // The top 100 client pixels behave as a title bar, so dragging there moves the borderless
  // dialog.
  if (client.y < 100) return HTCAPTION;
  return CSkinDialog::OnNcHitTest(point);
}

HBRUSH CLoginDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC && pWnd) {
    pDC->SetBkMode(TRANSPARENT);
    // COLORREF is 0x00BBGGRR, so the hint is red and the other labels white. The transparent mode
    // and NULL_BRUSH let the skin background show behind the text.
    pDC->SetTextColor(pWnd->GetDlgCtrlID() == IDC_LOGIN_HINT ? 0x0000FF : 0xFFFFFF);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return reinterpret_cast<HBRUSH>(Default());
}

void CLoginDlg::OnExit() { OnCancel(); }

void CLoginDlg::OnLoginClicked() { OnLogin(); }

BOOL CLoginDlg::PreTranslateMessage(MSG* msg) {
  // Enter in any control starts a login and is swallowed, so it never reaches the dialog's default
  // IDOK handling.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnLogin();
    return TRUE;
  }
  return CSkinDialog::PreTranslateMessage(msg);
}

void CLoginDlg::ShowNotice(const std::string& text, int mode) {
  CWnd* main = AfxGetMainWnd();
  // The box is parented to the main window when there is one. An empty text keeps the box's own
  // default text for its mode.
  CLoginResultDlg box(mode, main ? main : this);
  if (!text.empty()) box.SetText(text.c_str());
  box.DoModal();
}

void CLoginDlg::OnLogin() {
  // The button and the Enter key both come here, so this guard covers both.
  if (m_bPending) return;  // one login at a time
  std::memset(m_szUser, 0, sizeof m_szUser);
  ClearPassword();
  m_editUser.GetWindowText(m_szUser, sizeof m_szUser - 1);
  // While the cue text shows, the edit's text is the cue itself, which counts as no name.
  if (m_editUser.IsCueShown() && std::strcmp(m_szUser, "账号") == 0) m_szUser[0] = '\0';
  m_editPassword.GetWindowText(m_szPassword, sizeof m_szPassword - 1);
  if (m_szUser[0] == '\0' || m_szPassword[0] == '\0') {
    ClearPassword();
    ShowNotice("请输入用户名或者密码", CLoginResultDlg::MODE_NOTICE);
    return;
  }
  char typed[16] = {};
  m_editCaptcha.GetWindowText(typed, sizeof typed);
  // The comparison ignores case; only the first 15 typed characters are read.
  if (!CaptchaMatches(typed, m_strCaptcha.GetString())) {
    ClearPassword();
    ShowNotice("验证码不正确", CLoginResultDlg::MODE_NOTICE);
    // The dialog may have been destroyed while the modal notice was up; drawing a new captcha then
    // is skipped.
    if (!::IsWindow(m_hWnd)) return;
    MakeCaptcha();
    InvalidateRect(&m_rcCaptcha, TRUE);
    return;
  }
  // Pending is set before the request goes out, so an Enter pressed while it runs is ignored.
  m_bPending = true;
  // The copy for the request is wiped here whatever the request layer does with it; the
  // buffer keeps the password until the reply says whether to remember it.
  std::string password(m_szPassword);
  ScopedClear wipe(&password);
  g_ClientAsk.Login(ReplyCallback(), std::string(m_szUser), password);
  // Each step's deadline starts only after its request has been issued.
  AwaitReply();
}

AskCallback CLoginDlg::ReplyCallback() {
  // The callback is bound to the owner as it is now; AbandonLogin replaces that owner, so
  // callbacks of an abandoned login stay tied to a revoked one.
  return AskCallback::Member(*m_loginOwner, this, &CLoginDlg::OnLoginResponse);
}

void CLoginDlg::AwaitReply() { SetTimer(kDeadlineTimer, kReplyDeadlineMs, nullptr); }

// Revoking first and then draining means no reply can be posted after the queue has been emptied;
// the fresh owner serves the next login.
void CLoginDlg::AbandonLogin() {
  KillTimer(kDeadlineTimer);
  m_bPending = false;
  ClearPassword();
  // The abandoned request may still be answered: its callback is revoked and what it
  // already posted is freed, so the next login starts with an owner of its own.
  m_loginOwner->Revoke();
  DrainPostedTexts(m_hWnd, kReplyArrived);
  m_loginOwner = std::make_unique<AskOwner>();
}

void CLoginDlg::OnTimer(UINT_PTR id) {
  // Other timers go to the default handling.
  if (id != kDeadlineTimer) {
    Default();
    return;
  }
  // SetTimer repeats, so the deadline timer is killed on its first firing.
  KillTimer(kDeadlineTimer);
  // A reply that won the race already cleared the pending flag; the late tick is then ignored.
  if (!m_bPending) return;
  AbandonLogin();
  ShowNotice(std::string(), CLoginResultDlg::MODE_NOTICE);  // "网络连接失败?"
}

LRESULT CLoginDlg::OnLinkClosed(WPARAM, LPARAM) {
  // A closed link with no login pending needs no notice.
  if (!m_bPending) return 0;
  AbandonLogin();
  ShowNotice(std::string(), CLoginResultDlg::MODE_NOTICE);
  return 0;
}

// Pool thread: only checks the reply and hands it to the dialog's thread.
bool CLoginDlg::OnLoginResponse(const MsgBody&, const std::string& payload, const std::int64_t& askType,
                                const std::int64_t& result) {
  bool ok = false;
  // Each reply is parsed on the pool thread with the message type of its ask; a failed parse is
  // posted with wParam 0.
  if (askType == kAskLogin) {
    ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES reply;
    ok = ReadReply(payload, result, &reply);
  } else if (askType == kAskUserList) {
    ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES reply;
    ok = ReadReply(payload, result, &reply);
  } else {
    // Replies of other ask types are accepted and nothing is posted.
    return true;
  }
  PostTextToWindow(m_hWnd, kReplyArrived, ok ? static_cast<WPARAM>(askType) : 0, ok ? payload : std::string());
  return ok;
}

LRESULT CLoginDlg::OnReplyArrived(WPARAM wParam, LPARAM lParam) {
  // The posted text is taken before the pending check, so its payload is released even when the
  // reply is dropped.
  const std::string payload = TakePostedText(lParam);
  if (!m_bPending) return 0;
  if (wParam == static_cast<WPARAM>(kAskLogin))
    OnLoginReply(payload);
  else if (wParam == static_cast<WPARAM>(kAskUserList))
    OnUserListReply(payload);
  else {
    // A malformed reply, or a login whose outcome is unknown: it did not succeed.
    AbandonLogin();
    ShowNotice(std::string(), CLoginResultDlg::MODE_NOTICE);
  }
  return 0;
}

void CLoginDlg::OnLoginReply(const std::string& payload) {
  ZQ::ZQ_NQR_ASK_USATRA_LOGIN_RES reply;
  // Parsed again on this thread; the pool thread already checked the payload.
  ReadReply(payload, kAskReplied, &reply);
  if (reply.m_errcode() != 0) {
    AbandonLogin();
    ShowNotice(Utf8ToGbk(reply.m_info()),
               reply.m_errcode() == 8 ? CLoginResultDlg::MODE_QRCODE : CLoginResultDlg::MODE_NOTICE);
    return;
  }
  // The user is saved only after the server accepts the login, and the password is wiped right
  // after.
  if (m_btnRemember.GetCheck() == BST_CHECKED) SaveRememberedUser(m_szUser, m_szPassword);
  ClearPassword();
  g_UserStore.SetLoginUser(reply, m_szUser);
  g_ClientAsk.ReqUserManageList(ReplyCallback(), reply.m_userid());
  // The second step re-arms the same timer id, which restarts the deadline for the user-list
  // reply.
  AwaitReply();
}

void CLoginDlg::OnUserListReply(const std::string& payload) {
  ZQ::ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_RES reply;
  ReadReply(payload, kAskReplied, &reply);
  if (reply.m_errcode() != 0) {
    AbandonLogin();
    ShowNotice(Utf8ToGbk(reply.m_info()), CLoginResultDlg::MODE_NOTICE);
    return;
  }
  g_UserStore.LoadUserList(reply);
  KillTimer(kDeadlineTimer);
  // The timer is killed and the flag cleared before OnOK, so nothing left after the dialog ends
  // can start an abandon.
  m_bPending = false;
  OnOK();
}

void CLoginDlg::OnDestroy() {
  KillTimer(kDeadlineTimer);
  // An empty callback replaces this dialog's callback, so link changes stop posting to a window
  // that is going away.
  g_ClientAsk.SetConnectStateCallback(ConnectStateCallback());
  m_askOwner.Revoke();  // a reply arriving from now on touches nothing
  m_loginOwner->Revoke();
  DrainPostedTexts(m_hWnd, kReplyArrived);  // nor does one already queued
  Default();
}
