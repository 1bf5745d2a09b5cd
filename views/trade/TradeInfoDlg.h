// The trading panel along the bottom of the trade page: the account strip, the function
// tabs, order entry with live price and maximum quantities, and the position, order,
// cancel, deal and fund-bill lists of the selected account. The data side lives in
// TradePanelData and the order column's state in OrderEntryState; this class wires them
// to the controls. Reply callbacks run on pool threads and only post to the window.
#pragma once
// Winsock before windows.h.
#include "ClientAsk.h"

#include <string>
#include <vector>

#include "AskOwner.h"
#include "InputStockDlg.h"
#include "app/MessageBoxQueue.h"
#include "OrderEntryState.h"
#include "SearchDlg.h"
#include "TradeIds.h"
#include "TradeLayout.h"
#include "TradePanelData.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinImage.h"
#include "skin/StockListCtrl.h"
#include "views/chart/TradeTabCtrl.h"

class CTradeInfoDlg : public CSkinDialog {
 public:
  enum { IDD = IDD_TRADE_INFO, TIMER_ASSETS_REFRESH = 10101, TIMER_PUSH_BATCH = 10102 };
  // How often the panel takes the pushes of a flood, and so at most how often they repaint.
  static constexpr UINT kPushBatchMs = 50;

  explicit CTradeInfoDlg(CWnd* parent = nullptr);
  ~CTradeInfoDlg() override;

  // Shows another account: its figures, positions and the lists of the selected tab.
  void SelectAccount(int userId);
  void QueryCurrent();
  void QueryHistory(int fromYmd, int toYmd);
  // The link is back: asks again for what the panel shows (nothing of it survived the drop).
  void AskAgainAfterReconnect();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  int m_nStripWidth = kAccountStripWidth;
  COLORREF m_clrTitleFill = 0x808080;
  COLORREF m_clrBack = 0xABABAB;
  SkinImage* m_pImgExpanded = nullptr;
  SkinImage* m_pImgCollapsed = nullptr;
  BOOL m_bExpanded[3] = {TRUE, TRUE, TRUE};
  RECT m_rcIcon[3] = {};
  CInputStockDlg m_suggest;
  CString m_strSuggestKey;
  StockCode m_code;  // the current stock; UM_PICK_STOCK carries its address
  int m_nAccountId = 0;
  CTradeTabCtrl m_tabFunction;
  CTradeTabCtrl m_tabPriceType;
  CSkinEdit m_editCode;
  CSkinEdit m_editQty;
  CSkinButton m_btnBuy;
  CSkinButton m_btnSell;
  RECT m_rcMaxQty = {};
  CStatic m_stQty;
  CStockListCtrl m_listOrders;
  CString m_strAccountName;
  BOOL m_bSettingCode = FALSE;
  // TRUE while the panel itself writes the price edit: only the user's changes are a typed price.
  BOOL m_bSettingPrice = FALSE;
  CSkinEdit m_editPrice;
  CStatic m_stPrice;
  COLORREF m_clrBuyText = kBuyTextColor;
  CSkinButton m_btnClose;
  CSearchDlg m_searchDlg;
  BOOL m_bOrderEntryShown = TRUE;
  BOOL m_bPickerShown = FALSE;
  CStockListCtrl m_listPositions;

  TradePanelData m_data;
  BOOL m_bPushTimer = FALSE;
  OrderEntryState m_entry;
  // The panel's boxes, one at a time: order and cancel results wait for the box that is up,
  // and for what the user confirmed in it to go out.
  CMessageBoxQueue m_boxes;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg void OnBuy();
  afx_msg void OnSell();
  afx_msg void OnCodeChange();
  afx_msg void OnPriceChange();
  afx_msg void OnPriceFocus();
  afx_msg LRESULT OnPickStock(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowStock(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnFunctionTabChange(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnOrderListRClick(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnEditIconClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPositionDblClk(NMHDR* nm, LRESULT* result);
  afx_msg void OnPositionRClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnPriceTypeChange(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnButtonClick(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg LRESULT OnHistoryQuery(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg LRESULT OnTradeResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowWaitingBoxes(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  bool OnTradeResponse(const RequestTag& tag, const MsgBody& header, const std::string& payload,
                       const std::int64_t& askType, const std::int64_t& result);
  // The list queries get handlers of their own: the channel refuses a request equal to one
  // still waiting for the same handler, and an orders and a deals query for one account
  // are equal byte for byte. Each hands the reply to OnTradeResponse.
  bool OnOrderListResponse(const RequestTag& tag, const MsgBody& header, const std::string& payload,
                           const std::int64_t& askType, const std::int64_t& result);
  bool OnDealListResponse(const RequestTag& tag, const MsgBody& header, const std::string& payload,
                          const std::int64_t& askType, const std::int64_t& result);
  bool OnFundBillListResponse(const RequestTag& tag, const MsgBody& header, const std::string& payload,
                              const std::int64_t& askType, const std::int64_t& result);
  bool OnPanKouPush(const MsgBody& header, const std::string& payload, const std::int64_t& askType,
                    const std::int64_t& result);
  AskCallback Tagged(const RequestTag& tag);
  // Sends the list query `ask` (the dates for the history and fund-bill queries) as the one wanted.
  void QueryList(int ask, int fromYmd, int toYmd);
  void SendOrder(int side);
  // Orders and cancels go out only over a connected link, never queued for a reconnect
  // the user would not see coming: false (with the network-failure box) when it is down.
  bool LinkUpForOrder();
  // Empties every list, box and maximum of the previous account at once.
  void ClearAccountViews();
  void RequestMaxQuantities();
  // From the menu of list row `row` (the row right-clicked), or from a key.
  void CancelOrder(BOOL fromMenu, int key, int row);
  void LayoutControls();
  void MoveSuggestList();
  void StepQuantity(bool up);
  void StepPrice(bool up);
  void ChooseStock(const StockCode& code);
  void ApplyPriceUpdate(const PriceEditUpdate& update);
  void TakePushes();
  void FillPositions();
  void FillOrders(bool cancelTab);
  void FillDeals();
  void FillFundBills();
  void DrawInfoPanel(CDC* dc, int box, RECT* rc);
  int ShowBox(int mode, const std::string& text);
  int CurrentTab() const;
  // Visible with an area: not collapsed by its close button.
  bool IsOnScreen() const;
  bool TrackMenu(const char* item);
  std::string EditText(const CWnd& edit) const;

  AskOwner m_askOwner;
  std::vector<std::string> m_cancelIds;  // the order id of each row of the "撤单" list
  int m_cancelAccount = 0;               // the account those orders belong to
};
