/*
 * Runs the trade panel: a row of function tabs, an order-entry form, a positions list, one shared
 * list for orders, cancels, deals and fund bills, and three account info boxes painted in the left
 * strip. Each request goes out through g_ClientAsk with a callback that Tagged binds to
 * m_askOwner. A reply is handed to m_data, which returns an effect, and the panel then posts
 * UM_DATA_ARRIVED or UM_TRADE_RESULT so that lists, repaints and message boxes are handled on the
 * UI thread. Quote pushes for the chosen stock feed the price edit and the maximum-quantity
 * request, and are taken in batches on a timer while they keep arriving. m_askOwner is revoked and
 * the posted texts are drained when the window is destroyed.
 */
#include "TradeInfoDlg.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "AccountBoxes.h"
#include "FixedText.h"
#include "LookupIds.h"
#include "LookupMessages.h"
#include "OrderEntry.h"
#include "PanelKeys.h"
#include "PostedText.h"
#include "RequestBuilders.h"
#include "views/chart/TaggedAsk.h"
#include "TradeQueries.h"
#include "TradeRowTexts.h"
#include "UserStore.h"
#include "app/IniConfig.h"
#include "app/LoginResultDlg.h"
#include "skin/SkinMessages.h"
#include "skin/SkinRender.h"
#include "skin/UiTheme.h"

BEGIN_MESSAGE_MAP(CTradeInfoDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_TRADE_BUY, &CTradeInfoDlg::OnBuy)
  ON_BN_CLICKED(IDC_TRADE_SELL, &CTradeInfoDlg::OnSell)
  ON_EN_CHANGE(IDC_TRADE_CODE, &CTradeInfoDlg::OnCodeChange)
  ON_EN_CHANGE(IDC_TRADE_PRICE, &CTradeInfoDlg::OnPriceChange)
  ON_EN_SETFOCUS(IDC_TRADE_PRICE, &CTradeInfoDlg::OnPriceFocus)
  ON_MESSAGE(um::UM_PICK_STOCK, &CTradeInfoDlg::OnPickStock)
  ON_MESSAGE(um::UM_SHOW_STOCK, &CTradeInfoDlg::OnShowStock)
  ON_WM_MOVE()
  ON_NOTIFY(TCN_SELCHANGE, IDC_TRADE_FUNCTION_TABS, &CTradeInfoDlg::OnFunctionTabChange)
  ON_MESSAGE(um::UM_DATA_ARRIVED, &CTradeInfoDlg::OnDataArrived)
  ON_WM_TIMER()
  ON_NOTIFY(NM_RCLICK, IDC_TRADE_ORDERS, &CTradeInfoDlg::OnOrderListRClick)
  ON_MESSAGE(UM_EDIT_ICON_CLICK, &CTradeInfoDlg::OnEditIconClick)
  ON_NOTIFY(NM_DBLCLK, IDC_TRADE_POSITIONS, &CTradeInfoDlg::OnPositionDblClk)
  ON_NOTIFY(NM_RCLICK, IDC_TRADE_POSITIONS, &CTradeInfoDlg::OnPositionRClick)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TRADE_PRICE_TYPE, &CTradeInfoDlg::OnPriceTypeChange)
  ON_MESSAGE(UM_BUTTON_CLICK, &CTradeInfoDlg::OnButtonClick)
  ON_WM_ERASEBKGND()
  ON_MESSAGE(um::UM_HISTORY_QUERY, &CTradeInfoDlg::OnHistoryQuery)
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(UM_TRADE_RESULT, &CTradeInfoDlg::OnTradeResult)
  ON_MESSAGE(UM_SHOW_WAITING_BOXES, &CTradeInfoDlg::OnShowWaitingBoxes)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The askType OnPanKouPush accepts. The same value is also posted as the UM_DATA_ARRIVED code that
// sends OnDataArrived to TakePushes.
constexpr int kQuotePush = 10007;
constexpr COLORREF kTitleFrame = 0x69686A;
constexpr COLORREF kSellText = 0x0000FF;
// The code edit's cue. OnCodeChange compares the upper-cased edit text with it, so the cue itself
// never starts a suggestion search.
const char kCodeCue[] = "请输入代码";

// Today's local date as LocalYmd builds it from the current time. QueryCurrent passes it as both
// ends of the fund-bill range, so that tab asks for today only.
int TodayYmd() { return LocalYmd(static_cast<std::int64_t>(std::time(nullptr))); }

// Collapses the selection to the text length, which puts the caret after the last character: for
// "100" this is SetSel(3, 3).
void CaretToEnd(CEdit& edit) {
  const int length = ::GetWindowTextLengthA(edit.m_hWnd);
  edit.SetSel(length, length);
}

}  // namespace

// m_strAccountName and m_data read m_nAccountId, and m_entry reads m_code. Members are built in
// declaration order, so those two must stay declared before the members that use them.
CTradeInfoDlg::CTradeInfoDlg(CWnd* parent)
    : CSkinDialog(IDD_TRADE_INFO, parent),
      m_code("USBABA"),
      m_nAccountId(g_UserStore.GetLoginUser().m_UserID),
      m_strAccountName(g_UserStore.GetUserName(m_nAccountId).c_str()),
      m_data(m_nAccountId, g_UserStore.GetUserName(m_nAccountId), g_UserStore.GetPurview(m_nAccountId) != 0),
      m_entry(m_code) {
  // The data store starts on the same stock as the entry, so the first quote and maxima it keeps
  // belong to the code shown.
  m_data.SetCode(m_code);
}

// Revoke comes first, then DestroyWindow runs OnDestroy if the window still exists. When the
// window is already gone, DestroyWindow finds no handle. The images are released only after the
// window is gone, so no later paint can draw them.
CTradeInfoDlg::~CTradeInfoDlg() {
  m_askOwner.Revoke();
  DestroyWindow();  // while the panel is whole: its destroy handler drains the posted texts
  SkinRender::Instance()->ReleaseImage(m_pImgExpanded);
  SkinRender::Instance()->ReleaseImage(m_pImgCollapsed);
}

// Runs however the window goes, whether its parent destroys it or the destructor does. Killing
// both timers and resetting m_bPushTimer keeps that flag in step with the timer that TakePushes
// starts and stops.
void CTradeInfoDlg::OnDestroy() {
  m_askOwner.Revoke();
  DrainPostedTexts(m_hWnd, UM_TRADE_RESULT);  // results that came too late to be shown
  m_boxes.Clear();
  KillTimer(TIMER_ASSETS_REFRESH);
  KillTimer(TIMER_PUSH_BATCH);
  m_bPushTimer = FALSE;
  Default();
}

// Binds the skinned wrappers to the template's controls. It is reached from the base OnInitDialog,
// so every use of these members in OnInitDialog must come after that call.
void CTradeInfoDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TRADE_FUNCTION_TABS, m_tabFunction);
  DDX_Control(pDX, IDC_TRADE_CODE, m_editCode);
  DDX_Control(pDX, IDC_TRADE_PRICE_TYPE, m_tabPriceType);
  DDX_Control(pDX, IDC_TRADE_QTY, m_editQty);
  DDX_Control(pDX, IDC_TRADE_BUY, m_btnBuy);
  DDX_Control(pDX, IDC_TRADE_SELL, m_btnSell);
  DDX_Control(pDX, IDC_TRADE_QTY_LABEL, m_stQty);
  DDX_Control(pDX, IDC_TRADE_ORDERS, m_listOrders);
  DDX_Control(pDX, IDC_TRADE_PRICE, m_editPrice);
  DDX_Control(pDX, IDC_TRADE_PRICE_LABEL, m_stPrice);
  DDX_Control(pDX, IDC_TRADE_POSITIONS, m_listPositions);
}

