#include "TradeManageDlg.h"

#include <imm.h>

#include <vector>

#include "JpjlDlg.h"
#include "LookupIds.h"
#include "LookupMessages.h"
#include "NQR_ASK_USACLEAR_SELF_STOCKID.pb.h"
#include "PanelKeys.h"
#include "RequestBuilders.h"
#include "TradeLayout.h"
#include "TradeRows.h"
#include "WatchChange.h"
#include "app/NetworkFailureBox.h"
#include "skin/SkinMessages.h"
#include "skin/SkinTreeUserSink.h"
#include "skin/UiTheme.h"
#include "views/chart/TaggedAsk.h"
#include "views/chart/chart_ids.h"
#include "UserStore.h"

BEGIN_MESSAGE_MAP(CTradeManageDlg, CDlgControlItem)
  ON_WM_SIZE()
  ON_MESSAGE(um::UM_PICK_STOCK, &CTradeManageDlg::OnPickStock)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CTradeManageDlg::OnDataArrived)
  ON_MESSAGE(um::UM_SHOW_STOCK, &CTradeManageDlg::OnShowStock)
  ON_MESSAGE(um::UM_ACCOUNT_SELECTED, &CTradeManageDlg::OnAccountSelected)
  ON_NOTIFY(NM_DBLCLK, IDC_MANAGE_TREE, &CTradeManageDlg::OnTreeDblClk)
  ON_MESSAGE(um::UM_TOGGLE_PANEL, &CTradeManageDlg::OnTogglePanel)
  ON_MESSAGE(UM_EDIT_ICON_CLICK, &CTradeManageDlg::OnSearchUser)
  ON_MESSAGE(UM_BUTTON_CLICK, &CTradeManageDlg::OnButtonClick)
  ON_MESSAGE(um::UM_REMOVE_WATCH, &CTradeManageDlg::OnRemoveWatch)
  ON_MESSAGE(um::UM_RECONNECTED, &CTradeManageDlg::OnReconnected)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Input-method text longer than this is not a stock anyone types.
constexpr LONG kMaxImeBytes = 256;

}  // namespace

CTradeManageDlg::CTradeManageDlg(CWnd* parent) : CDlgControlItem(IDD_TRADE_MANAGE, parent) {
  // Every record of the last user list counts, groups and the manager's own included.
  m_bTreeOpen = g_UserStore.UserCount() > 1;
  m_nTreeWidth = m_bTreeOpen ? 170 : 20;
}

CTradeManageDlg::~CTradeManageDlg() { m_askOwner.Revoke(); }

void CTradeManageDlg::OnDestroy() {
  m_askOwner.Revoke();
  Default();
}

void CTradeManageDlg::DoDataExchange(CDataExchange* pDX) {
  CDlgControlItem::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MANAGE_TREE, m_tree);
  DDX_Control(pDX, IDC_MANAGE_SEARCH, m_editSearch);
  DDX_Control(pDX, IDC_MANAGE_TOGGLE, m_btnToggle);
}

