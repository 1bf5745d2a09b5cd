/*
 * Gives the installer's banner pages a shared look and behaviour: OnInitDialog loads the banner
 * and creates the close button, DrawBackground paints the banner, OnSize places the button, and a
 * click on a free spot drags the parent frame.
 */
#include "setup/installer/PopupBaseDlg.h"

#include "setup/installer/InstallerIds.h"
#include "skin/SkinRender.h"

BEGIN_MESSAGE_MAP(CPopupBaseDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_CLOSE_BTN, &CPopupBaseDlg::OnCloseButton)
END_MESSAGE_MAP()

CPopupBaseDlg::~CPopupBaseDlg() { SkinRender::Instance()->ReleaseImage(m_pBanner); }

BOOL CPopupBaseDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_pBanner = SkinRender::Instance()->GetImage("133");
  m_btnClose.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_CLOSE_BTN);
  m_btnClose.SetImages("134", "134", "134", "134");
  m_btnClose.SetDrawStyle(BTN_PUSH);
  m_btnClose.SetParentDC(GetMemDC());
  m_btnClose.m_bTransparent = TRUE;
  return TRUE;
}

void CPopupBaseDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  if (!m_pBanner) return;
  const int w = (cx / 4) * 3;
  // Three quarters of the width, centred, from a tenth to six tenths of the height; cx 400, cy 500
  // gives x 50..350 and y 50..300.
  const RECT rc = {(cx - w) / 2, cy / 10, (cx - w) / 2 + w, cy / 10 + cy / 2};
  m_pBanner->DrawNineGrid(pDC, &rc);
}

void CPopupBaseDlg::PlaceCloseButton(int cx, int cy) {
  if (!m_btnClose.m_hWnd) return;
  // A square of 7.2% of the page height, one button width in from the right edge; cy 500 gives 36
  // px at x = cx - 72, y 10.
  const int a = static_cast<int>(cy * 0.072);
  m_btnClose.MoveWindow(cx - 2 * a, 10, a, a);
}

void CPopupBaseDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceCloseButton(cx, cy);
}

void CPopupBaseDlg::OnCloseButton() { ::PostQuitMessage(0); }

void CPopupBaseDlg::OnLButtonDown(UINT flags, CPoint point) {
  // Posting a caption click to the parent lets the user move the whole frame from any spot no
  // control covers.
  GetParent()->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  CSkinDialog::OnLButtonDown(flags, point);
}

void CPopupBaseDlg::OnDestroy() {
  SkinRender::Instance()->ReleaseImage(m_pBanner);
  CSkinDialog::OnDestroy();
}
