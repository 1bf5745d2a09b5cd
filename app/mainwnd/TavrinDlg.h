#pragma once
// The client's main window: a borderless, maximised skinned dialog with its own title bar
// (logo, title with the signed-in user, four caption buttons), a status strip (link
// state, New York clock, SPY/QQQ ticker), the vertical tab bar and the pages it owns.
#include <atomic>
#include <cstdint>
#include <vector>

#include "AskOwner.h"
#include "ClientAsk.h"
#include "RefreshGate.h"
#include "SpinRwLock.h"
#include "StockRecords.h"
#include "VerTab.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

#include "BasiManageDlg.h"
#include "FinanceManage.h"
#include "RiskManageDlg.h"
#include "TdManageDlg.h"
#include "admin/accounts/AccountManageDlg.h"
#include "views/trade/TradeManageDlg.h"

class CTavrinDlg : public CSkinDialog {
 public:
  explicit CTavrinDlg(CWnd* parent = nullptr);
  ~CTavrinDlg() override;

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void ShowPage(std::uint16_t index);
  void OnConnectState(int state);
  // The reply to the index request tagged `tag`; an older request's reply is dropped.
  bool OnStockDetail(const std::uint32_t& tag, const MsgBody& header, const std::string& payload,
                     const std::int64_t& askType, const std::int64_t& result);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Timers.
  enum : UINT_PTR { kClockTimer = 11100, kIndexTimer = 11101, kTickerTimer = 11102 };
  // Posted when the system menu's popup has closed, with the menu loop it closed in.
  static constexpr UINT kSystemMenuClosed = WM_APP + 4017;
  static constexpr std::int64_t kStockDetailAsk = 1010007;
  // An index request unanswered through this much link time is given up.
  static constexpr std::int64_t kIndexStaleMs = 30000;

  HICON m_hIcon;
  HBITMAP m_hTitleBitmap = nullptr;
  BITMAP m_bmTitle = {};
  int m_nTitleHeight;
  int m_nBorder = 2;
  CSkinButton m_btnClose;
  CSkinButton m_btnMin;
  CSkinButton m_btnMax;
  CSkinButton m_btnSet;
  CVerTab m_wndVerTab;
  CTradeManageDlg m_dlgTrade;
  CAccountManageDlg m_dlgAccount;
  CBasiManageDlg m_dlgBasic;
  CFinanceManage m_dlgFinance;
  CTdManageDlg m_dlgTd;
  CRiskManageDlg m_dlgRisk;
  // Index order 0..5: trade, account, risk, finance, channel, basic.
  std::vector<CDlgControlItem*> m_vecPages;
  StockQuoteMap m_mapIndexQuote;
  SkinImage* m_pLogoImage = nullptr;
  std::uint16_t m_nCurPage = 0xFFFF;
  RECT m_rcStatus = {};
  RECT m_rcTicker = {};  // where the ticker was last drawn
  SpinRwLock m_lock;
  SkinImage* m_pPointerImage = nullptr;
  SkinImage* m_pTimeImage = nullptr;
  SkinImage* m_pConnectedImage = nullptr;
  SkinImage* m_pConnectingImage = nullptr;
  SkinImage* m_pDisconnectImage = nullptr;
  SkinImage* m_pUpImage = nullptr;
  SkinImage* m_pDownImage = nullptr;
  // 1 connected, 2 connecting, 3 closed; written by a pool thread.
  static constexpr int kLinkStateUnknown = 0;
  std::atomic<int> m_nLinkState{1};
  int m_nTickerOffset = 0;
  // The index quotes' periodic request: one at a time, none while the link is down.
  RefreshGate m_indexRefresh{kIndexStaleMs};

 protected:
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR id);
  void ArmClock();
  afx_msg LRESULT OnBtnClick(WPARAM id, LPARAM);
  afx_msg LRESULT OnSelectPage(WPARAM index, LPARAM);
  afx_msg LRESULT OnDataArrived(WPARAM askType, LPARAM);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void LayoutChildren(int cx, int cy);
  void PaintBorder();
  void DrawTicker(CDC* pDC, const RECT& rc);
  void ReleaseImages();
  void AskIndexQuotes();

  bool IsSystemMenu(WPARAM menu) const;
  void OnSystemMenuClosed(unsigned loop);

  AskOwner m_askOwner;
  // The menu loop the window is in (WM_ENTERMENULOOP to WM_EXITMENULOOP), numbered so
  // that a later loop is not taken for it; 0 outside any.
  unsigned m_nMenuLoop = 0;
  unsigned m_nMenuLoops = 0;
  bool m_bSystemMenuShown = false;
};
