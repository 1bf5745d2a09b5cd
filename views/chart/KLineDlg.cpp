#include "views/chart/KLineDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "NQR_ASK_STOCK_CJMX.pb.h"
#include "JpjlDlg.h"
#include "PriceColor.h"
#include "WatchChange.h"
#include "app/NetworkFailureBox.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"
#include "views/chart/ChartScale.h"
#include "views/chart/QuoteHeader.h"
#include "views/chart/TaggedAsk.h"
#include "views/chart/ViewMessages.h"

IMPLEMENT_DYNAMIC(CKLineDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CKLineDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_NOTIFY(TCN_SELCHANGE, IDC_KLINE_PERIOD_TABS, &CKLineDlg::OnTabChange)
  ON_NOTIFY(NM_CLICK, IDC_KLINE_PERIOD_TABS, &CKLineDlg::OnTabClick)
  ON_NOTIFY(LVN_GETDISPINFOA, IDC_KLINE_TICK_LIST, &CKLineDlg::OnTickListText)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CKLineDlg::OnDataArrived)
  ON_MESSAGE(UM_BUTTON_CLICK, &CKLineDlg::OnBtnClick)
  ON_MESSAGE(um::UM_QUOTE_UPDATED, &CKLineDlg::OnQuoteUpdated)
END_MESSAGE_MAP()

namespace {

constexpr int kAskStockCjmx = 1010006;
constexpr int kAskUpdateSelfStock = 1060029;
constexpr COLORREF kLineColor = 0x373737;
const char* const kPeriodTabs[7] = {"分时", "1分钟", "5分钟", "30分钟", "日K", "周K", "月K"};

void Text(CDC* dc, const char* text, CRect rc, UINT format) {
  dc->DrawText(text, -1, &rc, format | DT_SINGLELINE | DT_NOPREFIX);
}

int TextWidth(CDC* dc, const char* text) { return dc->GetTextExtent(text, static_cast<int>(std::strlen(text))).cx; }

// Keeps a float field of a trade finite, so that a corrupt record cannot reach the list as inf.
float Finite(double v) { return (v > -3e38 && v < 3e38) ? static_cast<float>(v) : 0.0f; }

}  // namespace

CKLineDlg::CKLineDlg(CWnd* pParent) : CSkinDialog(IDD, pParent), m_chart(this) {}

CKLineDlg::~CKLineDlg() {
  m_askOwner.Revoke();
  // While this view and its chart are whole, so that their destroy handlers run and take
  // them off the quote book (the base class's destructor would destroy the window too late).
  DestroyWindow();
  SkinRender::Instance()->ReleaseImage(m_pUpImage);
  SkinRender::Instance()->ReleaseImage(m_pDownImage);
}

void CKLineDlg::OnDestroy() {
  m_askOwner.Revoke();
  g_ClientAsk.UnregisterQuoteWnd(m_hWnd);
  CSkinDialog::OnDestroy();
}

void CKLineDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KLINE_TICK_LIST, m_listTicks);
  DDX_Control(pDX, IDC_KLINE_PERIOD_TABS, m_tabPeriod);
  DDX_Control(pDX, IDC_KLINE_WATCH, m_btnWatch);
  DDX_Control(pDX, IDC_KLINE_TRADE, m_btnTrade);
}