// The order matters. The base call binds the controls, the tabs are inserted before the synthetic
// tab change that sets up tab 0 and sends the first queries, and the initial stock is chosen last,
// once the suggestion list exists. LayoutControls' place skips windows that have no handle yet, so
// the close button and search dialog simply stay unplaced until a later layout.
BOOL CTradeInfoDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  m_pImgExpanded = SkinRender::Instance()->GetImage("res\\trade\\title_right.png");
  m_pImgCollapsed = SkinRender::Instance()->GetImage("res\\trade\\title_right_show.png");
  m_stQty.SetFont(&g_theme.m_fontNormal);
  m_stPrice.SetFont(&g_theme.m_fontNormal);

  // The insert index is the tab number that CurrentTab returns and that TabColumns, FlagsOfTab and
  // CurrentQueries take.
  const char* const tabs[kTradeTabCount] = {"交易", "委托", "撤单", "成交", "对账单"};
  for (int i = 0; i < kTradeTabCount; ++i) m_tabFunction.InsertItem(i, tabs[i]);
  m_tabFunction.SetFont(&g_theme.m_fontNormal);
  // Index 1 is read as PriceMode::Limit in OnPriceTypeChange and SendOrder, and any other index as
  // Market.
  m_tabPriceType.InsertItem(0, "市价");
  m_tabPriceType.InsertItem(1, "限价");
  m_tabPriceType.SetEqualWidth(TRUE);
  m_tabPriceType.SetFont(&g_theme.m_fontNormal);
  m_tabFunction.SetCurSel(0);
  m_tabPriceType.SetCurSel(0);
  // The tab-0 state and the first queries for the signed-in user.
  NMHDR nm = {m_tabFunction.m_hWnd, IDC_TRADE_FUNCTION_TABS, TCN_SELCHANGE};
  // SendMessage runs OnFunctionTabChange synchronously, so tab 0's list visibility, layout flags
  // and QueryCurrent all happen before the rest of the setup.
  SendMessage(WM_NOTIFY, IDC_TRADE_FUNCTION_TABS, reinterpret_cast<LPARAM>(&nm));

  // The same image is given for every button state, so pressing the button does not change how it
  // looks.
  m_btnBuy.SetImages("Res\\trade\\buy.png", "Res\\trade\\buy.png", "Res\\trade\\buy.png", "Res\\trade\\buy.png");
  m_btnSell.SetImages("Res\\trade\\sell.png", "Res\\trade\\sell.png", "Res\\trade\\sell.png", "Res\\trade\\sell.png");
  for (CSkinButton* button : {&m_btnBuy, &m_btnSell}) {
    button->SetDrawStyle(BTN_PUSH);
    button->SetParentDC(GetMemDC());
  }
  for (CSkinEdit* edit : {&m_editCode, &m_editQty, &m_editPrice}) {
    edit->SetFrameImage("Res\\Edit\\edit_border_nocircle.png", nullptr);
    edit->CWnd::SetFont(&g_theme.m_fontNormal);
    edit->SetParentDC(GetMemDC());
  }
  // The cue is shown while the edit is empty. SendOrder and the other readers treat a shown cue as
  // empty text, never as the cue string.
  m_editCode.SetCueText(kCodeCue);
  m_editCode.ShowCueText(TRUE);
  for (CSkinEdit* edit : {&m_editQty, &m_editPrice}) {
    // The right-hand icon is the one whose clicks OnEditIconClick turns into quantity or price
    // steps.
    edit->SetIcon("Res\\trade\\jia.png", TRUE, CSkinEdit::ICON_RIGHT);
    edit->SetIconMargin(0);
  }
  m_editPrice.SetCueText("请输入价格");
  m_editPrice.ShowCueText(TRUE);

  for (CStockListCtrl* list : {&m_listOrders, &m_listPositions}) {
    list->SetBackColor(m_clrBack);
    list->SetRowColors(0xFFFFFF, 0xD4F1FF);
    list->SetShowGrid(FALSE);
    list->CWnd::SetFont(&g_theme.m_fontNormal);
    list->m_header.CWnd::SetFont(&g_theme.m_fontNormal);
  }
  // The orders list starts hidden and without columns. OnFunctionTabChange gives it the columns of
  // each non-trade tab.
  m_listOrders.ShowWindow(SW_HIDE);
  int column = 0;
  for (const ListColumn& c : PositionColumns()) m_listPositions.InsertColumn(column++, c.title, LVCFMT_CENTER, c.width);
  m_listPositions.ShowWindow(SW_SHOW);

  // Created in code with id IDC_TRADE_CLOSE. Its clicks arrive as UM_BUTTON_CLICK in
  // OnButtonClick, and LayoutControls moves it from this 17×17 placeholder.
  m_btnClose.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 17, 17), this, IDC_TRADE_CLOSE);
  m_btnClose.SetImages("Res\\Button\\btn_close_normal.png", "Res\\Button\\btn_close_normal.png",
                       "Res\\Button\\btn_close_press.png", "Res\\Button\\btn_close_normal.png");
  m_btnClose.SetParentDC(GetMemDC());

  // The suggestion list for the code edit. With this panel as its owner, it sends picks back as
  // UM_PICK_STOCK.
  m_suggest.Create(IDD_INPUT_STOCK, this);
  m_suggest.ShowWindow(SW_HIDE);
  m_suggest.SetOwner(this);

  // With m_bSettingCode set, the change notification from ChooseStock writing the code edit does
  // not start a suggestion search.
  m_bSettingCode = TRUE;
  StockCode initial("USBABA");
  OnPickStock(reinterpret_cast<WPARAM>(&initial), 0);
  m_bSettingCode = FALSE;

  m_searchDlg.Create(IDD_SEARCH, this);
  m_searchDlg.ShowWindow(SW_SHOW);
  // Every 5000 ms OnTimer asks for the account's assets again, but only while the trade tab is
  // selected.
  SetTimer(TIMER_ASSETS_REFRESH, 5000, nullptr);
  return TRUE;
}

// ---- requests and replies ----

AskCallback CTradeInfoDlg::Tagged(const RequestTag& tag) {
  // Chooses the member the reply is bound to from the tag's list ask. As shown, all four members
  // end in OnTradeResponse, so the choice changes only which member is bound.
  switch (tag.list.ask) {
    case Ask::kQryEntrust:
    case Ask::kHisEntrust: return BindTagged(m_askOwner, this, &CTradeInfoDlg::OnOrderListResponse, tag);
    case Ask::kQryDeal:
    case Ask::kHisTurnover: return BindTagged(m_askOwner, this, &CTradeInfoDlg::OnDealListResponse, tag);
    case Ask::kFundBill: return BindTagged(m_askOwner, this, &CTradeInfoDlg::OnFundBillListResponse, tag);
    default: return BindTagged(m_askOwner, this, &CTradeInfoDlg::OnTradeResponse, tag);
  }
}

// RequeryMax is called first, and the account id and data store are switched before the views are
// cleared. QueryCurrent then asks for the new account's data. The parent is told last, by a post,
// so it reacts after this call returns.
void CTradeInfoDlg::SelectAccount(int userId) {
  m_entry.RequeryMax();
  m_nAccountId = userId;
  const std::string name = g_UserStore.GetUserName(userId);
  m_strAccountName = name.c_str();
  m_data.SelectAccount(userId, name, g_UserStore.GetPurview(userId) != 0);
  ClearAccountViews();
  QueryCurrent();
  if (CWnd* parent = GetParent()) parent->PostMessage(um::UM_ACCOUNT_SELECTED, static_cast<WPARAM>(userId), 0);
}

