// The watch list ("自选股"): the selected account's watched stocks with their latest
// price and change, refreshed every five seconds; a moving price slides a marker across
// its row. Double click opens a stock, the right-click menu removes one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "AskCallback.h"
#include "AskOwner.h"
#include "RefreshGate.h"
#include "SpinRwLock.h"
#include "StockRecords.h"
#include "skin/SkinDialog.h"
#include "skin/StockListCtrl.h"

class COwnerStockDlg : public CSkinDialog {
 public:
  enum { TIMER_WATCHLIST_REFRESH = 1010 };
  // A price request unanswered through this much link time is given up.
  static constexpr std::int64_t kRefreshStaleMs = 15000;

  explicit COwnerStockDlg(CWnd* parent = nullptr);
  ~COwnerStockDlg() override;

  // The account's watch list, from the trade page; starts the refresh.
  void SetWatchList(StockQuoteMap watch);
  // The reply to the price request tagged `tag`; an older request's reply is dropped.
  bool OnStockDetailResponse(const std::uint32_t& tag, const MsgBody& header, const std::string& payload,
                             const std::int64_t& askType, const std::int64_t& result);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  // Writes the row's price cells for the quote; a moved price starts the row's slide.
  void UpdateRow(int row, QuoteSnapshot quote);

  int m_nTitleHeight = 25;
  CStockListCtrl m_list;
  StockQuoteMap m_watch;
  SpinRwLock m_lock;
  // The 5-s refresh: one request at a time, none while the link is down.
  RefreshGate m_refresh{kRefreshStaleMs};

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDblClk(NMHDR* nm, LRESULT* result);
  afx_msg void OnRClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The code of a row: its item data is an index into these copies, which change only
  // when the rows are rebuilt.
  bool RowCode(int row, StockCode* code) const;
  // Re-arms the 5-s timer and asks for the prices of every watched code (none: nothing sent).
  void Refresh();
  void AskPrices(std::int64_t now);
  std::vector<StockCode> m_rowCodes;
  StockCode m_sentCode;  // what UM_SHOW_STOCK and UM_REMOVE_WATCH point to
  AskOwner m_askOwner;
};