BOOL CKLineDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SkinRender* render = SkinRender::Instance();
  m_pUpImage = render->GetImage("res\\trade\\up.png");
  m_pDownImage = render->GetImage("res\\trade\\down.png");
  m_chart.Create(CDayLineDlg::IDD, this);
  m_chart.ShowWindow(SW_SHOW);

  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  m_nHeaderHeight = m_nTabHeight = quote_header::BarHeight(work.bottom - work.top);

  for (CSkinButton* button : {&m_btnWatch, &m_btnTrade}) {
    const char* image = "Res\\Button\\switch_normal.png";
    button->SetImages(image, image, image, image);
    button->SetDrawStyle(BTN_PUSH);
    button->SetParentDC(m_hMemDC);
    button->SetFont(static_cast<HFONT>(g_theme.m_fontNormal.m_hObject));
  }
  m_btnTrade.ShowWindow(SW_HIDE);

  m_listTicks.InsertColumn(0, "时间", LVCFMT_LEFT, 60);
  m_listTicks.InsertColumn(1, "价格", LVCFMT_CENTER, 60);
  m_listTicks.InsertColumn(2, "股数", LVCFMT_CENTER, 70);
  m_listTicks.SetItemHeight(30);
  m_listTicks.SetFont(static_cast<HFONT>(g_theme.m_fontSmall.m_hObject));
  m_listTicks.SetGridColor(kLineColor);
  m_listTicks.SetAnimImages("res\\aminate_up.png", "res\\aminate_down.png", 100);

  for (int i = 0; i < 7; ++i) m_tabPeriod.InsertItem(i, kPeriodTabs[i]);
  m_tabPeriod.SetItemSize(CSize(80, m_nTabHeight));
  m_tabPeriod.SetBackColors(0x000000, 0x373534);
  m_tabPeriod.SetTabColors(0x000000, 0x3191E4);
  m_tabPeriod.SetTextColors(0xFFFFFF, 0x000000);

  g_ClientAsk.RegisterQuoteWnd(m_hWnd);
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

void CKLineDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  if (!m_chart.m_hWnd || !m_listTicks.m_hWnd) return;
  const quote_header::Layout l = quote_header::LayoutFor(cx, cy, m_nHeaderHeight, m_nTabHeight);
  const auto place = [](CWnd& wnd, const ChartRect& r) {
    ::MoveWindow(wnd.m_hWnd, r.left, r.top, r.Width(), r.Height(), TRUE);
  };
  place(m_btnTrade, l.tradeButton);
  place(m_btnWatch, l.watchButton);
  place(m_tabPeriod, l.tabs);
  place(m_listTicks, l.list);
  place(m_chart, l.chart);
  Invalidate(FALSE);
}

void CKLineDlg::SetStock(StockCode code) {
  m_quote = QuoteSnapshot();
  {
    // Held across the send, so that the reply cannot be weighed before the view knows
    // whether the channel took the request.
    WriteGuard guard(&m_lock);
    m_stockCode = code;
    const ReplyTag tag{code, m_nLoad + 1};
    if (g_ClientAsk.ReqStockCjmx(BindTagged(m_askOwner, this, &CKLineDlg::OnTickDetailResponse, tag), code)) {
      m_nLoad = tag.load;
      m_unanswered[code] = tag.load;
      m_nWanted = tag.load;
    } else {
      // Refused as a repeat of this code's request still in flight: its reply is the answer.
      const auto pending = m_unanswered.find(code);
      m_nWanted = pending != m_unanswered.end() ? pending->second : 0;
    }
  }
  m_chart.SetStock(code);
  UpdateWatchButton();
  char line[128];
  std::snprintf(line, sizeof line, "现有股票%s  请求成交明细****************\n", code.Ticker().c_str());
  ::OutputDebugStringA(line);
  if (m_hWnd) Invalidate(FALSE);
}

void CKLineDlg::SetWatchList(StockQuoteMap watchList) {
  m_watchList = std::move(watchList);
  UpdateWatchButton();
}

void CKLineDlg::UpdateWatchButton() {
  if (!m_btnWatch.m_hWnd) return;
  m_btnWatch.SetWindowText(m_watchList.count(m_stockCode) ? "删自选" : "加自选");
  m_btnWatch.Invalidate();
}

void CKLineDlg::ShowTradeButton(int hide) {
  if (m_btnTrade.m_hWnd) m_btnTrade.ShowWindow(hide ? SW_HIDE : SW_SHOW);
}

