// The chart of one stock in the detail view: intraday or K-line with a volume pane,
// crosshair, zoom and scroll. The data lives in one ChartModel guarded by m_lock;
// replies are merged on the pool thread under it, everything else on the UI thread.
#pragma once
// ClientAsk.h first: it brings Winsock in before windows.h.
#include "ClientAsk.h"

#include <string>
#include <vector>

#include "AskCallback.h"
#include "AskOwner.h"
#include "ChartModel.h"
#include "ChartScale.h"
#include "SpinRwLock.h"
#include "mfc/mfc.h"
#include "skin/SkinDialog.h"
#include "views/chart/chart_ids.h"

class CDayLineDlg : public CSkinDialog {
  DECLARE_DYNAMIC(CDayLineDlg)

 public:
  enum { IDD = IDD_DAYLINE_CHART, TIMER_BLINK = 1111 };
  // What a request was for: a reply is taken only while the view still shows it.
  struct ReplyTag {
    unsigned load = 0;  // changes with every stock and period change
    int page = 0;       // the K-line page asked for
  };

  explicit CDayLineDlg(CWnd* pParent = nullptr);
  ~CDayLineDlg() override;

  void SetStock(StockCode code);
  void SetPeriod(KLinePeriod period);
  void Reload();
  // Sends the current period's request; false when none went out (the page is already
  // asked for, or the channel did not take it).
  bool RequestData();
  void ResetZoom();
  bool OnChartDataResponse(const ReplyTag& tag, const MsgBody& header, const std::string& payload,
                           const std::int64_t& askType, const std::int64_t& result);

  // A copy of the model for tests and benchmarks (taken under the lock).
  ChartModel Snapshot() const;
  KLinePeriod Period() const;

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  COLORREF m_clrMA5 = 0xFFFFFF, m_clrMA10 = 0x1A94E8, m_clrMA20 = 0xD166DA, m_clrMA60 = 0x00A40C;

 protected:
  void DrawKLineChart(CDC* dc, int cx, int cy);
  void DrawIntradayChart(CDC* dc, int cx, int cy);
  void DrawWatermark(CDC* dc);
  void DrawMovingAverage(CDC* dc, const std::vector<double>& values, COLORREF color, const chart::PriceScale& scale);
  void DrawFrame(CDC* dc, int cx, int cy);
  int ClientWidth() const;

  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnQuoteUpdated(WPARAM, LPARAM);
  afx_msg LRESULT OnGetDlgCode(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  mutable SpinRwLock m_lock;
  ChartModel m_model;
  unsigned m_nLoad = 0;       // under m_lock
  int m_nPendingPage = 0;     // under m_lock: the K-line page asked for and not yet answered
  StockCode m_stockCode;
  QuoteSnapshot m_quote;
  std::vector<QuoteSnapshot> m_takenQuotes;  // UI thread: kept to reuse its storage
  SkinImage* m_pPointImage = nullptr;
  SkinImage* m_pTickBackImage = nullptr;
  SkinImage* m_pTickBackLeftImage = nullptr;
  CRect m_rcBlink;
  AskOwner m_askOwner;
};
