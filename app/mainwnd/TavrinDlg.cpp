#include "TavrinDlg.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "AboutSoftDlg.h"
#include "DrawText.h"
#include "IniConfig.h"
#include "MainLayout.h"
#include "NQR_ASK_STOCK_DETAIL.pb.h"
#include "SetBaseDlg.h"
#include "StatusTexts.h"
#include "MainMessages.h"
#include "UserStore.h"
#include "app/resource.h"
#include "mainwnd_ids.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"
#include "views/chart/TaggedAsk.h"

BEGIN_MESSAGE_MAP(CTavrinDlg, CSkinDialog)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
  ON_WM_GETMINMAXINFO()
  ON_WM_NCHITTEST()
  ON_WM_NCCALCSIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(UM_BUTTON_CLICK, &CTavrinDlg::OnBtnClick)
  ON_MESSAGE(um::UM_SELECT_PAGE, &CTavrinDlg::OnSelectPage)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CTavrinDlg::OnDataArrived)
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kBorderColor = 0xF8DDC8;
constexpr const char* kSpy = "USSPY";
constexpr const char* kQqq = "USQQQ";

HFONT Font(CFont& font) { return static_cast<HFONT>(font.m_hObject); }
bool Loaded(const SkinImage* image) { return image && image->GetWidth() > 0; }