// Emptying m_cancelIds makes CancelOrder refuse until the cancel list is filled again. The strip
// and the maximum-quantity rect are repainted so no figures of the previous account stay on
// screen.
void CTradeInfoDlg::ClearAccountViews() {
  m_listPositions.DeleteAllRows();
  m_listOrders.DeleteAllRows();
  m_cancelIds.clear();
  CRect client;
  GetClientRect(&client);
  CRect strip(0, 0, m_nStripWidth, client.bottom);
  InvalidateRect(&strip, TRUE);
  InvalidateRect(&m_rcMaxQty, TRUE);
}

// CurrentQueries lists the asks the current tab needs. Assets use their own request, the fund bill
// is asked for today only, and every other list with a 0–0 range.
void CTradeInfoDlg::QueryCurrent() {
  for (int ask : CurrentQueries(CurrentTab())) {
    if (ask == Ask::kQueryAssets) {
      g_ClientAsk.ReqQueryAssets(Tagged(m_data.CurrentTag()), m_nAccountId);
    } else if (ask == Ask::kFundBill) {
      const int today = TodayYmd();
      QueryList(ask, today, today);
    } else {
      QueryList(ask, 0, 0);
    }
  }
}

// HistoryQuery gives 0 for a tab without a history query, and then nothing is sent.
void CTradeInfoDlg::QueryHistory(int fromYmd, int toYmd) {
  const int ask = HistoryQuery(CurrentTab());
  if (ask != 0) QueryList(ask, fromYmd, toYmd);
}

// A list query is wanted before it goes out: when the channel refuses it as a repeat of
// one still waiting, that one's reply answers the same query and fills the list.
void CTradeInfoDlg::QueryList(int ask, int fromYmd, int toYmd) {
  // Tagged is given the tag returned by WantList, so the list is marked as wanted before any reply
  // can arrive.
  const AskCallback callback = Tagged(m_data.WantList(ask, fromYmd, toYmd));
  switch (ask) {
    case Ask::kQryEntrust: g_ClientAsk.ReqQryEntrust(callback, m_nAccountId); break;
    case Ask::kQryDeal: g_ClientAsk.ReqQryDeal(callback, m_nAccountId); break;
    case Ask::kHisEntrust: g_ClientAsk.ReqHisEntrust(callback, m_nAccountId, fromYmd, toYmd); break;
    case Ask::kHisTurnover: g_ClientAsk.ReqHisTurnover(callback, m_nAccountId, fromYmd, toYmd); break;
    case Ask::kFundBill: g_ClientAsk.ReqFundBill(callback, m_nAccountId, fromYmd, toYmd); break;
    default: break;
  }
}

// The queries in flight when the link dropped went with it, and so did the answer to any
// repeat the channel refused meanwhile: the account's figures, the list the selected tab
// wants and the maximum quantities are asked for again.
void CTradeInfoDlg::AskAgainAfterReconnect() {
  // Only a list wanted by the account now selected is asked for again. A list wanted before an
  // account switch is left alone.
  m_entry.RequeryMax();  // the assets reply asks for the maxima
  g_ClientAsk.ReqQueryAssets(Tagged(m_data.CurrentTag()), m_nAccountId);
  const ListQuery wanted = m_data.WantedList();
  // The trade tab shows no such list: the one wanted is that of the tab left.
  if (CurrentTab() == kTabTrade || wanted.ask == 0 || wanted.account != m_nAccountId) return;
  QueryList(wanted.ask, wanted.from, wanted.to);
}

// Runs on the thread that delivers the reply. m_data.OnReply decides what changed: a nonzero
// effect.post is posted as the UM_DATA_ARRIVED code that OnDataArrived switches on. Posting rather
// than sending keeps list filling and painting off the reply thread. The function always returns
// true.
bool CTradeInfoDlg::OnTradeResponse(const RequestTag& tag, const MsgBody&, const std::string& payload,
                                    const std::int64_t& askType, const std::int64_t& result) {
  const ReplyEffect effect = m_data.OnReply(tag, static_cast<int>(askType), payload, result);
  if (effect.post) PostMessage(um::UM_DATA_ARRIVED, static_cast<WPARAM>(effect.post), 0);
  // Boxes run their modal loop on the UI thread, never on the pool thread that delivered the reply.
  if (effect.boxMode)
    PostTextToWindow(m_hWnd, UM_TRADE_RESULT, MAKEWPARAM(effect.boxMode, effect.requery ? 1 : 0), effect.boxText);
  return true;
}

// The list callbacks are bound separately by Tagged, but each one forwards everything to
// OnTradeResponse.
bool CTradeInfoDlg::OnOrderListResponse(const RequestTag& tag, const MsgBody& header, const std::string& payload,
                                        const std::int64_t& askType, const std::int64_t& result) {
  return OnTradeResponse(tag, header, payload, askType, result);
}

bool CTradeInfoDlg::OnDealListResponse(const RequestTag& tag, const MsgBody& header, const std::string& payload,
                                       const std::int64_t& askType, const std::int64_t& result) {
  return OnTradeResponse(tag, header, payload, askType, result);
}

bool CTradeInfoDlg::OnFundBillListResponse(const RequestTag& tag, const MsgBody& header, const std::string& payload,
                                           const std::int64_t& askType, const std::int64_t& result) {
  return OnTradeResponse(tag, header, payload, askType, result);
}

// Pushes of any other askType are ignored, and true is still returned.
bool CTradeInfoDlg::OnPanKouPush(const MsgBody&, const std::string& payload, const std::int64_t& askType,
                                 const std::int64_t& result) {
  if (askType != kQuotePush) return true;
  // One message stands for every push queued behind it.
  if (m_data.OnPush(payload, result)) PostMessage(um::UM_DATA_ARRIVED, kQuotePush, 0);
  return true;
}

// A result that arrives while one of the panel's boxes is up waits for it to close.
LRESULT CTradeInfoDlg::OnTradeResult(WPARAM wParam, LPARAM lParam) {
  // The text is taken once here. A posted text whose message never reaches this handler is drained
  // by OnDestroy instead. The lambda keeps its own copies of mode, text and requery, so it can run
  // later once a box that is already up has closed. With requery set, the current tab's data is
  // asked for again after the box.
  const std::string text = TakePostedText(lParam);
  const int mode = LOWORD(wParam);
  const bool requery = HIWORD(wParam) != 0;
  m_boxes.Queue(this, [this, mode, text, requery] {
    ShowMessageBox(this, mode, text);
    if (requery) QueryCurrent();
  });
  return 0;
}

// Returns as soon as the box is closed: a confirmed close or cancel goes out before the
// results that waited for the box open (UM_SHOW_WAITING_BOXES).
int CTradeInfoDlg::ShowBox(int mode, const std::string& text) { return m_boxes.ShowNow(this, mode, text); }

// Shows the results that m_boxes queued while another of the panel's boxes was open.
LRESULT CTradeInfoDlg::OnShowWaitingBoxes(WPARAM, LPARAM) {
  m_boxes.ShowWaiting();
  return 0;
}

