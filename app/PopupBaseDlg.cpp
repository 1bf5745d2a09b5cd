/*
 * Draws and drives the shared popup frame. OnInitDialog loads the title bitmap, takes the title
 * band's height from it, clips the window to a rounded rectangle and places the close button;
 * DrawBackground then paints the band, an optional image and the title into the skin dialog's
 * memory DC. The title bitmap lives from OnInitDialog to OnDestroy, the title image from
 * SetTitleImage to the destructor.
 */
#include "app/PopupBaseDlg.h"

#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CPopupBaseDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CPopupBaseDlg, CSkinDialog)
  ON_WM_NCHITTEST()
  ON_MESSAGE(UM_BUTTON_CLICK, &CPopupBaseDlg::OnBtnClick)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr UINT kCloseId = 3;
}

CPopupBaseDlg::CPopupBaseDlg(UINT nIDTemplate, CWnd* pParent)
    : CSkinDialog(nIDTemplate, pParent),
      m_strTitle("窗口"),
      m_nPopupWidth(375),
      m_nPopupHeight(375),
      m_nTitleHeight(kDefaultTitleHeight),
      m_hTitleBitmap(nullptr),
      m_bmTitle(),
      m_pTitleImage(nullptr) {}

CPopupBaseDlg::~CPopupBaseDlg() {
  ReleaseTitle();
  SkinRender::Instance()->ReleaseImage(m_pTitleImage);
}

// Can be called repeatedly: afterwards the handle is null and the BITMAP is zeroed, so
// DrawBackground skips the bitmap and a second call deletes nothing.
void CPopupBaseDlg::ReleaseTitle() {
  if (m_hTitleBitmap) ::DeleteObject(m_hTitleBitmap);
  m_hTitleBitmap = nullptr;
  m_bmTitle = BITMAP();
}

BOOL CPopupBaseDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  ReleaseTitle();
  m_hTitleBitmap = static_cast<HBITMAP>(
      ::LoadImageA(nullptr, "res\\title_back.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  // A 40-pixel-high bitmap gives a 40-pixel title band; a missing file or a zero height falls back
  // to kDefaultTitleHeight.
  if (m_hTitleBitmap && ::GetObjectA(m_hTitleBitmap, sizeof m_bmTitle, &m_bmTitle) && m_bmTitle.bmHeight > 0)
    m_nTitleHeight = m_bmTitle.bmHeight;
  else
    m_nTitleHeight = kDefaultTitleHeight;

  // The window owns the region from here on.
  HRGN region = ::CreateRoundRectRgn(0, 0, m_nPopupWidth, m_nPopupHeight, 15, 15);
  if (region && !SetWindowRgn(region, TRUE)) ::DeleteObject(region);

  if (!m_btnClose.m_hWnd) {
    m_btnClose.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 17, 16), this, kCloseId);
    m_btnClose.SetImages("Res\\Button\\btn_close_normal.png", "Res\\Button\\btn_close_normal.png",
                         "Res\\Button\\btn_close_press.png", "Res\\Button\\btn_close_normal.png");
    m_btnClose.SetDrawStyle(BTN_PUSH);
    m_btnClose.SetParentDC(GetMemDC());
  }
  // The button sits 36 pixels in from the right edge and is centred in the title band: with the
  // default 34-pixel title, y = (34 - 16) / 2 = 9.
  m_btnClose.MoveWindow(m_nPopupWidth - 36, (m_nTitleHeight - 16) / 2, 17, 16);
  return TRUE;
}

void CPopupBaseDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  HDC dc = pDC->GetSafeHdc();
  // Only the bitmap's first column is read, and it is stretched across the full width cx, so the
  // band fits any popup width.
  if (m_hTitleBitmap && m_bmTitle.bmWidth > 0) {
    HDC src = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(src, m_hTitleBitmap);
    ::StretchBlt(dc, 0, 0, cx, m_nTitleHeight, src, 0, 0, 1, m_nTitleHeight, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
  }
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0xFF0000);
  HGDIOBJ oldFont = ::SelectObject(dc, static_cast<HFONT>(g_theme.m_fontBold));
  int x = 20;
  if (m_pTitleImage && !m_pTitleImage->IsNull()) {
    m_pTitleImage->Draw(pDC, 20, (m_nTitleHeight - m_pTitleImage->GetHeight()) / 2);
    // The text starts 10 pixels after the image: a 24-pixel-wide image puts it at x = 20 + 24 + 10
    // = 54.
    x += m_pTitleImage->GetWidth() + 10;
  }
  RECT title = {x, 0, cx, m_nTitleHeight};
  ::DrawTextA(dc, m_strTitle.GetString(), -1, &title, DT_VCENTER | DT_SINGLELINE);
  if (oldFont) ::SelectObject(dc, oldFont);
}

void CPopupBaseDlg::SetTitleImage(CString path) {
  SkinRender::Instance()->ReleaseImage(m_pTitleImage);
  m_pTitleImage = SkinRender::Instance()->GetImage(path.GetString());
}

LRESULT CPopupBaseDlg::OnNcHitTest(CPoint point) {
  POINT client = point;
  ScreenToClient(&client);
  // Only the title band drags the window; below it, the skin dialog's own hit test applies.
  if (client.y < m_nTitleHeight) return HTCAPTION;
  return CSkinDialog::OnNcHitTest(point);
}

LRESULT CPopupBaseDlg::OnBtnClick(WPARAM wParam, LPARAM) {
  if (wParam == kCloseId) OnCancel();
  return 0;
}

// The title bitmap goes with the window (the next OnInitDialog loads it again); the title
// image, which callers may set before the window exists, goes with the object.
void CPopupBaseDlg::OnDestroy() {
  ReleaseTitle();
  Default();
}