void Place(CWnd& wnd, const LayoutBox& b) {
  if (wnd.m_hWnd) wnd.SetWindowPos(nullptr, b.x, b.y, b.cx, b.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

struct TabDef {
  UINT id;
  const char* text;
  const char* normal;
  const char* pressed;
};
const TabDef kTabs[6] = {
    {IDC_TAB_TRADE, "交易管理", "res\\tab\\vectab_trade_normal.png", "res\\tab\\vectab_trade_press.png"},
    {IDC_TAB_ACCOUNT, "账户管理", "res\\tab\\vectab_account_normal.png", "res\\tab\\vectab_account_press.png"},
    {IDC_TAB_RISK, "风控管理", "res\\tab\\vectab_fxcontrol_normal.png", "res\\tab\\vectab_fxcontrol_press.png"},
    {IDC_TAB_FINANCE, "财务管理", "res\\tab\\vectab_finance_normal.png", "res\\tab\\vectab_finance_press.png"},
    {IDC_TAB_TD, "通道管理", "res\\tab\\vectab_td_normal.png", "res\\tab\\vectab_td_press.png"},
    {IDC_TAB_BASIC, "基本管理", "res\\tab\\vectab_basicset_normal.png", "res\\tab\\vectab_basicset_press.png"},
};
}  // namespace

CTavrinDlg::CTavrinDlg(CWnd* parent)
    : CSkinDialog(IDD_TAVRIN_DIALOG, parent),
      m_hIcon(::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      m_nTitleHeight(kDefaultTitleHeight) {}

CTavrinDlg::~CTavrinDlg() {
  m_askOwner.Revoke();
  g_ClientAsk.SetConnectStateCallback(ConnectStateCallback());
  ReleaseImages();
  if (m_hTitleBitmap) ::DeleteObject(m_hTitleBitmap);
}

void CTavrinDlg::ReleaseImages() {
  for (SkinImage** image : {&m_pLogoImage, &m_pPointerImage, &m_pTimeImage, &m_pConnectedImage, &m_pConnectingImage,
                            &m_pDisconnectImage, &m_pUpImage, &m_pDownImage})
    ReleaseSkinImage(*image);
}

BOOL CTavrinDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_nLinkState = kLinkStateUnknown;

  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
    char about[128] = {};
    if (::LoadStringA(AfxGetInstanceHandle(), IDS_ABOUTBOX, about, sizeof about) > 0 && about[0]) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  ReleaseImages();
  SkinRender* render = SkinRender::Instance();
  m_pPointerImage = render->GetImage("res\\zhizhen.png");
  m_pTimeImage = render->GetImage("res\\time.png");
  m_pConnectedImage = render->GetImage("res\\connected.png");
  m_pConnectingImage = render->GetImage("res\\connecting.png");
  m_pDisconnectImage = render->GetImage("res\\disconnect.png");
  m_pUpImage = render->GetImage("res\\trade\\up.png");
  m_pDownImage = render->GetImage("res\\trade\\down.png");
  if (m_hTitleBitmap) ::DeleteObject(m_hTitleBitmap);
  m_hTitleBitmap = static_cast<HBITMAP>(
      ::LoadImageA(nullptr, "res\\title_back.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  m_bmTitle = BITMAP{};
  // Without the picture the bands keep the picture's usual height.
  if (m_hTitleBitmap && ::GetObjectA(m_hTitleBitmap, sizeof m_bmTitle, &m_bmTitle) && m_bmTitle.bmHeight > 0)
    m_nTitleHeight = m_bmTitle.bmHeight;
  else
    m_nTitleHeight = kDefaultTitleHeight;
  m_pLogoImage = render->GetImage("res\\logo.png");

  struct Caption {
    CSkinButton* button;
    UINT id;
    const char* normal;
    const char* pressed;
  } const captions[4] = {
      {&m_btnClose, IDC_CAPTION_CLOSE, "Res\\Button\\sy_close_normal.png", "Res\\Button\\sy_close_press.png"},
      {&m_btnMin, IDC_CAPTION_MIN, "Res\\Button\\btn_mini_normal.png", "Res\\Button\\btn_mini_press.png"},
      {&m_btnMax, IDC_CAPTION_MAX, "Res\\Button\\btn_max_normal.png", "Res\\Button\\btn_max_press.png"},
      {&m_btnSet, IDC_CAPTION_SET, "Res\\Button\\set.png", "Res\\Button\\set.png"},
  };
  for (const Caption& c : captions) {
    c.button->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, c.id);
    c.button->SetImages(c.normal, c.normal, c.pressed, c.normal);
    c.button->SetDrawStyle(BTN_PUSH);
    c.button->SetParentDC(GetMemDC());
  }
  m_btnSet.SetFont(Font(g_theme.m_fontNormal));
  m_btnSet.SetFont(&g_theme.m_fontNormal);

  m_wndVerTab.Create(IDD_VERTAB, this);
  for (int i = 0; i < 6; ++i)
    m_wndVerTab.AddTab(i, kTabs[i].id, kTabs[i].text, kTabs[i].normal, kTabs[i].pressed);

  m_vecPages = {&m_dlgTrade, &m_dlgAccount, &m_dlgRisk, &m_dlgFinance, &m_dlgTd, &m_dlgBasic};
  ShowPage(0);
  ShowWindow(SW_SHOWMAXIMIZED);
  CRect rc;
  GetClientRect(&rc);
  LayoutChildren(rc.Width(), rc.Height());

  m_mapIndexQuote.clear();
  m_mapIndexQuote[StockCode(kSpy)] = QuoteSnapshot();
  m_mapIndexQuote[StockCode(kQqq)] = QuoteSnapshot();

  ArmClock();
  SetTimer(kIndexTimer, 3000, nullptr);
  SetTimer(kTickerTimer, 100, nullptr);

  std::shared_ptr<AskOwner::State> token = m_askOwner.Token();
  g_ClientAsk.SetConnectStateCallback([this, token](int state) {
    if (!token->Enter()) return;
    OnConnectState(state);
    token->Leave();
  });
  // The link may have dropped since the login: start from its state now, unless a change
  // reported since the callback went in is already newer.
  int unknown = kLinkStateUnknown;
  m_nLinkState.compare_exchange_strong(unknown, g_ClientAsk.IsLinkUp() ? 1 : 3);
  return TRUE;
}

// Replies and link-state changes that come after the window is gone touch nothing.
void CTavrinDlg::OnDestroy() {
  m_askOwner.Revoke();
  g_ClientAsk.SetConnectStateCallback(ConnectStateCallback());
  KillTimer(kClockTimer);
  KillTimer(kIndexTimer);
  KillTimer(kTickerTimer);
  CSkinDialog::OnDestroy();
}

void CTavrinDlg::LayoutChildren(int cx, int cy) {
  const MainLayout l = LayoutMainWindow(cx, cy, m_nTitleHeight);
  if (m_btnMin.m_hWnd) {
    Place(m_btnClose, l.close);
    Place(m_btnMax, l.max);
    Place(m_btnMin, l.min);
    Place(m_btnSet, l.set);
    Place(m_wndVerTab, l.verTab);
  }
  for (CDlgControlItem* page : m_vecPages)
    if (page->m_hWnd) Place(*page, l.page);
}

void CTavrinDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  if (type == SIZE_MAXIMIZED || type == SIZE_RESTORED) PaintBorder();
  LayoutChildren(cx, cy);
  const RECT title = {0, 0, cx, m_nTitleHeight};
  const RECT bottom = {0, cy - m_nTitleHeight, cx, cy};
  InvalidateRect(&title, FALSE);
  InvalidateRect(&bottom, FALSE);
  // Every child again, after its parent: skinned controls copy their ground from their
  // parent's memory picture, and one drawn before its parent took the new size stayed
  // blank until the pointer passed over it.
  if (type != SIZE_MINIMIZED) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Only what is invalid is drawn again: the ticker and the clock invalidate some ten
// thousand pixels of the strip ten times a second, of the maximised window's million and
// more. The rest of the memory DC still holds the last paint, which the children copy
// their ground from.
void CTavrinDlg::OnPaint() {
  CRect rc;
  GetClientRect(&rc);
  BITMAP bm = {};
  if (m_hMemBitmap) ::GetObjectA(m_hMemBitmap, sizeof bm, &bm);
  if (!m_hMemDC || bm.bmWidth != rc.Width() || bm.bmHeight != rc.Height()) {
    CSkinDialog::OnPaint();  // a new size: a new memory bitmap, drawn whole
    return;
  }
  CPaintDC dc(this);
  const RECT dirty = dc.m_ps.rcPaint;
  if (::IsRectEmpty(&dirty)) return;
  const int saved = ::SaveDC(m_hMemDC);
  ::IntersectClipRect(m_hMemDC, dirty.left, dirty.top, dirty.right, dirty.bottom);
  SkinRender::FillSolidRect(m_hMemDC, &dirty, kGroundFill);
  DrawBackground(CDC::FromHandle(m_hMemDC), rc.Width(), rc.Height());
  ::RestoreDC(m_hMemDC, saved);
  ::BitBlt(dc.m_hDC, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, m_hMemDC, dirty.left,
           dirty.top, SRCCOPY);
}

void CTavrinDlg::ShowPage(std::uint16_t index) {
  const std::size_t count = m_vecPages.size();
  if (index == m_nCurPage) {
    if (m_nCurPage < count && m_vecPages[m_nCurPage]->m_hWnd) m_vecPages[m_nCurPage]->SetFocus();
    return;
  }
  if (index >= count) return;
  CDlgControlItem* previous = m_nCurPage < count ? m_vecPages[m_nCurPage] : nullptr;
  m_nCurPage = index;
  CRect rc;
  GetClientRect(&rc);
  rc.left += kVerTabWidth;
  rc.top += m_nTitleHeight;
  rc.bottom -= m_nTitleHeight;
  CDlgControlItem* page = m_vecPages[index];
  page->ShowAt(rc, this);
  if (page->m_hWnd) page->SetFocus();
  if (previous && previous != page && previous->m_hWnd) previous->ShowWindow(SW_HIDE);
}

LRESULT CTavrinDlg::OnBtnClick(WPARAM id, LPARAM) {
  switch (id) {
    case IDC_CAPTION_CLOSE:
      // Ending the modal loop lets start-up unwind: the windows are destroyed and their
      // reply tokens revoked before the request layer stops, as after the login's 退出.
      if (g_IniConfig.GetExitMode() != 0)
        OnCancel();
      else
        ShowWindow(SW_MINIMIZE);
      break;
    case IDC_CAPTION_MAX:
      ShowWindow(::IsZoomed(m_hWnd) ? SW_RESTORE : SW_MAXIMIZE);
      break;
    case IDC_CAPTION_MIN:
      ShowWindow(SW_MINIMIZE);
      break;
    case IDC_CAPTION_SET: {
      CSetBaseDlg dlg;
      dlg.DoModal();
      break;
    }
    default:
      break;
  }
  return 0;
}

LRESULT CTavrinDlg::OnSelectPage(WPARAM index, LPARAM) {
  ShowPage(static_cast<std::uint16_t>(index));
  return 0;
}

LRESULT CTavrinDlg::OnDataArrived(WPARAM askType, LPARAM) {
  WriteGuard guard(&m_lock);
  if (askType == static_cast<WPARAM>(kStockDetailAsk)) InvalidateRect(&m_rcStatus, FALSE);
  return 0;
}

// The clock's timer is set anew at each tick, to fall just after the next second begins.
void CTavrinDlg::ArmClock() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  SetTimer(kClockTimer, static_cast<UINT>(ClockTickDelayMs(static_cast<int>(ticks / 10000 % 1000))), nullptr);
}

void CTavrinDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case kClockTimer:
      InvalidateRect(&m_rcStatus, FALSE);
      ArmClock();
      break;
    case kIndexTimer:
      AskIndexQuotes();
      SetTimer(kIndexTimer, 10000, nullptr);
      break;
    case kTickerTimer: {
      const TickerStep step = AdvanceTicker(m_nTickerOffset, m_nTitleHeight);
      m_nTickerOffset = step.offset;
      SetTimer(kTickerTimer, step.delayMs, nullptr);
      InvalidateRect(::IsRectEmpty(&m_rcTicker) ? &m_rcStatus : &m_rcTicker, FALSE);
      break;
    }
    default:
      CSkinDialog::OnTimer(id);
  }
}