// The batch timer only takes pushes. For every other id, Default still runs after the optional
// assets request.
void CTradeInfoDlg::OnTimer(UINT_PTR id) {
  if (id == TIMER_PUSH_BATCH) {
    TakePushes();
    return;
  }
  if (id == TIMER_ASSETS_REFRESH && CurrentTab() == kTabTrade)
    g_ClientAsk.ReqQueryAssets(Tagged(m_data.CurrentTag()), m_nAccountId);
  Default();
}

// The range comes from the search dialog. ChooseRange decides whether it covers the current data,
// in which case the tab's current queries are sent, or whether a history query for the chosen
// dates is needed.
LRESULT CTradeInfoDlg::OnHistoryQuery(WPARAM, LPARAM) {
  CTime from, to;
  m_searchDlg.GetRange(&from, &to);
  const RangeChoice range = ChooseRange(from.GetTime(), to.GetTime());
  if (range.current)
    QueryCurrent();
  else
    QueryHistory(range.fromYmd, range.toYmd);
  return 0;
}

// ---- tabs and layout ----

bool CTradeInfoDlg::IsOnScreen() const {
  // PanelShown looks at the client size as well as visibility, so a visible but collapsed panel
  // can count as not on screen.
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  return PanelShown(::IsWindowVisible(m_hWnd) != FALSE, client.Width(), client.Height());
}

// Before the tab control exists this gives tab 0, and a selection of -1 (none) also becomes 0.
int CTradeInfoDlg::CurrentTab() const {
  const int tab = m_tabFunction.m_hWnd ? m_tabFunction.GetCurSel() : 0;
  return tab < 0 ? 0 : tab;
}

// All non-trade tabs share m_listOrders. Leaving the trade tab empties its rows and cancel ids,
// then deletes columns until DeleteColumn fails and inserts the new tab's columns. The trade tab
// only swaps which list is shown. Because LayoutControls repaints the whole panel, it runs only
// when the entry or picker flags change. QueryCurrent then asks for the new tab's data.
void CTradeInfoDlg::OnFunctionTabChange(NMHDR*, LRESULT* result) {
  const int tab = CurrentTab();
  if (tab != kTabTrade) {
    m_listOrders.DeleteAllRows();
    m_cancelIds.clear();
    while (m_listOrders.DeleteColumn(0)) {
    }
    int column = 0;
    for (const ListColumn& c : TabColumns(tab)) m_listOrders.InsertColumn(column++, c.title, LVCFMT_CENTER, c.width);
    m_listPositions.ShowWindow(SW_HIDE);
    m_listOrders.ShowWindow(SW_SHOW);
  } else {
    m_listPositions.ShowWindow(SW_SHOW);
    m_listOrders.ShowWindow(SW_HIDE);
  }
  const TabFlags flags = FlagsOfTab(tab);
  const BOOL entry = flags.orderEntryShown, picker = flags.pickerShown;
  if (entry != m_bOrderEntryShown || picker != m_bPickerShown) {
    m_bOrderEntryShown = entry;
    m_bPickerShown = picker;
    LayoutControls();
  }
  QueryCurrent();
  if (result) *result = 0;
}

// Default runs first so the new client size is in place when LayoutControls reads it.
void CTradeInfoDlg::OnSize(UINT, int, int) {
  Default();
  LayoutControls();
}

// The early return covers size messages that arrive before DoDataExchange has bound the lists.
// LayoutTradePanel computes every rect from the client size and the two flags. When the entry form
// is hidden, m_rcMaxQty is emptied, and DrawBackground then skips the maximum quantities.
void CTradeInfoDlg::LayoutControls() {
  if (!m_listPositions.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const TradePanelLayout l = LayoutTradePanel(client.Width(), client.Height(), m_bOrderEntryShown != FALSE,
                                              m_bPickerShown != FALSE);
  auto place = [](CWnd& w, const LayoutRect& r) {
    if (w.m_hWnd) w.MoveWindow(r.x, r.y, r.width, r.height);
  };
  m_tabFunction.SetItemSize(CSize(l.functionTabItemWidth, l.tabHeight));
  place(m_tabFunction, l.functionTabs);
  place(m_btnClose, l.closeButton);
  CWnd* const entry[] = {&m_editCode, &m_tabPriceType, &m_stPrice, &m_editPrice, &m_stQty, &m_editQty, &m_btnBuy, &m_btnSell};
  if (l.orderEntry) {
    place(m_editCode, l.code);
    m_tabPriceType.SetItemSize(CSize(l.priceTypeItemWidth, l.rowHeight));
    place(m_tabPriceType, l.priceType);
    place(m_stPrice, l.priceLabel);
    place(m_editPrice, l.price);
    place(m_stQty, l.quantityLabel);
    place(m_editQty, l.quantity);
    place(m_btnBuy, l.buy);
    place(m_btnSell, l.sell);
    for (CWnd* w : entry) w->ShowWindow(SW_SHOW);
    // The layout gives x, y, width and height. This converts them to RECT edges, which
    // DrawBackground and the repaints of the maximum quantities use.
    m_rcMaxQty = {l.maxQuantity.x, l.maxQuantity.y, l.maxQuantity.x + l.maxQuantity.width,
                  l.maxQuantity.y + l.maxQuantity.height};
    // The code edit may have moved, and the suggestion list is placed in screen coordinates, so it
    // is moved to follow the edit.
    MoveSuggestList();
  } else {
    for (CWnd* w : entry) w->ShowWindow(SW_HIDE);
    m_rcMaxQty = RECT{};
  }
  place(m_searchDlg, l.picker);
  for (CStockListCtrl* list : {&m_listOrders, &m_listPositions}) {
    list->SetHeaderHeight(l.listRowHeight);
    list->SetItemHeight(l.listRowHeight);
    place(*list, l.lists);
  }
  Invalidate(TRUE);
}

void CTradeInfoDlg::OnMove(int, int) {
  Default();
  MoveSuggestList();
}

// The suggestion list hangs under the code edit, in screen coordinates.
void CTradeInfoDlg::MoveSuggestList() {
  if (!m_suggest.m_hWnd || !m_editCode.m_hWnd) return;
  CRect rc;
  m_editCode.GetWindowRect(&rc);
  // Fixed at 150×250, with its top-left corner at the edit's bottom-left.
  m_suggest.MoveWindow(rc.left, rc.bottom, 150, 250);
}

// Static labels draw with a transparent background and a null brush, so they sit over the painted
// panel. Every other control type gets the base colours.
HBRUSH CTradeInfoDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_STATIC) {
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CSkinDialog::OnCtlColor(dc, wnd, ctlColor);
}

// ---- painting ----

void CTradeInfoDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  pDC->SetBkMode(TRANSPARENT);
  CFont* oldFont = pDC->SelectObject(&g_theme.m_fontNormal);
  pDC->FillSolidRect(0, 0, cx, cy, m_clrBack);
  const bool expanded[3] = {m_bExpanded[0] != FALSE, m_bExpanded[1] != FALSE, m_bExpanded[2] != FALSE};
  const InfoBoxes boxes = LayoutInfoBoxes(cy, expanded);
  for (int i = 0; i < 3; ++i) {
    RECT rc = {boxes.box[i].x, boxes.box[i].y, boxes.box[i].x + boxes.box[i].width,
               boxes.box[i].y + boxes.box[i].height};
    DrawInfoPanel(pDC, i, &rc);
  }
  const RECT outline[] = {{0, 0, m_nStripWidth, 0},
                          {m_nStripWidth, 0, m_nStripWidth, cy - 1},
                          {m_nStripWidth, cy - 1, 0, cy - 1},
                          {0, cy - 1, 0, 0},
                          {m_nStripWidth, cy - 1, m_nStripWidth + 239, cy - 1},
                          {m_nStripWidth + 239, 35, m_nStripWidth + 239, cy - 1}};
  for (const RECT& line : outline) SkinRender::DrawLine(pDC->m_hDC, &line, 1, m_clrTitleFill, PS_SOLID);

  // An empty rect, as LayoutControls sets when the entry form is hidden, draws no maximum
  // quantities.
  if (m_rcMaxQty.right > m_rcMaxQty.left) {
    int buy = 0, sell = 0;
    m_data.MaxQuantities(&buy, &sell);
    RECT rc = m_rcMaxQty;
    pDC->SetTextColor(m_clrBuyText);
    const std::string buyText = MaxQuantityText(buy, true), sellText = MaxQuantityText(sell, false);
    pDC->DrawText(buyText.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER);
    pDC->SetTextColor(kSellText);
    pDC->DrawText(sellText.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  pDC->SelectObject(oldFont);
}

// Box 0 shows label rows 0–1, box 1 rows 2–4 and box 2 rows 5–6 of m_data.Boxes(). The title takes
// height/(rows+1). The rows step by the font height plus an even share of what is left over. For
// example, height 120 with 2 rows and a 16 px font gives a 40 px title, g = (120−48)/3 = 24, and
// rows 40 px apart.
void CTradeInfoDlg::DrawInfoPanel(CDC* dc, int box, RECT* rc) {
  static const int kFirstRow[3] = {0, 2, 5};
  static const int kRows[3] = {2, 3, 2};
  const AccountBoxTexts texts = m_data.Boxes();
  const int count = kRows[box];
  const int height = rc->bottom - rc->top;
  const int h = height / (count + 1);
  TEXTMETRICA tm = {};
  ::GetTextMetricsA(dc->m_hDC, &tm);
  const int t = tm.tmHeight;
  const int g = (height - (count + 1) * t) / (count + 1);

  RECT title = {rc->left, rc->top, rc->right, rc->top + h};
  if (!m_bExpanded[box]) {
    // A closed box keeps its title's height only (the layout already gave it that).
    title.bottom = rc->bottom;
  }
  dc->FillSolidRect(&title, m_clrTitleFill);
  SkinRender::DrawFrame(dc->m_hDC, &title, 1, kTitleFrame);
  dc->SetTextColor(texts.title[box].color);
  dc->DrawText(texts.title[box].text, -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // The icon's rect is saved for OnLButtonDown, which toggles a box only when the click falls
  // inside that rect. If no image is loaded, the rect keeps its last value.
  SkinImage* icon = m_bExpanded[box] ? m_pImgExpanded : m_pImgCollapsed;
  if (icon && !icon->IsNull()) {
    const int x = rc->right - icon->GetWidth() - 10;
    const int y = title.top + (title.bottom - title.top - icon->GetHeight()) / 2;
    icon->Draw(dc, x, y);
    m_rcIcon[box] = {x, y, x + icon->GetWidth(), y + icon->GetHeight()};
  }
  if (!m_bExpanded[box]) return;
  int y = rc->top + h;
  const int width = rc->right - rc->left;
  for (int i = 0; i < count; ++i) {
    const BoxText& label = texts.label[kFirstRow[box] + i];
    const BoxText& value = texts.value[kFirstRow[box] + i];
    // Labels start 10 px in and are clipped to half the box width. Values start 15 px in plus the
    // label's width, which leaves a 5 px gap after the label.
    RECT row = {rc->left + 10, y, rc->left + width / 2, y + t + g};
    dc->SetTextColor(label.color);
    dc->DrawText(label.text, -1, &row, DT_VCENTER | DT_SINGLELINE);
    const CSize labelSize = dc->GetTextExtent(label.text);
    RECT valueRow = {rc->left + labelSize.cx + 15, y, rc->right, y + t + g};
    dc->SetTextColor(value.color);
    dc->DrawText(value.text, -1, &valueRow, DT_VCENTER | DT_SINGLELINE);
    y += t + g;
  }
}

// Hit-tests against the icon rects from the last paint. Only the first box hit is toggled, and the
// click is not passed on.
void CTradeInfoDlg::OnLButtonDown(UINT, CPoint point) {
  for (int i = 0; i < 3; ++i) {
    if (::PtInRect(&m_rcIcon[i], point)) {
      m_bExpanded[i] = !m_bExpanded[i];
      Invalidate(TRUE);
      return;
    }
  }
  Default();
}

// ---- filling the lists (UI thread) ----

LRESULT CTradeInfoDlg::OnDataArrived(WPARAM wParam, LPARAM) {
  // wParam is the ask code that OnTradeResponse posted, or kQuotePush from OnPanKouPush.
  const int ask = static_cast<int>(wParam);
  const int tab = CurrentTab();
  switch (ask) {
    case kQuotePush:
      TakePushes();
      break;
    case Ask::kCanSellBuyNum: InvalidateRect(&m_rcMaxQty, TRUE); break;
    // The strip holds the account figures. Positions are refilled only while the trade tab shows
    // them. Maximum quantities are asked for again after every assets reply.
    case Ask::kQueryAssets: {
      CRect strip(0, 0, m_nStripWidth, 0);
      CRect client;
      GetClientRect(&client);
      strip.bottom = client.bottom;
      InvalidateRect(&strip, TRUE);
      if (tab == kTabTrade) FillPositions();
      RequestMaxQuantities();
      break;
    }
    // Each list is filled only on its own tab: a reply that arrives after a tab change
    // never lands under another tab's headers.
    case Ask::kQryEntrust:
      if (tab == kTabOrders || tab == kTabCancel) FillOrders(tab == kTabCancel);
      break;
    case Ask::kQryDeal:
      if (tab == kTabDeals) FillDeals();
      break;
    case Ask::kFundBill:
      if (tab == kTabFundBill) FillFundBills();
      break;
    default: break;
  }
  return 0;
}

// Every push of the panel's stock goes on to the chart; the price edit takes the newest.
// While they keep coming they are taken on the batch timer, not announced one by one.
void CTradeInfoDlg::TakePushes() {
  bool batching = false;
  const std::vector<QuoteSnapshot> pushes = m_data.TakePushes(&batching);
  if (batching != (m_bPushTimer != FALSE)) {
    if (batching)
      SetTimer(TIMER_PUSH_BATCH, kPushBatchMs, nullptr);
    else
      KillTimer(TIMER_PUSH_BATCH);
    m_bPushTimer = batching ? TRUE : FALSE;
  }
  const QuoteSnapshot* newest = nullptr;
  for (const QuoteSnapshot& quote : pushes) {
    if (!m_entry.AcceptsPush(quote.code)) continue;
    g_ClientAsk.SetQuote(quote);
    newest = &quote;
  }
  // The maxima shown beside the quantity come from their own replies, not from the quote.
  if (!newest) return;
  ApplyPriceUpdate(m_entry.OnPush(newest->lastPrice, ::GetFocus() == m_editPrice.m_hWnd));
}

// Rows are updated in place rather than rebuilt. Extra rows are deleted from the end, existing
// rows are overwritten and new ones appended. For example, with 5 rows shown and 3 positions, rows
// 4 and 3 go and rows 0–2 are rewritten.
void CTradeInfoDlg::FillPositions() {
  const std::vector<PositionRow> positions = m_data.Positions();
  const int count = static_cast<int>(positions.size());
  while (m_listPositions.GetItemCount() > count) m_listPositions.DeleteItem(m_listPositions.GetItemCount() - 1);
  for (int i = 0; i < count; ++i) {
    const RowCells row = PositionCells(positions[static_cast<std::size_t>(i)]);
    if (i < m_listPositions.GetItemCount())
      m_listPositions.SetCellText(i, 0, row.cells[0].c_str(), row.color);
    else
      m_listPositions.InsertRow(i, row.cells[0].c_str(), row.color);
    for (std::size_t c = 1; c < row.cells.size(); ++c)
      m_listPositions.SetCellText(i, static_cast<int>(c), row.cells[c].c_str(), row.color);
  }
}

namespace {
// Reads cells[0] without checking, so each row must have at least one cell. The remaining cells
// are set in column order.
void FillList(CStockListCtrl& list, int index, const RowCells& row) {
  list.InsertRow(index, row.cells[0].c_str(), row.color);
  for (std::size_t c = 1; c < row.cells.size(); ++c) list.SetCellText(index, static_cast<int>(c), row.cells[c].c_str(), row.color);
}
}  // namespace

// Rebuilt from scratch. m_cancelAccount records which account the rows belong to, and CancelOrder
// checks it. On the cancel tab only the orders CancellableOrders picks are listed, and m_cancelIds
// is filled in row order, so m_cancelIds[i] is the order id of row i. Each row's item data is its
// own index.
void CTradeInfoDlg::FillOrders(bool cancelTab) {
  const std::vector<OrderRow> orders = m_data.Orders();
  m_listOrders.DeleteAllRows();
  m_cancelIds.clear();
  m_cancelAccount = m_data.Account();
  if (!cancelTab) {
    for (std::size_t i = 0; i < orders.size(); ++i) FillList(m_listOrders, static_cast<int>(i), OrderCells(orders[i]));
    return;
  }
  for (std::size_t i : CancellableOrders(orders)) {
    const int row = static_cast<int>(m_cancelIds.size());
    FillList(m_listOrders, row, CancelCells(orders[i]));
    m_cancelIds.push_back(FixedTextString(orders[i].orderId));
    m_listOrders.SetItemData(row, static_cast<DWORD_PTR>(row));
  }
}

// Rebuilt from scratch each time, since the list may still hold another tab's rows.
void CTradeInfoDlg::FillDeals() {
  const std::vector<DealRow> deals = m_data.Deals();
  m_listOrders.DeleteAllRows();
  for (std::size_t i = 0; i < deals.size(); ++i) FillList(m_listOrders, static_cast<int>(i), DealCells(deals[i]));
}

void CTradeInfoDlg::FillFundBills() {
  const std::vector<FundBillRow> bills = m_data.FundBills();
  m_listOrders.DeleteAllRows();
  for (std::size_t i = 0; i < bills.size(); ++i) FillList(m_listOrders, static_cast<int>(i), FundBillCells(bills[i]));
}

// ---- choosing a stock ----

// The whole text: an order is never read from the front of a longer one.
std::string CTradeInfoDlg::EditText(const CWnd& edit) const {
  // The buffer has room for the terminator, and resize keeps only what GetWindowTextA copied. For
  // "600519" the buffer is 7 long and the string ends 6 long.
  std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(edit.m_hWnd)) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(edit.m_hWnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

// Edits made by the panel are ignored. Matches are searched only when the upper-cased text differs
// from the last key searched. Focus then goes back to the code edit so typing continues there.
void CTradeInfoDlg::OnCodeChange() {
  if (m_bSettingCode) return;
  CString text(EditText(m_editCode).c_str());
  text.MakeUpper();
  if (text == kCodeCue) return;
  if (m_suggest.m_hWnd && text != m_strSuggestKey) {
    m_suggest.UpdateMatches(text);
    m_strSuggestKey = text;
    m_editCode.SetFocus();
  }
}

void CTradeInfoDlg::ChooseStock(const StockCode& code) {
  // Computed before m_code is overwritten. Choosing the same stock again resets the edits but
  // keeps the price.
  const bool changed = !SameCode(code, m_code);
  m_code = code;
  m_entry.SetCode(code);
  m_data.SetCode(code);  // its quote and maxima start empty
  m_editCode.ShowCueText(FALSE);
  m_editCode.SetWindowText(code.Ticker().c_str());
  m_editQty.ShowCueText(FALSE);
  // The quantity is reset to 100 for every chosen stock, whether or not it changed.
  m_editQty.SetWindowText("100");
  StockNameRecord record;
  // Pushes are subscribed to only for a code whose name record is found. Otherwise the price waits
  // with no pushes coming.
  if (g_ClientAsk.FindStockName(&record, code))
    g_ClientAsk.Subscribe(AskCallback::Member(m_askOwner, this, &CTradeInfoDlg::OnPanKouPush), code);
  CaretToEnd(m_editCode);
  if (!changed) return;
  // Nothing of the previous stock's price stays: the edit waits for this stock's first
  // push, which also asks for the maximum quantities at that price.
  InvalidateRect(&m_rcMaxQty, TRUE);
  if (!m_editPrice.IsCueShown()) {
    m_bSettingPrice = TRUE;
    m_editPrice.ShowCueText(TRUE);
    m_bSettingPrice = FALSE;
  }
}

// The code is copied before ChooseStock runs. The parent gets a pointer to m_code, a member that
// still exists when the posted message is handled.
LRESULT CTradeInfoDlg::OnPickStock(WPARAM wParam, LPARAM) {
  if (!wParam) return 0;
  const StockCode code = *reinterpret_cast<const StockCode*>(wParam);
  ChooseStock(code);
  if (CWnd* parent = GetParent()) parent->PostMessage(um::UM_PICK_STOCK, reinterpret_cast<WPARAM>(&m_code), 0);
  m_btnBuy.SetFocus();
  return 0;
}

// Unlike OnPickStock, nothing is posted back to the parent, so a stock the parent shows does not
// come back to it as a pick. m_bSettingCode keeps the suggestion search quiet.
LRESULT CTradeInfoDlg::OnShowStock(WPARAM wParam, LPARAM) {
  if (!wParam) return 0;
  const StockCode code = *reinterpret_cast<const StockCode*>(wParam);
  m_bSettingCode = TRUE;
  ChooseStock(code);
  m_bSettingCode = FALSE;
  if (IsOnScreen()) m_btnBuy.SetFocus();  // never into a collapsed panel
  return 0;
}

void CTradeInfoDlg::OnPositionDblClk(NMHDR* nm, LRESULT* result) {
  if (result) *result = 0;
  if (CurrentTab() != kTabTrade) return;
  const int row = m_listPositions.ClickedItem(nm);
  if (row < 0 || row >= m_listPositions.GetItemCount()) return;
  // The code is rebuilt as "US" followed by the first column's text. It lives on the stack, so it
  // is handed over with SendMessage, which returns before the code goes away.
  const StockCode code("US" + std::string(m_listPositions.GetItemText(row, 0).GetString()));
  if (CWnd* parent = GetParent()) parent->SendMessage(um::UM_SHOW_STOCK, reinterpret_cast<WPARAM>(&code), 1);
}

// ---- price, quantity and the maximum quantities ----

void CTradeInfoDlg::ApplyPriceUpdate(const PriceEditUpdate& update) {
  // The same price again (a push that moved only the volume, say) writes nothing: each
  // write repaints the edit at once.
  const bool shown = !m_editPrice.IsCueShown() && EditText(m_editPrice) == update.text &&
                     (m_editPrice.IsWindowEnabled() != FALSE) == update.enabled;
  if (update.setText && !shown) {
    m_bSettingPrice = TRUE;
    m_editPrice.ShowCueText(FALSE);
    // A greyed edit that stays greyed takes the live price as it is: enabled for the
    // write, it would be painted twice more for each push.
    if (update.enabled || m_editPrice.IsWindowEnabled()) m_editPrice.EnableWindow(TRUE);
    // The skinned edit repaints itself, background and frame, for the new text.
    m_editPrice.SetWindowText(update.text.c_str());
    m_bSettingPrice = FALSE;
  }
  // Runs whether or not the text was written, so the enabled state always matches the update.
  m_editPrice.EnableWindow(update.enabled ? TRUE : FALSE);
}

void CTradeInfoDlg::OnPriceTypeChange(NMHDR*, LRESULT* result) {
  // Tab 1 means limit and any other tab market. The entry decides the price edit's content from
  // the last quote price.
  const PriceMode mode = m_tabPriceType.GetCurSel() == 1 ? PriceMode::Limit : PriceMode::Market;
  ApplyPriceUpdate(m_entry.OnPriceTypeChange(mode, m_data.Quote().lastPrice));
  if (result) *result = 0;
}

// The edit's modify flag tells the user's change (an emptied edit included) from the
// cue leaving as the edit takes the focus: setting the text clears the flag.
void CTradeInfoDlg::OnPriceChange() {
  if (!m_bSettingPrice && m_editPrice.GetModify())
    m_entry.OnPriceTyped(m_editPrice.IsCueShown() ? std::string() : EditText(m_editPrice));
  // Runs for every change, including the panel's own writes, so the maxima follow whatever price
  // is shown.
  RequestMaxQuantities();
}

void CTradeInfoDlg::OnPriceFocus() { m_entry.OnPriceEditEntered(); }

void CTradeInfoDlg::RequestMaxQuantities() {
  const std::string priceText = m_editPrice.IsCueShown() ? std::string() : EditText(m_editPrice);
  // The entry decides whether the new price calls for a query. The tag carries the query's code,
  // so the reply belongs to the stock that was asked about.
  const MaxQuantityQuery query = m_entry.OnPriceChange(priceText, m_data.Quote().lastPrice);
  if (!query.send) return;
  RequestTag tag = m_data.CurrentTag();
  tag.code = query.code;
  g_ClientAsk.ReqCanSellBuyNum(Tagged(tag), m_nAccountId, query.code, query.priceType, query.price);
}

void CTradeInfoDlg::StepQuantity(bool up) {
  // An empty result means no step applies, and the edit is left as it is.
  const std::string text = ::StepQuantity(m_editQty.IsCueShown() ? std::string() : EditText(m_editQty), up);
  if (text.empty()) return;
  m_editQty.ShowCueText(FALSE);
  m_editQty.SetWindowText(text.c_str());
  CaretToEnd(m_editQty);  // keys typed next follow the number, never precede it
}

void CTradeInfoDlg::StepPrice(bool up) {
  const std::string text = ::StepPrice(m_editPrice.IsCueShown() ? std::string() : EditText(m_editPrice), up);
  if (text.empty()) return;
  m_editPrice.ShowCueText(FALSE);
  m_editPrice.SetWindowText(text.c_str());
  CaretToEnd(m_editPrice);  // keys typed next follow the price, never precede it
  m_entry.OnPriceTyped(text);  // a step is the user's price, though written by the panel
}

// Only right-icon clicks count. A low word of 4 steps up, any other value down. wParam is the id
// of the edit whose icon was clicked.
LRESULT CTradeInfoDlg::OnEditIconClick(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(lParam) != CSkinEdit::ICON_RIGHT) return 0;
  const bool up = LOWORD(lParam) == 4;
  if (wParam == IDC_TRADE_QTY) StepQuantity(up);
  if (wParam == IDC_TRADE_PRICE) StepPrice(up);
  return 0;
}

// ---- orders and cancels ----

void CTradeInfoDlg::OnBuy() { SendOrder(1); }
void CTradeInfoDlg::OnSell() { SendOrder(2); }

// Reads each edit's raw text, empty while its cue shows. CheckOrder validates the form and yields
// the quantity, price and order type that are sent. A failed check shows its box and nothing is
// sent. The stock sent is m_code, not the code edit's text.
void CTradeInfoDlg::SendOrder(int side) {
  OrderForm form;
  form.accountId = m_nAccountId;
  form.codeText = m_editCode.IsCueShown() ? std::string() : EditText(m_editCode);
  form.code = m_code;
  form.quantityText = m_editQty.IsCueShown() ? std::string() : EditText(m_editQty);
  form.mode = m_tabPriceType.GetCurSel() == 1 ? PriceMode::Limit : PriceMode::Market;
  form.priceText = m_editPrice.IsCueShown() ? std::string() : EditText(m_editPrice);
  const OrderCheck check = CheckOrder(form);
  if (!check.ok) {
    ShowBox(check.boxMode, check.message);
    return;
  }
  if (!LinkUpForOrder()) return;
  g_ClientAsk.ReqEntrust(Tagged(m_data.CurrentTag()), m_nAccountId, m_code.Text().c_str(), check.quantity,
                         check.price, side, check.orderType);
}

// With the link down, a notice box is shown and the order is not sent.
bool CTradeInfoDlg::LinkUpForOrder() {
  if (g_ClientAsk.IsLinkUp()) return true;
  ShowBox(CLoginResultDlg::MODE_NOTICE, kNetworkFailureText);
  return false;
}

bool CTradeInfoDlg::TrackMenu(const char* item) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_TRADE_MENU_ITEM, item);
  POINT cursor;
  ::GetCursorPos(&cursor);
  // With TPM_RETURNCMD, the chosen id is returned instead of sent as WM_COMMAND. Dismissing the
  // menu gives 0.
  const BOOL chosen = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, cursor.x, cursor.y, this);
  menu.DestroyMenu();
  return chosen == ID_TRADE_MENU_ITEM;
}

