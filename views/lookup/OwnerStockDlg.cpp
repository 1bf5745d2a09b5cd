// Winsock before windows.h.
#include "ClientAsk.h"
#include "LookupMessages.h"
#include "OwnerStockDlg.h"
#include "LookupIds.h"
#include "NQR_ASK_STOCK_DETAIL.pb.h"
#include "RequestBuilders.h"
#include "WatchRows.h"
#include "skin/UiTheme.h"
#include "views/chart/TaggedAsk.h"

// UM_DATA_ARRIVED is posted by OnStockDetailResponse, so a reply's list update runs here on the
// window's thread.
BEGIN_MESSAGE_MAP(COwnerStockDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_MESSAGE(um::UM_DATA_ARRIVED, &COwnerStockDlg::OnDataArrived)
  ON_WM_TIMER()
  ON_NOTIFY(NM_DBLCLK, IDC_STOCK_LIST, &COwnerStockDlg::OnDblClk)
  ON_NOTIFY(NM_RCLICK, IDC_STOCK_LIST, &COwnerStockDlg::OnRClick)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Colours of a row's first cell (code line, name line) and of the price cells before any price
// arrives.
constexpr COLORREF kCodeColor = 0x3191E4, kNameColor = 0xFFFFFF, kNoPriceColor = 0xFFFFFF;
}

COwnerStockDlg::COwnerStockDlg(CWnd* parent) : CSkinDialog(IDD_OWNER_STOCK, parent) {}

COwnerStockDlg::~COwnerStockDlg() { m_askOwner.Revoke(); }

void COwnerStockDlg::OnDestroy() {
  // The price requests' callbacks are bound to m_askOwner through BindTagged, so it is revoked
  // before the window goes.
  m_askOwner.Revoke();
  Default();
}

void COwnerStockDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STOCK_LIST, m_list);
}

BOOL COwnerStockDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // Also read by OnSize and DrawBackground: the height of the title band above the list.
  m_nTitleHeight = 25;
  m_list.InsertColumn(0, "股票", LVCFMT_CENTER, 70);
  m_list.InsertColumn(1, "价格", LVCFMT_CENTER, 70);
  m_list.InsertColumn(2, "涨跌幅", LVCFMT_CENTER, 68);
  m_list.SetItemHeight(30);
  m_list.CWnd::SetFont(&g_theme.m_fontNormal);
  m_list.m_header.CWnd::SetFont(&g_theme.m_fontNormal);
  m_list.SetAnimImages("res\\aminate_up.png", "res\\aminate_down.png", 100);
  m_list.SetGridColor(0x373737);
  return TRUE;
}

void COwnerStockDlg::OnSize(UINT type, int cx, int cy) {
  Default();
  // The list may not be subclassed yet when the first WM_SIZE arrives. It sits below the title
  // with a 1-px margin: cx 210, cy 300 puts it at (1, 28), 208 by 272.
  if (m_list.m_hWnd) m_list.MoveWindow(1, m_nTitleHeight + 3, cx - 2, cy - m_nTitleHeight - 3);
}

void COwnerStockDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  pDC->FillSolidRect(0, 0, cx, cy, g_theme.m_clrPalette[PAL_PANEL_BACK]);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(g_theme.m_clrPalette[PAL_TEXT]);
  CFont* old = pDC->SelectObject(&g_theme.m_fontTitle);
  CRect title(0, 0, cx, m_nTitleHeight);
  pDC->DrawText(CString("自选股"), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(old);
}

void COwnerStockDlg::SetWatchList(StockQuoteMap watch) {
  {
    // The lock is held only to swap and then copy the map, since reply threads write prices into
    // m_watch under it; rows are built from the copy.
    WriteGuard guard(&m_lock);
    m_watch = std::move(watch);
  }
  m_list.DeleteAllRows();
  m_rowCodes.clear();
  StockQuoteMap rows;
  {
    ReadGuard guard(&m_lock);
    rows = m_watch;
  }
  int row = 0;
  for (const auto& entry : rows) {
    StockNameRecord record;
    record.code = entry.first;
    g_ClientAsk.FindStockName(&record, entry.first);
    const std::string text = entry.first.Ticker() + "\n" + record.Name();
    m_list.InsertTwoLineRow(row, text.c_str(), kCodeColor, kNameColor);
    m_list.SetCellText(row, 1, "--", kNoPriceColor);
    m_list.SetCellText(row, 2, "--", kNoPriceColor);
    UpdateRow(row, entry.second);
    m_rowCodes.push_back(entry.first);
    // Item data is the row's index into m_rowCodes, pushed just above; RowCode maps it back and
    // rejects an index past the end.
    m_list.SetItemData(row, static_cast<DWORD_PTR>(row));
    ++row;
  }
  // The first price request now, then every 5 s; a reply for the list before is dropped.
  SetTimer(TIMER_WATCHLIST_REFRESH, 5000);
  AskPrices(static_cast<std::int64_t>(::GetTickCount64()));
}

void COwnerStockDlg::OnTimer(UINT_PTR id) {
  if (id == TIMER_WATCHLIST_REFRESH) Refresh();
  Default();
}

// The periodic one is skipped while the link is down or the last one is unanswered, so
// that an outage leaves at most one request waiting.
void COwnerStockDlg::Refresh() {
  // Re-arming with the same id replaces the running timer.
  SetTimer(TIMER_WATCHLIST_REFRESH, 5000);
  const std::int64_t now = static_cast<std::int64_t>(::GetTickCount64());
  if (m_refresh.Due(g_ClientAsk.IsLinkUp(), now)) AskPrices(now);
}

