#include "skin/SkinDialog.h"

#include "skin/SkinRender.h"

IMPLEMENT_DYNAMIC(CSkinDialog, CWnd)
IMPLEMENT_DYNAMIC(CDlgControlItem, CSkinDialog)

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgControlItem, CSkinDialog)
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CSkinDialog::~CSkinDialog() { ReleaseMemDC(); }

void CSkinDialog::ReleaseMemDC() {
  if (m_hMemDC && m_hOldBitmap) ::SelectObject(m_hMemDC, m_hOldBitmap);
  m_memBitmap.DeleteObject();
  m_memDC.DeleteDC();
  m_hMemDC = nullptr;
  m_hMemBitmap = nullptr;
  m_hOldBitmap = nullptr;
}

void CSkinDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

void CSkinDialog::DrawBackground(CDC*, int, int) {}

BOOL CSkinDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

// A dialog created again (a second DoModal of the same object) starts with a
// fresh memory DC instead of leaking the first.
BOOL CSkinDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ReleaseMemDC();
  CRect rc;
  GetClientRect(&rc);
  CClientDC dc(this);
  m_memDC.CreateCompatibleDC(&dc);
  m_memBitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
  m_hMemDC = m_memDC.m_hDC;
  m_hMemBitmap = static_cast<HBITMAP>(m_memBitmap.m_hObject);
  if (m_hMemDC && m_hMemBitmap) m_hOldBitmap = static_cast<HBITMAP>(::SelectObject(m_hMemDC, m_hMemBitmap));
  return TRUE;
}

void CSkinDialog::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const int cx = rc.Width(), cy = rc.Height();
  BITMAP bm = {};
  if (m_hMemBitmap) ::GetObjectA(m_hMemBitmap, sizeof bm, &bm);
  if (!m_hMemDC) {
    m_memDC.CreateCompatibleDC(&dc);
    m_hMemDC = m_memDC.m_hDC;
  }
  bool whole = false;
  if (bm.bmWidth != cx || bm.bmHeight != cy) {
    if (m_hMemBitmap && m_hOldBitmap) ::SelectObject(m_hMemDC, m_hOldBitmap);
    m_memBitmap.DeleteObject();
    m_hMemBitmap = nullptr;
    if (m_memBitmap.CreateCompatibleBitmap(&dc, cx, cy)) {
      m_hMemBitmap = static_cast<HBITMAP>(m_memBitmap.m_hObject);
      m_hOldBitmap = static_cast<HBITMAP>(::SelectObject(m_hMemDC, m_hMemBitmap));
    }
    whole = true;
  }
  // Only what is to be repainted is drawn (a quote refreshes a strip of a view many times
  // a second); the buffer keeps the rest as last drawn, which the skinned children copy
  // their backgrounds from. A new buffer is drawn whole.
  const RECT part = whole ? RECT(rc) : dc.m_ps.rcPaint;
  ::SaveDC(m_hMemDC);
  ::IntersectClipRect(m_hMemDC, part.left, part.top, part.right, part.bottom);
  SkinRender::FillSolidRect(m_hMemDC, &rc, kGroundFill);
  DrawBackground(CDC::FromHandle(m_hMemDC), cx, cy);
  ::RestoreDC(m_hMemDC, -1);
  ::BitBlt(dc.m_hDC, part.left, part.top, part.right - part.left, part.bottom - part.top, m_hMemDC, part.left,
           part.top, SRCCOPY);
}

LRESULT CSkinDialog::OnNcHitTest(CPoint) { return Default(); }

void CSkinDialog::OnNcLButtonDown(UINT, CPoint) { Default(); }

BOOL CDlgControlItem::ShowAt(const RECT& rc, CWnd* pParent) {
  if (!m_hWnd) {
    AfxSetResourceHandle(AfxGetInstanceHandle());
    if (Create(m_nIDTemplate, pParent))
      SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
  }
  if (m_hWnd) ShowWindow(SW_SHOW);
  return TRUE;
}