// The row menus are for the row under the pointer, which they highlight: the selection
// mark stays on a row whose highlight a click on no row has cleared.
void CTradeInfoDlg::OnPositionRClick(NMHDR* nm, LRESULT* result) {
  if (result) *result = 0;
  const int row = m_listPositions.ClickedItem(nm);
  if (row < 0 || row >= m_listPositions.GetItemCount()) return;
  m_listPositions.SelectRow(row);
  const StockCode code("US" + std::string(m_listPositions.GetItemText(row, 0).GetString()));
  const int accountId = m_nAccountId;  // the account whose row was clicked
  if (!TrackMenu("平仓")) return;
  // A position with nothing to sell is refused at once, and again should it come to that
  // while the box is open.
  PositionRow position;
  // Captures position by reference, so the second call checks the position found again after the
  // box.
  auto refused = [&] {
    const OrderCheck check = CheckClose(position.qty);
    if (!check.ok) ShowBox(check.boxMode, check.message);
    return !check.ok;
  };
  // If no position is found here, the box is still shown, and the second lookup then refuses.
  if (m_data.FindPosition(accountId, code, &position) && refused()) return;
  if (ShowBox(CLoginResultDlg::MODE_NOTICE, "请确认是否平仓？") != IDOK) return;
  // The position, or the account, may have changed while the box was open: only a
  // position the clicked account still holds is closed, and only for that account.
  if (accountId != m_nAccountId || !m_data.FindPosition(accountId, code, &position) || refused()) return;
  if (!LinkUpForOrder()) return;
  // Sells the whole quantity held, with price 0 and side 2 (as OnSell does), as a close order.
  g_ClientAsk.ReqEntrust(Tagged(m_data.CurrentTag()), accountId, position.code.Text().c_str(), position.qty, 0, 2,
                         kOrderTypeClose);
}