void CTavrinDlg::AskIndexQuotes() {
  const std::int64_t now = static_cast<std::int64_t>(::GetTickCount64());
  if (!m_indexRefresh.Due(g_ClientAsk.IsLinkUp(), now)) return;
  std::vector<StockCode> codes;
  for (const auto& entry : m_mapIndexQuote) codes.push_back(entry.first);
  if (codes.empty()) return;
  const std::uint32_t tag = m_indexRefresh.Asked(now);
  if (!g_ClientAsk.ReqStockDetail(BindTagged(m_askOwner, this, &CTavrinDlg::OnStockDetail, tag), codes))
    m_indexRefresh.Answered(tag);
}

void CTavrinDlg::OnConnectState(int state) {
  m_nLinkState = state;
  // The trade page asks again for what it shows once the link is back.
  HWND trade = m_dlgTrade.m_hWnd;
  if (state == 1 && trade && ::IsWindowVisible(trade)) ::PostMessageA(trade, um::UM_RECONNECTED, 0, 0);
}

bool CTavrinDlg::OnStockDetail(const std::uint32_t& tag, const MsgBody&, const std::string& payload,
                               const std::int64_t& askType, const std::int64_t& result) {
  if (askType != kStockDetailAsk || !m_indexRefresh.Answered(tag)) return true;
  ZQ::ZQ_NQR_ASK_STOCK_DETAIL_RES reply;
  if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return true;
  {
    WriteGuard guard(&m_lock);
    for (const auto& item : reply.m_stockdetailay()) {
      auto it = m_mapIndexQuote.find(StockCode(item.m_stockid()));
      if (it == m_mapIndexQuote.end()) continue;
      it->second.lastPrice = FinitePrice(item.m_close());
      it->second.prevClose = FinitePrice(item.m_lastclose());
    }
  }
  ::PostMessageA(m_hWnd, um::UM_DATA_ARRIVED, static_cast<WPARAM>(kStockDetailAsk), 0);
  return true;
}

void CTavrinDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
    return;
  }
  // A bare Alt (a key menu with no key) would put this captionless window into its system
  // menu's mode with nothing on screen: the keys would go nowhere and every result box
  // would wait until the next Alt. Alt+Space still opens the system menu.
  if ((id & 0xFFF0) == SC_KEYMENU && lParam == 0) return;
  Default();
}

void CTavrinDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize.x = kMinTrackWidth;
  info->ptMinTrackSize.y = kMinTrackHeight;
}

LRESULT CTavrinDlg::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  CRect rc;
  GetClientRect(&rc);
  const RECT band = {3, 3, rc.Width() - 3, m_nTitleHeight - 3};
  if (::PtInRect(&band, client)) return HTCAPTION;
  return CSkinDialog::OnNcHitTest(point);
}

void CTavrinDlg::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  if (!calcValidRects) {
    Default();
    return;
  }
  if (::IsZoomed(m_hWnd)) {
    // The frame of a maximised window lies beyond the screen's edges; only the system
    // caption is taken back into the client area.
    m_nBorder = 0;
    Default();
    if (GetStyle() & WS_CAPTION) params->rgrc[0].top -= ::GetSystemMetrics(SM_CYCAPTION);
    return;
  }
  m_nBorder = 2;
  RECT& rc = params->rgrc[0];
  rc.left += 2;
  rc.top += 2;
  rc.right -= 2;
  rc.bottom -= 2;
}

