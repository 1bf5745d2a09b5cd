/*
 * Shows a modal notice for the login flow in a mode chosen at construction. The mode decides the
 * default text, the title, which of the two buttons show and where they sit, and whether a QR
 * image is drawn. Text set before DoModal replaces the default. OnInitDialog styles and lays out
 * the buttons, DrawBackground paints the text on every background draw, and button clicks arrive
 * as UM_BUTTON_CLICK and end the box with IDOK or IDCANCEL.
 */
#include "app/LoginResultDlg.h"

#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CLoginResultDlg, CPopupBaseDlg)

BEGIN_MESSAGE_MAP(CLoginResultDlg, CPopupBaseDlg)
  ON_MESSAGE(UM_BUTTON_CLICK, &CLoginResultDlg::OnBtnClick)
END_MESSAGE_MAP()

namespace {
constexpr int kButtonWidth = 98, kButtonHeight = 25, kButtonGap = 80;
}

CLoginResultDlg::CLoginResultDlg(int mode, CWnd* pParent)
    : CPopupBaseDlg(IDD_LOGIN_RESULT, pParent), m_nMode(mode), m_pQrImage(nullptr) {
  // The info and QR-code modes get no default text here, so their text stays empty unless SetText
  // is called.
  if (mode == MODE_EXIT)
    m_strText = "确定退出系统?";
  else if (mode == MODE_NOTICE)
    m_strText = "网络连接失败?";
}

CLoginResultDlg::~CLoginResultDlg() { SkinRender::Instance()->ReleaseImage(m_pQrImage); }

void CLoginResultDlg::DoDataExchange(CDataExchange* pDX) {
  CPopupBaseDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CLoginResultDlg::OnInitDialog() {
  CPopupBaseDlg::OnInitDialog();
  CSkinButton* buttons[2] = {&m_btnOk, &m_btnCancel};
  const char* images[2] = {"Res\\login\\error.png", "Res\\login\\retry.png"};
  for (int i = 0; i < 2; ++i) {
    buttons[i]->SetImages(images[i], images[i], images[i], images[i]);
    buttons[i]->SetDrawStyle(BTN_PUSH);
    buttons[i]->SetParentDC(GetMemDC());
    buttons[i]->SetFont(&g_theme.m_fontNormal);
  }
  m_strTitle = m_nMode == MODE_EXIT ? "退出确认" : "提示";
  if (m_nMode != MODE_EXIT) SetTitleImage("res\\login\\tip.png");
  m_btnCancel.SetWindowText("取消");
  m_btnOk.SetWindowText("确定");
  // The info and QR-code modes hide Cancel; QR-code mode hides OK too, leaving only the keys and
  // the skin's own close.
  if (m_nMode == MODE_INFO || m_nMode == MODE_QRCODE) m_btnCancel.ShowWindow(SW_HIDE);
  if (m_nMode == MODE_QRCODE) {
    m_btnOk.ShowWindow(SW_HIDE);
    if (!m_pQrImage) m_pQrImage = SkinRender::Instance()->GetImage("res\\login\\ewm.png");
  }
  LayoutButtons();
  return TRUE;
}

void CLoginResultDlg::LayoutButtons() {
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  // The row's top lies one tenth of the height above the bottom, plus the button's height: h = 200
  // gives y = 155.
  const int y = h - kButtonHeight - h / 10;
  if (m_nMode == MODE_INFO) {
    m_btnOk.MoveWindow((w - kButtonWidth) / 2, y, kButtonWidth, kButtonHeight);
    return;
  }
  // The pair is centred with 80 px between: w = 400 gives Cancel at 62 and OK at 240.
  const int x0 = (w - kButtonGap - 2 * kButtonWidth) / 2;
  m_btnCancel.MoveWindow(x0, y, kButtonWidth, kButtonHeight);
  m_btnOk.MoveWindow(x0 + kButtonGap + kButtonWidth, y, kButtonWidth, kButtonHeight);
}

void CLoginResultDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  CPopupBaseDlg::DrawBackground(pDC, cx, cy);
  HDC dc = pDC->GetSafeHdc();
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0x000000);
  HGDIOBJ oldFont = ::SelectObject(dc, static_cast<HFONT>(g_theme.m_fontMedium));
  if (m_nMode != MODE_QRCODE) {
    RECT all = {0, 0, cx, cy};
    ::DrawTextA(dc, m_strText.GetString(), -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else {
    // The body below the title is split into fifths: the text in the top fifth, a square image of
    // 0.6 h from there, and the caption from 0.8 h down. With h = 250 that is text 0–50, image 150
    // px, caption from 200.
    const RECT body = {0, m_nTitleHeight, cx, cy};
    const int h = body.bottom - body.top;
    RECT top = {body.left, body.top, body.right, body.top + h / 5};
    ::DrawTextA(dc, m_strText.GetString(), -1, &top, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const int side = static_cast<int>(h * 0.6);
    if (m_pQrImage && !m_pQrImage->IsNull())
      m_pQrImage->DrawStretched(pDC, (cx - side) / 2, body.top + h / 5, side, side);
    RECT caption = {body.left, body.top + static_cast<int>(h * 0.8), body.right, body.bottom};
    ::DrawTextA(dc, "扫码开户", -1, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The previous font is put back, so the shared DC is left as it was found.
  if (oldFont) ::SelectObject(dc, oldFont);
}

LRESULT CLoginResultDlg::OnBtnClick(WPARAM wParam, LPARAM) {
  if (wParam == IDOK)
    OnOK();
  else if (wParam == IDCANCEL || wParam == 3)
    OnCancel();
  return 0;
}

BOOL CLoginResultDlg::PreTranslateMessage(MSG* msg) {
  // Enter acts as OK and is still passed on to the base class.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) OnBtnClick(IDOK, 0);
  return CPopupBaseDlg::PreTranslateMessage(msg);
}