void CTradeInfoDlg::OnOrderListRClick(NMHDR* nm, LRESULT* result) {
  if (result) *result = 0;
  // CancelOrder itself refuses a click on no row or on another tab.
  CancelOrder(TRUE, 0, m_listOrders.ClickedItem(nm));
}

// The mouse path confirms one clicked row. The key path cancels at once: the last id for
// kCancelLastKey and the first id for any other key. With three ids, that is index 2 or index 0.
// The empty check at the top keeps size()−1 in range.
void CTradeInfoDlg::CancelOrder(BOOL fromMenu, int key, int row) {
  if (CurrentTab() != kTabCancel || m_listOrders.GetItemCount() < 1 || m_cancelIds.empty()) return;
  if (m_cancelAccount != m_nAccountId) return;  // rows of another account are never cancelled for this one
  if (fromMenu) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_cancelIds.size()) return;
    m_listOrders.SelectRow(row);
    // The list may be refilled, or the account changed, while the menu and the box are
    // open: the order confirmed is the one clicked, found again by its id.
    const std::string orderId = m_cancelIds[static_cast<std::size_t>(row)];
    const int accountId = m_nAccountId;
    if (!TrackMenu("撤单")) return;
    if (ShowBox(CLoginResultDlg::MODE_NOTICE, "请确认是否撤单？") != IDOK) return;
    if (accountId != m_nAccountId || m_cancelAccount != accountId || CurrentTab() != kTabCancel ||
        std::find(m_cancelIds.begin(), m_cancelIds.end(), orderId) == m_cancelIds.end())
      return;
    if (!LinkUpForOrder()) return;
    g_ClientAsk.ReqCancellation(Tagged(m_data.CurrentTag()), m_nAccountId, orderId);
    return;
  }
  if (!LinkUpForOrder()) return;
  const std::size_t first = key == kCancelLastKey ? m_cancelIds.size() - 1 : 0;
  g_ClientAsk.ReqCancellation(Tagged(m_data.CurrentTag()), m_nAccountId, m_cancelIds[first]);
}