bool CKLineDlg::OnTickDetailResponse(const ReplyTag& tag, const MsgBody&, const std::string& payload,
                                     const std::int64_t& askType, const std::int64_t& result) {
  if (askType == kAskStockCjmx) {
    ZQ::ZQ_NQR_ASK_STOCK_CJMX_RES reply;
    const bool usable = ReadReply(payload, result, &reply) && reply.m_errcode() == 0;
    std::vector<TradeTick> ticks;
    if (usable) {
      ticks.reserve(static_cast<std::size_t>(reply.m_stockdetailay_size()));
      for (const auto& r : reply.m_stockdetailay()) {
        ticks.push_back(TradeTick{r.m_time(), Finite(r.m_newprice()), Finite(r.m_volume()), Finite(r.m_buyprice1()),
                                  Finite(r.m_sellprice1())});
      }
    }
    bool taken = false;
    {
      WriteGuard guard(&m_lock);
      const auto pending = m_unanswered.find(tag.code);
      if (pending != m_unanswered.end() && pending->second == tag.load) m_unanswered.erase(pending);
      // Only the reply the view waits for reaches the list: not one for a stock no longer
      // shown, nor one asked for before the stock was shown again.
      taken = usable && tag.load == m_nWanted;
      if (taken) m_ticks.Replace(ticks);
    }
    if (!taken) return true;
    char line[128];
    std::snprintf(line, sizeof line, "现有股票%s  返回成交明细****************\n", tag.code.Ticker().c_str());
    ::OutputDebugStringA(line);
    PostMessage(um::UM_DATA_ARRIVED, kAskStockCjmx);
  }
  return true;
}

bool CKLineDlg::OnWatchChangeResponse(const int& account, const MsgBody&, const std::string& payload,
                                      const std::int64_t& askType, const std::int64_t& result) {
  if (askType != kAskUpdateSelfStock || account != m_nUserId.load()) return true;
  const WatchChangeEffect effect = WatchChangeEffectOf(payload, result);
  if (effect == kWatchChangeNone) return true;
  if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageA(parent, um::UM_DATA_ARRIVED, kAskUpdateSelfStock, effect);
  return true;
}

LRESULT CKLineDlg::OnDataArrived(WPARAM wParam, LPARAM) {
  if (wParam != kAskStockCjmx) return 0;
  ReadGuard guard(&m_lock);
  m_listTicks.DeleteAllRows();
  m_shownTicks.clear();
  FillTickList();
  return 0;
}

void CKLineDlg::FillTickList() {
  // The rows hold no text of their own: the list asks for it (LVN_GETDISPINFO) when it
  // draws, from a copy of the trades owned by this thread. A new trade on top then costs a
  // repaint, not a rewrite of every row below (under Wine tens of milliseconds a refill).
  const std::deque<TradeTick>& ticks = m_ticks.Ticks();
  if (m_shownTicks.size() > ticks.size())
    std::copy(ticks.begin(), ticks.end(), m_shownTicks.begin());  // rows past the trades stay as they are
  else
    m_shownTicks.assign(ticks.begin(), ticks.end());
  const int count = static_cast<int>(ticks.size());
  const int rows = m_listTicks.GetItemCount();
  if (count > rows) {
    m_listTicks.SetRedraw(FALSE);
    for (int row = rows; row < count; ++row) {
      m_listTicks.InsertRow(row, LPSTR_TEXTCALLBACKA, 0);
      m_listTicks.SetItemText(row, 1, LPSTR_TEXTCALLBACKA);
      m_listTicks.SetItemText(row, 2, LPSTR_TEXTCALLBACKA);
    }
    m_listTicks.SetRedraw(TRUE);
  }
  for (int row = 0; row < count; ++row) {
    const COLORREF color = IsDownTick(ticks[static_cast<std::size_t>(row)]) ? g_theme.m_clrDown : g_theme.m_clrUp;
    for (int column = 0; column < 3; ++column) m_listTicks.m_cellColors[StockCellKey(row, column)] = color;
  }
  // While rows slide, the list redraws itself at every slide step (a tenth of a second);
  // a repaint per batch of trades on top of that would only take the UI thread's time.
  if (!m_listTicks.m_bTimerRunning) m_listTicks.Invalidate(FALSE);
}

void CKLineDlg::OnTickListText(NMHDR* nmhdr, LRESULT* result) {
  LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(nmhdr)->item;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const std::string text = item.iItem >= 0 && static_cast<std::size_t>(item.iItem) < m_shownTicks.size()
                                 ? TickCellText(m_shownTicks[static_cast<std::size_t>(item.iItem)], item.iSubItem)
                                 : std::string();
    ::lstrcpynA(item.pszText, text.c_str(), item.cchTextMax);
  }
  if (result) *result = 0;
}