void CTavrinDlg::PaintBorder() {
  if (!m_hWnd || m_nBorder <= 0) return;
  RECT wr;
  ::GetWindowRect(m_hWnd, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top, b = m_nBorder;
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  const RECT strips[4] = {{0, 0, b, h}, {0, 0, w, b}, {w - b, 0, w, h}, {0, h - b, w, h}};
  for (const RECT& s : strips) SkinRender::FillSolidRect(dc, &s, kBorderColor);
  ::ReleaseDC(m_hWnd, dc);
}

LRESULT CTavrinDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case 0xAE:  // undocumented caption drawing
    case 0xAF:
      PaintBorder();
      return 0;
    case WM_ENTERMENULOOP:
      if (++m_nMenuLoops == 0) ++m_nMenuLoops;  // 0 stands for none
      m_nMenuLoop = m_nMenuLoops;
      break;
    case WM_EXITMENULOOP: {
      m_nMenuLoop = 0;
      // Wine draws the system menu's mark (the icon) over the title band's corner while the
      // loop runs and leaves it there at the end: the band is drawn again over it.
      RECT rc;
      ::GetClientRect(m_hWnd, &rc);
      const RECT title = {-m_nBorder, -m_nBorder, rc.right, m_nTitleHeight};
      ::RedrawWindow(m_hWnd, &title, nullptr, RDW_INVALIDATE | RDW_FRAME);
      break;
    }
    case WM_INITMENUPOPUP:
      if (HIWORD(lParam) != 0 || IsSystemMenu(wParam)) m_bSystemMenuShown = true;
      break;
    case WM_UNINITMENUPOPUP:
      PaintBorder();
      if ((HIWORD(lParam) & MF_SYSMENU) != 0 || IsSystemMenu(wParam)) {
        m_bSystemMenuShown = false;
        // Told while the loop still runs, whether an entry was chosen or not: what the
        // loop does next shows which.
        if (m_nMenuLoop) ::PostMessageA(m_hWnd, kSystemMenuClosed, m_nMenuLoop, 0);
      }
      break;
    case kSystemMenuClosed:
      OnSystemMenuClosed(static_cast<unsigned>(wParam));
      return 0;
    default:
      break;
  }
  const LRESULT result = CSkinDialog::WindowProc(message, wParam, lParam);
  if (message == WM_NCPAINT || message == WM_NCACTIVATE || message == WM_ACTIVATE) PaintBorder();
  return result;
}

// Windows flags the system menu in lParam both when it opens and when it closes; Wine
// only when it opens. Its handle tells it in both.
bool CTavrinDlg::IsSystemMenu(WPARAM menu) const {
  return reinterpret_cast<HMENU>(menu) == ::GetSystemMenu(m_hWnd, FALSE);
}

// Escape closes the system menu's popup but leaves this captionless window in its menu
// mode at the level above, with nothing but a mark at its top-left: the keys would go
// to the menu and every result box would wait for a second Escape or a click. The loop
// the popup closed in still running, with the popup not shown again, means that nothing
// was chosen (a chosen entry or a click elsewhere ends the loop), so it is ended here; a
// posted WM_CANCELMODE ends it both where the loop looks for one and where the default
// handling does.
void CTavrinDlg::OnSystemMenuClosed(unsigned loop) {
  if (loop != 0 && loop == m_nMenuLoop && !m_bSystemMenuShown) ::PostMessageA(m_hWnd, WM_CANCELMODE, 0, 0);
}

LRESULT CTavrinDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE:
    case WM_NOTIFY:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      PaintBorder();
      return 1;
    default:
      return CSkinDialog::DefWindowProc(message, wParam, lParam);
  }
}

void CTavrinDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  HDC dc = pDC->m_hDC;
  const int t = m_nTitleHeight;
  // Title and status bands: the title picture's first column across the whole width.
  if (m_hTitleBitmap) {
    HDC src = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(src, m_hTitleBitmap);
    const int h = std::min<int>(t, m_bmTitle.bmHeight);
    ::StretchBlt(dc, 0, 0, cx, h, src, 0, 0, 1, h, SRCCOPY);
    ::StretchBlt(dc, 0, cy - t - 1, cx, h, src, 0, 0, 1, h, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
  } else {
    const RECT top = {0, 0, cx, t}, bottom = {0, cy - t - 1, cx, cy};
    SkinRender::FillSolidRect(dc, &top, kBorderColor);
    SkinRender::FillSolidRect(dc, &bottom, kBorderColor);
  }
  int logoWidth = 0;
  if (Loaded(m_pLogoImage)) {
    m_pLogoImage->Draw(pDC, 20, (t - m_pLogoImage->GetHeight()) / 2);
    logoWidth = m_pLogoImage->GetWidth();
  }
  const std::string title = std::string("NQR管理端-") + g_UserStore.GetLoginUser().UserName();
  DrawTextIn(dc, title, RECT{logoWidth + 30, 0, cx, t}, DT_VCENTER | DT_SINGLELINE, Font(g_theme.m_fontBold),
             0x000000);

  m_rcStatus = RECT{kVerTabWidth, cy - t, cx, cy};
  const RECT& st = m_rcStatus;
  auto drawImageEndingAt = [&](SkinImage* image, int& x) {
    if (!Loaded(image)) return;
    x -= image->GetWidth();
    image->Draw(pDC, x, st.top + (t - image->GetHeight()) / 2);
  };
  HFONT normal = Font(g_theme.m_fontNormal);
  const LinkStateView link = LinkStateLook(m_nLinkState.load());
  SkinImage* linkImage = link.image == LinkImage::Connected    ? m_pConnectedImage
                         : link.image == LinkImage::Connecting ? m_pConnectingImage
                                                               : m_pDisconnectImage;
  int x = st.right - 20 - TextWidth(dc, link.text, normal);
  DrawTextIn(dc, link.text, RECT{x, st.top, st.right, st.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE, normal,
             link.color);
  x -= 5;
  drawImageEndingAt(linkImage, x);

  x -= 50;
  const std::string clock = NewYorkClockText(static_cast<std::int64_t>(std::time(nullptr)));
  x -= TextWidth(dc, clock, normal);
  DrawTextIn(dc, clock, RECT{x, st.top, st.right, st.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE, normal, 0xCD7120);
  x -= 10;
  drawImageEndingAt(m_pTimeImage, x);

  x -= 20;
  const RECT ticker = {x - kTickerWidth, cy - t, x, cy - 2};
  m_rcTicker = ticker;
  x -= kTickerWidth;
  x -= 5;
  drawImageEndingAt(m_pPointerImage, x);
  DrawTicker(pDC, ticker);
}

void CTavrinDlg::DrawTicker(CDC* pDC, const RECT& rc) {
  const int t = m_nTitleHeight;
  HDC dc = pDC->m_hDC;
  HDC mem = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, kTickerWidth, 2 * t);
  if (!mem || !bitmap) {
    if (bitmap) ::DeleteObject(bitmap);
    if (mem) ::DeleteDC(mem);
    return;
  }
  HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
  const RECT all = {0, 0, kTickerWidth, 2 * t};
  SkinRender::FillSolidRect(mem, &all, kBorderColor);
  CDC* memDC = CDC::FromHandle(mem);
  HFONT normal = Font(g_theme.m_fontNormal);
  const char* codes[2] = {kSpy, kQqq};
  for (int i = 0; i < 2; ++i) {
    QuoteSnapshot quote;
    {
      ReadGuard guard(&m_lock);
      auto it = m_mapIndexQuote.find(StockCode(codes[i]));
      if (it != m_mapIndexQuote.end()) quote = it->second;
    }
    const TickerLine line = MakeTickerLine(codes[i], quote.lastPrice, quote.prevClose);
    const int top = i * t, bottom = top + t;
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    int x = 0;
    DrawTextIn(mem, line.label, RECT{x, top, kTickerWidth, bottom}, format, normal, 0xCD7120);
    x += TextWidth(mem, line.label, normal);
    DrawTextIn(mem, line.price, RECT{x, top, kTickerWidth, bottom}, format, normal, line.color);
    x += TextWidth(mem, line.price, normal) + 5;
    SkinImage* arrow = line.direction > 0 ? m_pUpImage : line.direction < 0 ? m_pDownImage : nullptr;
    if (Loaded(arrow)) {
      arrow->Draw(memDC, x, top + (t - arrow->GetHeight()) / 2);
      x += arrow->GetWidth() + 10;
    }
    DrawTextIn(mem, line.change, RECT{x, top, kTickerWidth, bottom}, format, normal, line.color);
    x += TextWidth(mem, line.change, normal) + 10;
    DrawTextIn(mem, line.percent, RECT{x, top, kTickerWidth, bottom}, format, normal, line.color);
  }
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  const int offset = m_nTickerOffset;
  ::BitBlt(dc, rc.left, rc.top, w, std::min(h, 2 * t - offset), mem, 0, offset, SRCCOPY);
  if (offset > t) ::BitBlt(dc, rc.left, rc.top + 2 * t - offset, w, h - (2 * t - offset), mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
}