// The close button only asks the parent to toggle the panel.
LRESULT CTradeInfoDlg::OnButtonClick(WPARAM wParam, LPARAM) {
  if (wParam == IDC_TRADE_CLOSE)
    if (CWnd* parent = GetParent()) parent->PostMessage(um::UM_TOGGLE_PANEL, 0, 0);
  return 0;
}

// ---- keys ----

BOOL CTradeInfoDlg::PreTranslateMessage(MSG* msg) {
  // The second click of a double click on 买入 or 卖出 is not a second order.
  if (msg->message == WM_LBUTTONDBLCLK && (msg->hwnd == m_btnBuy.m_hWnd || msg->hwnd == m_btnSell.m_hWnd))
    return TRUE;
  // A click into a price the panel wrote (a push, the market price kept by 限价) selects
  // it whole: a price that came in just before the click is replaced by what the user
  // types, never joined by it. A second click places the caret.
  if (msg->message == WM_LBUTTONDOWN && msg->hwnd == m_editPrice.m_hWnd && ::GetFocus() != m_editPrice.m_hWnd &&
      !m_entry.PriceTyped() && !m_editPrice.IsCueShown()) {
    m_editPrice.SetFocus();
    m_editPrice.SetSel(0, -1);
    return TRUE;
  }
  // Every left click moves focus to the window clicked before the dialog handles it.
  if (msg->message == WM_LBUTTONDOWN && msg->hwnd) ::SetFocus(msg->hwnd);
  if (msg->message != WM_KEYDOWN) return CSkinDialog::PreTranslateMessage(msg);
  const UINT key = static_cast<UINT>(msg->wParam);
  const HWND target = msg->hwnd;
  const bool inCode = target == m_editCode.m_hWnd, inQty = target == m_editQty.m_hWnd,
             inPrice = target == m_editPrice.m_hWnd;
  const bool inList = target == m_listOrders.m_hWnd || target == m_listPositions.m_hWnd;
  const int tab = CurrentTab();

  // Escape aimed at the dialog itself is swallowed, so it does not close the panel. In the code
  // edit it hides the suggestion list.
  if (key == VK_ESCAPE) {
    if (target == m_hWnd) return TRUE;
    if (inCode) {
      m_suggest.ShowWindow(SW_HIDE);
      return TRUE;
    }
  }
  PanelKeyPress press;
  press.key = static_cast<int>(key);
  press.repeat = (msg->lParam & (1L << 30)) != 0;  // a held key repeats its WM_KEYDOWN
  press.tab = tab;
  press.panelShown = IsOnScreen();
  press.buyKey = g_IniConfig.GetBuyKey();
  press.sellKey = g_IniConfig.GetSellKey();
  // ActionOfKey maps the key, the repeat flag, the tab, visibility and the configured buy and sell
  // keys to one action.
  const PanelKeyAction action = ActionOfKey(press);
  if (tab == kTabTrade) {
    if (action == PanelKeyAction::Buy) SendOrder(1);
    if (action == PanelKeyAction::Sell) SendOrder(2);
    const int addNum = g_IniConfig.GetAddNumKey(), delNum = g_IniConfig.GetDelNumKey();
    const int addPrice = g_IniConfig.GetAddPriceKey(), delPrice = g_IniConfig.GetDelPriceKey();
    // The quantity step keys work only outside the three edits, so those keys can still be typed
    // into them.
    if (!inCode && !inQty && !inPrice) {
      if (delNum && static_cast<int>(key) == delNum) {
        StepQuantity(false);
        return TRUE;
      }
      if (addNum && static_cast<int>(key) == addNum) {
        StepQuantity(true);
        return TRUE;
      }
    }
    // While suggestions are visible, the price keys move the selection instead of stepping the
    // price, and the key then goes on to the rest of the handling.
    if (inCode && m_suggest.IsWindowVisible()) {
      if (addPrice && static_cast<int>(key) == addPrice) m_suggest.SelectPrev();
      if (delPrice && static_cast<int>(key) == delPrice) m_suggest.SelectNext();
    } else if (!inList && (static_cast<int>(key) == addPrice || static_cast<int>(key) == delPrice) &&
               (addPrice || delPrice)) {
      // Price keys are always swallowed, but they step the price only in limit mode.
      if (m_entry.Mode() == PriceMode::Limit) StepPrice(static_cast<int>(key) == addPrice);
      return TRUE;
    }
  }
  // Enter is always swallowed. In the code edit it is passed to the suggestion list, which picks
  // the selected match.
  if (key == VK_RETURN) {
    if (inCode) m_suggest.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    return TRUE;
  }
  // On the cancel tab every key press stops here. Only the two cancel actions do anything.
  if (tab == kTabCancel) {
    if (action == PanelKeyAction::CancelFirst || action == PanelKeyAction::CancelLast)
      CancelOrder(FALSE, static_cast<int>(key), -1);
    return TRUE;
  }
  // Returning FALSE skips the base translation, so Space goes straight to its window unless one of
  // the three edits has it.
  if (key == VK_SPACE && !inCode && !inQty && !inPrice) return FALSE;
  return CSkinDialog::PreTranslateMessage(msg);
}