void COwnerStockDlg::AskPrices(std::int64_t now) {
  std::vector<StockCode> codes;
  {
    ReadGuard guard(&m_lock);
    for (const auto& entry : m_watch) codes.push_back(entry.first);
  }
  // An empty list sends nothing and leaves the gate idle, so the next tick tries again.
  if (codes.empty()) return;
  // Tagged before sending; when ReqStockDetail reports failure the tag is answered at once, so the
  // gate stops waiting and the next tick may send.
  const std::uint32_t tag = m_refresh.Asked(now);
  if (!g_ClientAsk.ReqStockDetail(BindTagged(m_askOwner, this, &COwnerStockDlg::OnStockDetailResponse, tag), codes))
    m_refresh.Answered(tag);
}

bool COwnerStockDlg::OnStockDetailResponse(const std::uint32_t& tag, const MsgBody&, const std::string& payload,
                                           const std::int64_t& askType, const std::int64_t& result) {
  // Other ask types and replies to an overtaken or already answered tag are dropped; true is
  // returned on every path.
  if (askType != Ask::kStockDetail || !m_refresh.Answered(tag)) return true;
  ZQ::ZQ_NQR_ASK_STOCK_DETAIL_RES reply;
  if (!ReadReply(payload, result, &reply) || reply.m_errcode() != 0) return true;
  {
    WriteGuard guard(&m_lock);
    for (const auto& record : reply.m_stockdetailay()) {
      // The server's code is bounded to a StockCode (31 characters).
      auto it = m_watch.find(StockCode(record.m_stockid()));
      // Codes not in the current map are skipped, such as ones from a list replaced since the
      // request.
      if (it == m_watch.end()) continue;
      it->second.lastPrice = FinitePrice(record.m_close());
      it->second.prevClose = FinitePrice(record.m_lastclose());
    }
  }
  // This runs on a reply thread, so the list is not touched here; the window thread rereads the
  // map on UM_DATA_ARRIVED.
  PostMessage(um::UM_DATA_ARRIVED, Ask::kStockDetail, 0);
  return true;
}

LRESULT COwnerStockDlg::OnDataArrived(WPARAM wParam, LPARAM) {
  if (wParam != static_cast<WPARAM>(Ask::kStockDetail)) return 0;
  std::vector<std::pair<int, QuoteSnapshot>> updates;
  {
    WriteGuard guard(&m_lock);
    // Quotes are copied under the lock and applied after it is released, so UpdateRow never runs
    // while holding it.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
      StockCode code;
      if (!RowCode(row, &code)) continue;
      auto it = m_watch.find(code);
      if (it != m_watch.end()) updates.emplace_back(row, it->second);
    }
  }
  for (const auto& update : updates) UpdateRow(update.first, update.second);
  return 0;
}

void COwnerStockDlg::UpdateRow(int row, QuoteSnapshot quote) {
  const WatchCells cells = WatchCellsFor(quote.lastPrice, quote.prevClose);
  // Only a real price can slide, and the comparison reads column 1's current text, so it must run
  // before the cells are overwritten below.
  if (quote.lastPrice > 0.001) {
    const WatchSlide slide = WatchSlideFor(m_list.GetItemText(row, 1).GetString(), quote.lastPrice);
    if (slide != kWatchNoSlide) m_list.StartRowAnimation(row, slide);
  }
  m_list.SetCellText(row, 1, cells.price.c_str(), cells.color);
  m_list.SetCellText(row, 2, cells.change.c_str(), cells.color);
}

bool COwnerStockDlg::RowCode(int row, StockCode* code) const {
  const DWORD_PTR index = m_list.GetItemData(row);
  if (index >= m_rowCodes.size()) return false;
  *code = m_rowCodes[index];
  return true;
}

// Both act on the row under the pointer: the selection mark stays on a row whose
// highlight a click on no row has cleared.
void COwnerStockDlg::OnDblClk(NMHDR* nm, LRESULT* result) {
  *result = 0;
  const int row = m_list.ClickedItem(nm);
  // The parent gets only the address of m_sentCode, a member, so the code stays valid while
  // SendMessage waits for the parent to handle it.
  if (row < 0 || !RowCode(row, &m_sentCode)) return;
  if (CWnd* parent = GetParent()) parent->SendMessage(um::UM_SHOW_STOCK, reinterpret_cast<WPARAM>(&m_sentCode), 1);
}

void COwnerStockDlg::OnRClick(NMHDR* nm, LRESULT* result) {
  *result = 0;
  const int row = m_list.ClickedItem(nm);
  StockCode code;
  if (row < 0 || !RowCode(row, &code)) return;
  m_list.SelectRow(row);
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_REMOVE_WATCH, "删除自选");
  CPoint at;
  ::GetCursorPos(&at);
  // TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 when dismissed, instead of
  // sending WM_COMMAND.
  const UINT chosen = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, this));
  if (chosen != ID_REMOVE_WATCH) return;
  // Copied only once removal is chosen; otherwise m_sentCode keeps the last stock sent.
  m_sentCode = code;
  if (CWnd* parent = GetParent()) parent->SendMessage(um::UM_REMOVE_WATCH, reinterpret_cast<WPARAM>(&m_sentCode), 0);
}