LRESULT CKLineDlg::OnQuoteUpdated(WPARAM, LPARAM) {
  // One notice stands for every quote queued since the last one: each may add a trade,
  // the header shows the newest; the list is refilled and the header repainted once.
  TakeQueuedQuotes(m_hWnd, "detail view", &m_takenQuotes);
  WriteGuard guard(&m_lock);
  std::size_t added = 0;
  bool shown = false;
  for (const QuoteSnapshot& quote : m_takenQuotes) {
    // Only the shown stock's quotes reach the header and the list.
    if (!SameCode(quote.code, m_stockCode)) continue;
    const std::int64_t previous = m_quote.volume;
    m_quote = quote;
    shown = true;
    if (m_ticks.AddFromQuote(previous, m_quote)) ++added;
  }
  if (added > 0) {
    FillTickList();
    // The new rows slide in as if they had come one by one, the oldest first; those below
    // the first page would slide unseen.
    const std::deque<TradeTick>& ticks = m_ticks.Ticks();
    const auto page = static_cast<std::size_t>(std::max(0, m_listTicks.GetCountPerPage()) + 1);
    for (std::size_t row = std::min({added, ticks.size(), page}); row-- > 0;) {
      m_listTicks.ShiftAnimations(0);
      m_listTicks.StartRowAnimation(0, IsDownTick(ticks[row]) ? 2 : 1);
    }
  }
  if (!shown) return 0;
  CRect client;
  GetClientRect(&client);
  const int cx = client.Width(), h = m_nHeaderHeight, t = m_nTabHeight;
  CRect header(0, 0, cx - m_nListWidth, h), strip(cx - m_nListWidth, h, cx, h + t);
  InvalidateRect(&header, FALSE);
  InvalidateRect(&strip, FALSE);
  return 0;
}

LRESULT CKLineDlg::OnBtnClick(WPARAM wParam, LPARAM) {
  if (wParam == IDC_KLINE_WATCH) {
    char text[32] = {};
    m_btnWatch.GetWindowText(text, sizeof text);
    const int operation = std::string(text) == "加自选" ? 1 : 2;
    // Never held for a reconnect: by then the user may be on another account.
    if (!g_ClientAsk.IsLinkUp()) {
      ShowNetworkFailureBox(this);
      return 0;
    }
    StockCode code;
    {
      ReadGuard guard(&m_lock);
      code = m_stockCode;
    }
    const int account = m_nUserId.load();
    g_ClientAsk.ReqUpdateSelfStockId(BindTagged(m_askOwner, this, &CKLineDlg::OnWatchChangeResponse, account),
                                     account, operation, std::vector<StockCode>{code});
  } else if (wParam == IDC_KLINE_TRADE) {
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageA(parent, um::UM_TOGGLE_PANEL, 1, 0);
  }
  return 0;
}

void CKLineDlg::OnTabChange(NMHDR*, LRESULT* result) {
  const int selected = m_tabPeriod.GetCurSel();
  if (selected >= 0 && selected < 7) m_chart.SetPeriod(kTabPeriods[selected]);
  if (result) *result = 0;
}

void CKLineDlg::OnTabClick(NMHDR*, LRESULT* result) {
  // The keys belong to the chart again: Up and Down zoom, Left and Right move the crosshair.
  m_chart.SetFocus();
  if (result) *result = 0;
}

BOOL CKLineDlg::PreTranslateMessage(MSG* msg) {
  // Left to the trade page, which opens the keyboard wizard or moves the focus.
  if (msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_SPACE || CJpjlDlg::IsTriggerKey(static_cast<UINT>(msg->wParam))))
    return FALSE;
  if (msg->message == WM_IME_COMPOSITION) return FALSE;
  return CSkinDialog::PreTranslateMessage(msg);
}

