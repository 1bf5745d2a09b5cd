// The trade page: the user panel (search and tree), the watch list, the stock detail
// view and the trading panel, laid out together; it routes the chosen stock and account
// between them, keeps the selected account's watch list and opens the keyboard wizard
// when the user starts typing.
#pragma once
// Winsock before windows.h.
#include "ClientAsk.h"

#include <atomic>

#include "AskOwner.h"
#include "OwnerStockDlg.h"
#include "SpinRwLock.h"
#include "TradeIds.h"
#include "TradeInfoDlg.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinTreeCtrl.h"
#include "views/chart/KLineDlg.h"

class CTradeManageDlg : public CDlgControlItem {
 public:
  enum { IDD = IDD_TRADE_MANAGE };

  explicit CTradeManageDlg(CWnd* parent = nullptr);
  ~CTradeManageDlg() override;

  // Places the four views; a non-zero `show` gives the trading panel its height.
  void LayoutPanels(int show);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The reply to a watch-list request or change made for `account` (pool thread): one for
  // an account no longer selected changes nothing.
  bool OnSelfStockResponse(const int& account, const MsgBody& header, const std::string& payload,
                           const std::int64_t& askType, const std::int64_t& result);

  CSkinTreeCtrl m_tree;
  CSkinEdit m_editSearch;
  CKLineDlg m_detailView;
  CTradeInfoDlg m_tradePanel;
  COwnerStockDlg m_watchList;
  int m_nTreeTop = 50;
  int m_nTreeWidth = 20;
  int m_nPanelHeight = 0;
  int m_nWatchWidth = 210;
  StockCode m_code;
  BOOL m_bTreeOpen = FALSE;
  StockQuoteMap m_watch;
  SpinRwLock m_lock;
  CSkinButton m_btnToggle;
  std::atomic<std::int64_t> m_nWatchUser{0};

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg LRESULT OnPickStock(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDataArrived(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowStock(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAccountSelected(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTreeDblClk(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnTogglePanel(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSearchUser(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRemoveWatch(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReconnected(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void RequestWatchList();
  // Hands a copy of the account's watch list to the watch list and the detail view.
  void ShowWatchList();
  void OpenWizard(const CString* initialText);
  // The keyboard focus is on the trading panel or one of its controls.
  bool FocusInTradePanel() const;
  HTREEITEM FindLeaf(HTREEITEM item, const CString& text) const;

  AskOwner m_askOwner;
};
