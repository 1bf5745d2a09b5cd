// The stock detail view: quote header with the watch-list and trade buttons, period
// tabs over the chart, best bid and ask, and the "交易明细" list of the latest trades.
#pragma once
// ClientAsk.h first: it brings Winsock in before windows.h.
#include "ClientAsk.h"

#include <atomic>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "AskCallback.h"
#include "AskOwner.h"
#include "SpinRwLock.h"
#include "StockRecords.h"
#include "TradeTickList.h"
#include "mfc/mfc.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/StockListCtrl.h"
#include "views/chart/DayLineDlg.h"
#include "views/chart/TradeTabCtrl.h"
#include "views/chart/chart_ids.h"

class CKLineDlg : public CSkinDialog {
  DECLARE_DYNAMIC(CKLineDlg)

 public:
  enum { IDD = IDD_KLINE_VIEW };
  // What a trade-detail request was for.
  struct ReplyTag {
    StockCode code;
    std::uint64_t load = 0;  // which accepted request: A, B, then A again are three unless one is refused
  };

  explicit CKLineDlg(CWnd* pParent = nullptr);
  ~CKLineDlg() override;

  void SetStock(StockCode code);
  // The account the watch-list button changes: the one selected on the page.
  void SetUserId(int userId) { m_nUserId.store(userId); }
  void SetWatchList(StockQuoteMap watchList);
  void UpdateWatchButton();
  void ShowTradeButton(int hide);
  CDayLineDlg* GetDayLineView() { return &m_chart; }
  bool OnTickDetailResponse(const ReplyTag& tag, const MsgBody& header, const std::string& payload,
                            const std::int64_t& askType, const std::int64_t& result);
  // The outcome of a watch-list change made for `account`, passed on to the page while
  // that account is still the selected one.
  bool OnWatchChangeResponse(const int& account, const MsgBody& header, const std::string& payload,
                             const std::int64_t& askType, const std::int64_t& result);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  CStockListCtrl m_listTicks;
  CTradeTabCtrl m_tabPeriod;
  CSkinButton m_btnWatch;
  CSkinButton m_btnTrade;
  int m_nHeaderHeight = 20;
  int m_nTabHeight = 20;
  int m_nListWidth = 200;

 protected:
  void FillTickList();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnTabChange(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnTabClick(NMHDR* nmhdr, LRESULT* result);
  afx_msg void OnTickListText(NMHDR* nmhdr, LRESULT* result);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteUpdated(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  mutable SpinRwLock m_lock;
  TradeTickList m_ticks;  // under m_lock
  std::deque<TradeTick> m_shownTicks;  // UI thread: what the trade list's rows show
  CDayLineDlg m_chart;
  SkinImage* m_pUpImage = nullptr;
  SkinImage* m_pDownImage = nullptr;
  StockCode m_stockCode;      // under m_lock
  std::uint64_t m_nLoad = 0;  // under m_lock: one more for every trade-detail request the channel took
  std::uint64_t m_nWanted = 0;  // under m_lock: the load whose reply the list takes (0: none)
  std::map<StockCode, std::uint64_t> m_unanswered;  // under m_lock: load of the request in flight per code
  QuoteSnapshot m_quote;   // UI thread only
  std::vector<QuoteSnapshot> m_takenQuotes;  // UI thread: kept to reuse its storage
  std::atomic<int> m_nUserId{0};  // set on the UI thread, read by the watch-change replies
  StockQuoteMap m_watchList;
  AskOwner m_askOwner;
};