void CKLineDlg::DrawBackground(CDC* dc, int cx, int cy) {
  const int H = m_nHeaderHeight, T = m_nTabHeight, L = m_nListWidth;
  dc->FillSolidRect(0, 0, cx, cy, 0x000000);
  dc->SetBkMode(TRANSPARENT);
  const int s = quote_header::Spacing(cx);
  CRect r(5, 0, cx, H);
  CFont* oldFont = dc->SelectObject(&g_theme.m_fontMedium);
  dc->SetTextColor(0xFFFFFF);
  const std::string ticker = m_quote.code.Ticker();
  Text(dc, ticker.c_str(), r, DT_LEFT | DT_VCENTER);
  r.left += TextWidth(dc, ticker.c_str()) + s;

  const quote_header::Change change = quote_header::ChangeOf(m_quote);
  dc->SetTextColor(ChangeColor(change.change, 0));
  const std::string last = chart::PriceText(m_quote.lastPrice);
  Text(dc, last.c_str(), r, DT_LEFT | DT_VCENTER);
  r.left += TextWidth(dc, last.c_str());
  SkinImage* arrow = change.change > 0 ? m_pUpImage : change.change < 0 ? m_pDownImage : nullptr;
  if (IsUsable(arrow)) arrow->Draw(dc, r.left + 4, (H - arrow->GetHeight()) / 2);
  r.left += s;
  const std::string diff = chart::ChangeText(change.change);
  Text(dc, diff.c_str(), r, DT_LEFT | DT_VCENTER);
  r.left += TextWidth(dc, diff.c_str()) + s;
  const std::string ratio = chart::RatioText(change.ratio * 100);
  Text(dc, ratio.c_str(), r, DT_LEFT | DT_VCENTER);
  r.left += TextWidth(dc, ratio.c_str()) + s;

  dc->SelectObject(&g_theme.m_fontNormal);
  dc->SetTextColor(0x3191E4);
  char upper[64], lower[64];
  const struct {
    const char* top;
    double topValue;
    const char* bottom;
    double bottomValue;
  } groups[] = {{"最高:%.3f", m_quote.high, "最低:%.3f", m_quote.low},
                {"开盘:%.3f", m_quote.open, "昨收:%.3f", m_quote.prevClose}};
  for (const auto& g : groups) {
    std::snprintf(upper, sizeof upper, g.top, g.topValue);
    std::snprintf(lower, sizeof lower, g.bottom, g.bottomValue);
    Text(dc, upper, CRect(r.left, 0, cx, H / 2), DT_LEFT | DT_VCENTER);
    Text(dc, lower, CRect(r.left, H / 2, cx, H), DT_LEFT | DT_VCENTER);
    r.left += TextWidth(dc, lower) + s;
  }
  std::snprintf(upper, sizeof upper, "成交量:%lld", static_cast<long long>(m_quote.volume));
  if (r.left + TextWidth(dc, upper) < cx - L) Text(dc, upper, CRect(r.left, 0, cx, H / 2), DT_LEFT | DT_VCENTER);

  dc->SelectObject(&g_theme.m_fontBold);
  dc->SetTextColor(0xFFFFFF);
  const CRect bid(cx - L, H, cx - 100, H + T), ask(cx - 98, H, cx - 1, H + T);
  dc->FillSolidRect(&bid, 0x00AB00);
  dc->FillSolidRect(&ask, 0x0000FF);
  const struct {
    CRect box;
    const PriceLevel& level;
    const char* label;
  } sides[] = {{bid, m_quote.bid[0], "买一 %d"}, {ask, m_quote.ask[0], "卖一 %d"}};
  for (const auto& side : sides) {
    const int mid = side.box.top + side.box.Height() / 2;
    Text(dc, chart::PriceText(side.level.price).c_str(), CRect(side.box.left, side.box.top, side.box.right, mid),
         DT_CENTER | DT_VCENTER);
    std::snprintf(upper, sizeof upper, side.label, side.level.volume);
    Text(dc, upper, CRect(side.box.left, mid, side.box.right, side.box.bottom), DT_CENTER | DT_VCENTER);
  }

  dc->SelectObject(&g_theme.m_fontNormal);
  dc->SetTextColor(0xFFFFFF);
  Text(dc, "交易明细", CRect(cx - L, H + T, cx, H + T + 20), DT_CENTER | DT_VCENTER);
  CPen line(PS_SOLID, 1, kLineColor);
  CPen* oldPen = dc->SelectObject(&line);
  dc->MoveTo(0, 0);
  dc->LineTo(0, H);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
}
