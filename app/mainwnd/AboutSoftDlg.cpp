#include "AboutSoftDlg.h"

#include <cstdio>

#include "AppWinHelpers.h"
#include "DrawText.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CAboutSoftDlg, CDlgControlItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAboutSoftDlg::CAboutSoftDlg(CWnd* parent) : CDlgControlItem(IDD_ABOUT_SOFT, parent) {}

CAboutSoftDlg::~CAboutSoftDlg() { ReleaseSkinImage(m_pLogoImage); }

void CAboutSoftDlg::OnDestroy() {
  ReleaseSkinImage(m_pLogoImage);
  CDlgControlItem::OnDestroy();
}

BOOL CAboutSoftDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  // Drops any logo left from an earlier creation of the page before loading it again.
  ReleaseSkinImage(m_pLogoImage);
  m_pLogoImage = SkinRender::Instance()->GetImage("res\\logoabout.png");
  // The version goes into a fixed 64-byte buffer; snprintf cuts a longer text and always
  // terminates it.
  std::snprintf(m_szVersion, sizeof m_szVersion, "%s", FileVersionText(ModulePath().c_str()).c_str());
  return TRUE;
}

void CAboutSoftDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  HDC dc = pDC->m_hDC;
  const RECT all = {0, 0, cx, cy};
  SkinRender::FillSolidRect(dc, &all, 0xFFFFFF);
  // Items start a fifth of the way down and each advances by a tenth of the height. With cy 400
  // and a 60-px logo, the logo sits at y 80 and the first text line at 80+60+40 = 180.
  int y = cy / 5;
  const int step = cy / 10;
  // Without a loaded logo the text lines start at cy/5 instead.
  if (m_pLogoImage && m_pLogoImage->GetWidth() > 0) {
    m_pLogoImage->Draw(pDC, (cx - m_pLogoImage->GetWidth()) / 2, y);
    y += m_pLogoImage->GetHeight() + step;
  }
  char product[128];
  std::snprintf(product, sizeof product, "Corvane证券(%s)", m_szVersion);
  struct Line {
    const char* text;
    COLORREF color;
  } const lines[4] = {
      {product, g_theme.m_clrBlack},
      {"www.corvane.com", 0xCD7120},
      {"Copyright (C) 2015-2026 Corvane证券", g_theme.m_clrBlack},
      {"保留所有权利", g_theme.m_clrBlack},
  };
  HFONT font = static_cast<HFONT>(g_theme.m_fontMedium.m_hObject);
  for (const Line& line : lines) {
    DrawTextIn(dc, line.text, RECT{0, y, cx, cy}, DT_CENTER | DT_SINGLELINE, font, line.color);
    y += step;
  }
}

BEGIN_MESSAGE_MAP(CAboutDlg, CSkinDialog)
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CSkinDialog(IDD_ABOUTBOX) {}