BOOL CTradeManageDlg::OnInitDialog() {
  CDlgControlItem::OnInitDialog();
  m_detailView.Create(IDD_KLINE_VIEW, this);
  m_tradePanel.Create(IDD_TRADE_INFO, this);
  m_watchList.Create(IDD_OWNER_STOCK, this);
  for (CWnd* view : {static_cast<CWnd*>(&m_detailView), static_cast<CWnd*>(&m_tradePanel),
                     static_cast<CWnd*>(&m_watchList)})
    view->ShowWindow(SW_SHOW);

  const RECT grid = {9, 9, 9, 9};
  m_editSearch.SetFrameImage("Res\\Edit\\edit_border.png", &grid);
  m_editSearch.CWnd::SetFont(&g_theme.m_fontNormal);
  m_editSearch.SetIcon("Res\\Edit\\serach.png", FALSE, CSkinEdit::ICON_LEFT);
  m_editSearch.SetCueText("用户名/ID");
  m_editSearch.ShowCueText(TRUE);

  m_tree.SetItemHeight(26);
  SkinTreeUserSink sink(m_tree);
  g_UserStore.FillTree(&sink);
  const RECT rowGrid = {2, 2, 2, 2};
  m_tree.SetExpandImage("Res\\TreeCtrl\\Button.png");
  m_tree.SetHoverImage("Res\\TreeCtrl\\LIST_ITEM_SELECT.png", &rowGrid);
  m_tree.SetSelectedImage("Res\\TreeCtrl\\LIST_ITEM_DOWN.png", &rowGrid);
  m_tree.m_clrText = 0x663701;
  m_tree.ModifyStyle(0, WS_CLIPSIBLINGS);

  const char* toggle = "Res\\Button\\close.png";
  m_btnToggle.SetImages(toggle, toggle, toggle, toggle);
  m_btnToggle.SetDrawStyle(BTN_PUSH);
  m_btnToggle.CWnd::SetFont(&g_theme.m_fontNormal);
  ::SetWindowPos(m_btnToggle.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  OnAccountSelected(static_cast<WPARAM>(g_UserStore.GetLoginUser().m_UserID), 0);
  return TRUE;
}

void CTradeManageDlg::LayoutPanels(int show) {
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  m_nPanelHeight = show ? TradePanelHeight(work.bottom - work.top) : 0;
  CRect client;
  GetClientRect(&client);
  const TradePageLayout l = LayoutTradePage(client.Width(), client.Height(), m_bTreeOpen != FALSE, m_nTreeWidth,
                                            m_nTreeTop, m_nWatchWidth, m_nPanelHeight);
  // A moved view draws itself whole in its new place: the bits the system would carry
  // over from the old place are not all of it (the watch list's title came out cut).
  auto place = [](CWnd& w, const LayoutRect& r) {
    if (w.m_hWnd) w.SetWindowPos(nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  };
  place(m_editSearch, l.search);
  place(m_tree, l.tree);
  place(m_btnToggle, l.toggle);
  place(m_tradePanel, l.panel);
  place(m_watchList, l.watch);
  place(m_detailView, l.detail);
}

void CTradeManageDlg::OnSize(UINT, int, int) {
  Default();
  if (m_editSearch.m_hWnd) LayoutPanels(1);
}

LRESULT CTradeManageDlg::OnButtonClick(WPARAM wParam, LPARAM) {
  if (wParam != IDC_MANAGE_TOGGLE) return 0;
  m_bTreeOpen = !m_bTreeOpen;
  m_nTreeWidth = m_bTreeOpen ? 170 : 20;
  const char* image = m_bTreeOpen ? "Res\\Button\\close.png" : "Res\\Button\\open.png";
  m_btnToggle.SetImages(image, image, image, image);
  LayoutPanels(m_nPanelHeight);
  return 0;
}

LRESULT CTradeManageDlg::OnTogglePanel(WPARAM wParam, LPARAM) {
  m_detailView.ShowTradeButton(static_cast<int>(wParam));
  LayoutPanels(static_cast<int>(wParam));
  // A collapsed panel keeps no focus, so no key reaches it: the chart takes it, as Space would.
  if (!wParam && FocusInTradePanel()) m_detailView.GetDayLineView()->SetFocus();
  return 0;
}

bool CTradeManageDlg::FocusInTradePanel() const {
  const HWND focus = ::GetFocus();
  return focus && (focus == m_tradePanel.m_hWnd || ::IsChild(m_tradePanel.m_hWnd, focus));
}

// ---- stocks ----

LRESULT CTradeManageDlg::OnPickStock(WPARAM wParam, LPARAM) {
  if (!wParam) return 0;
  m_code = *reinterpret_cast<const StockCode*>(wParam);
  if (m_detailView.m_hWnd) m_detailView.SetStock(m_code);
  return 0;
}

LRESULT CTradeManageDlg::OnShowStock(WPARAM wParam, LPARAM lParam) {
  OnPickStock(wParam, lParam);
  if (wParam && m_tradePanel.m_hWnd) m_tradePanel.SendMessage(um::UM_SHOW_STOCK, wParam, lParam);
  return 0;
}

// ---- accounts ----

void CTradeManageDlg::OnTreeDblClk(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  m_tradePanel.SelectAccount(static_cast<int>(SkinTreeUserSink::UserIdOf(m_tree, item)));
}

HTREEITEM CTradeManageDlg::FindLeaf(HTREEITEM item, const CString& text) const {
  for (; item; item = m_tree.GetNextSiblingItem(item)) {
    if (HTREEITEM child = m_tree.GetChildItem(item)) {
      if (HTREEITEM found = FindLeaf(child, text)) return found;
    } else if (m_tree.GetItemText(item) == text) {
      return item;
    }
  }
  return nullptr;
}

LRESULT CTradeManageDlg::OnSearchUser(WPARAM wParam, LPARAM lParam) {
  if (wParam != IDC_MANAGE_SEARCH || HIWORD(lParam) != 1) return 0;
  CString text;
  if (!m_editSearch.IsCueShown()) m_editSearch.GetWindowText(text);
  HTREEITEM item = FindLeaf(m_tree.GetRootItem(), text);
  if (!item) return 0;
  m_tree.SelectItem(item);
  if (HTREEITEM parent = m_tree.GetParentItem(item)) m_tree.Expand(parent, TVE_EXPAND);
  m_tradePanel.SelectAccount(static_cast<int>(SkinTreeUserSink::UserIdOf(m_tree, item)));
  return 0;
}

LRESULT CTradeManageDlg::OnAccountSelected(WPARAM wParam, LPARAM) {
  const std::uint32_t account = static_cast<std::uint32_t>(wParam);
  {
    // The previous account's list goes with it, under the lock its replies are stored
    // under: none of its rows can be removed for the new account.
    WriteGuard guard(&m_lock);
    m_nWatchUser.store(account);
    m_watch.clear();
  }
  ShowWatchList();
  RequestWatchList();
  m_detailView.SetUserId(static_cast<int>(account));
  return 0;
}

// ---- the watch list ----

void CTradeManageDlg::RequestWatchList() {
  const int account = static_cast<int>(m_nWatchUser.load());
  g_ClientAsk.ReqSelfStockId(BindTagged(m_askOwner, this, &CTradeManageDlg::OnSelfStockResponse, account), account);
}

bool CTradeManageDlg::OnSelfStockResponse(const int& account, const MsgBody&, const std::string& payload,
                                          const std::int64_t& askType, const std::int64_t& result) {
  // A reply for an account selected before changes nothing; the account is checked under
  // the same lock as the list is swapped, so a switch cannot fall between the two.
  if (askType == Ask::kSelfStockId) {
    ZQ::ZQ_NQR_ASK_USACLEAR_SELF_STOCKID_RES reply;
    StockQuoteMap watch;
    const bool ok = ReadReply(payload, result, &reply) && reply.m_errcode() == 0;
    if (ok) {
      for (const auto& record : reply.m_pack()) {
        if (watch.size() >= kMaxTradeRows) break;
        watch[CodeFromField(record.m_stockid())] = QuoteSnapshot();
      }
    }
    {
      WriteGuard guard(&m_lock);
      if (account != static_cast<int>(m_nWatchUser.load())) return true;
      if (ok) m_watch.swap(watch);
    }
    PostMessage(um::UM_DATA_ARRIVED, Ask::kSelfStockId, 0);
  } else if (askType == Ask::kUpdateSelfStockId) {
    if (account != static_cast<int>(m_nWatchUser.load())) return true;
    const WatchChangeEffect effect = WatchChangeEffectOf(payload, result);
    if (effect != kWatchChangeNone) PostMessage(um::UM_DATA_ARRIVED, Ask::kUpdateSelfStockId, effect);
  }
  return true;
}

void CTradeManageDlg::ShowWatchList() {
  StockQuoteMap watch;
  {
    ReadGuard guard(&m_lock);
    watch = m_watch;
  }
  if (m_watchList.m_hWnd) m_watchList.SetWatchList(watch);
  if (m_detailView.m_hWnd) m_detailView.SetWatchList(watch);
}

// The outcome of a watch-list change, from this page or the detail view, carries its
// WatchChangeEffect in lParam.
LRESULT CTradeManageDlg::OnDataArrived(WPARAM wParam, LPARAM lParam) {
  if (wParam == static_cast<WPARAM>(Ask::kSelfStockId)) {
    ShowWatchList();
  } else if (wParam == static_cast<WPARAM>(Ask::kUpdateSelfStockId)) {
    // A lost change may or may not have been made: the list is asked for again at the
    // reconnect (OnReconnected), and until then the user knows it did not go through.
    if (lParam == kWatchChangeLost)
      ShowNetworkFailureBox(this);
    else
      RequestWatchList();
  }
  return 0;
}

LRESULT CTradeManageDlg::OnRemoveWatch(WPARAM wParam, LPARAM) {
  if (!wParam) return 0;
  // Never held for a reconnect: by then the user may be on another account.
  if (!g_ClientAsk.IsLinkUp()) {
    ShowNetworkFailureBox(this);
    return 0;
  }
  const std::vector<StockCode> codes = {*reinterpret_cast<const StockCode*>(wParam)};
  const int account = static_cast<int>(m_nWatchUser.load());
  g_ClientAsk.ReqUpdateSelfStockId(BindTagged(m_askOwner, this, &CTradeManageDlg::OnSelfStockResponse, account),
                                   account, 2, codes);
  return 0;
}

// Nothing asked before the drop is answered after it: the chart, the watch list (which a
// change lost with the link may have altered) and the trading panel ask again.
LRESULT CTradeManageDlg::OnReconnected(WPARAM, LPARAM) {
  if (m_detailView.m_hWnd) m_detailView.GetDayLineView()->Reload();
  RequestWatchList();
  if (m_tradePanel.m_hWnd) m_tradePanel.AskAgainAfterReconnect();
  return 0;
}

// ---- keys ----

void CTradeManageDlg::OpenWizard(const CString* initialText) {
  CJpjlDlg wizard(this);
  wizard.SetOwner(this);
  if (initialText) CJpjlDlg::SetInitialText(*initialText);
  wizard.DoModal();
}

BOOL CTradeManageDlg::PreTranslateMessage(MSG* msg) {
  const bool inSearch = msg->hwnd == m_editSearch.m_hWnd;
  if (msg->message == WM_KEYDOWN && !inSearch) {
    if (msg->wParam == VK_SPACE) {
      if (SpaceFocusTarget(FocusInTradePanel(), m_nPanelHeight > 0) == SpaceFocus::Panel)
        m_tradePanel.SetFocus();
      else
        m_detailView.GetDayLineView()->SetFocus();
      return TRUE;
    }
    if (CJpjlDlg::IsTriggerKey(static_cast<UINT>(msg->wParam))) OpenWizard(nullptr);
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && inSearch && msg->wParam == VK_RETURN) {
    OnSearchUser(IDC_MANAGE_SEARCH, MAKELONG(0, 1));
    return TRUE;
  }
  if (msg->message == WM_IME_COMPOSITION && (msg->lParam & GCS_RESULTSTR) && !inSearch) {
    CString text;
    if (HIMC context = ::ImmGetContext(m_hWnd)) {
      const LONG bytes = ::ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0);
      if (bytes > 0 && bytes <= kMaxImeBytes) {
        std::vector<char> buffer(static_cast<std::size_t>(bytes) + 1, '\0');
        const LONG got = ::ImmGetCompositionStringA(context, GCS_RESULTSTR, buffer.data(), bytes);
        if (got > 0 && got <= bytes) text = CString(std::string(buffer.data(), static_cast<std::size_t>(got)).c_str());
      }
      ::ImmReleaseContext(m_hWnd, context);
    }
    if (!text.IsEmpty()) OpenWizard(&text);
    return TRUE;
  }
  return CDlgControlItem::PreTranslateMessage(msg);
}
