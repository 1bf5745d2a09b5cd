#include "views/chart/DayLineDlg.h"

#include <vector>

#include "NQR_ASK_KLINE_DAYLINE.pb.h"
#include "NQR_ASK_KLINE_MIN.pb.h"
#include "NQR_ASK_TICK.pb.h"
#include "JpjlDlg.h"
#include "app/IniConfig.h"
#include "skin/SkinRender.h"
#include "views/chart/TaggedAsk.h"
#include "views/chart/ViewMessages.h"

IMPLEMENT_DYNAMIC(CDayLineDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CDayLineDlg, CSkinDialog)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(um::UM_QUOTE_UPDATED, &CDayLineDlg::OnQuoteUpdated)
  ON_MESSAGE(WM_GETDLGCODE, &CDayLineDlg::OnGetDlgCode)
END_MESSAGE_MAP()

namespace {

constexpr int kAskKLineDay = 1010003;
constexpr int kAskKLineMin = 1010005;
constexpr int kAskTick = 1010011;

template <class Record>
KLineBar BarOf(const Record& r) {
  KLineBar bar;
  bar.time = r.m_time();
  bar.open = r.m_open();
  bar.high = r.m_high();
  bar.low = r.m_low();
  bar.close = r.m_close();
  // Truncated; a value beyond 64 bits (a corrupt record) reads as 0.
  const double v = r.m_volume();
  bar.volume = (v >= 0 && v < 9.2e18) ? static_cast<std::int64_t>(v) : 0;
  bar.amount = r.m_amount();
  return bar;
}

template <class Reply>
std::vector<KLineBar> BarsOf(const Reply& reply) {
  std::vector<KLineBar> bars;
  bars.reserve(static_cast<std::size_t>(reply.m_klineay_size()));
  for (const auto& r : reply.m_klineay()) bars.push_back(BarOf(r));
  return bars;
}

}  // namespace

CDayLineDlg::CDayLineDlg(CWnd* pParent) : CSkinDialog(IDD, pParent) {}

CDayLineDlg::~CDayLineDlg() {
  m_askOwner.Revoke();
  DestroyWindow();  // while the chart is whole: its destroy handler takes it off the quote book
  SkinRender* render = SkinRender::Instance();
  render->ReleaseImage(m_pPointImage);
  render->ReleaseImage(m_pTickBackImage);
  render->ReleaseImage(m_pTickBackLeftImage);
}

void CDayLineDlg::OnDestroy() {
  m_askOwner.Revoke();
  g_ClientAsk.UnregisterQuoteWnd(m_hWnd);
  CSkinDialog::OnDestroy();
}

BOOL CDayLineDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SkinRender* render = SkinRender::Instance();
  m_pTickBackImage = render->GetImage("res\\tick_back.png");
  m_pTickBackLeftImage = render->GetImage("res\\tick_backleft.png");
  m_pPointImage = render->GetImage("res\\point.png");
  ResetZoom();
  g_ClientAsk.RegisterQuoteWnd(m_hWnd);
  return TRUE;
}

int CDayLineDlg::ClientWidth() const {
  if (!m_hWnd) return 0;
  CRect rc;
  ::GetClientRect(m_hWnd, &rc);
  return rc.Width();
}

void CDayLineDlg::ResetZoom() {
  WriteGuard guard(&m_lock);
  m_model.ResetZoom(ClientWidth());
}

void CDayLineDlg::SetStock(StockCode code) {
  {
    WriteGuard guard(&m_lock);
    m_stockCode = code;
    m_model.StartStock(code, ClientWidth());
    ++m_nLoad;
    m_nPendingPage = 0;
  }
  RequestData();
  if (m_hWnd) Invalidate();
}

void CDayLineDlg::SetPeriod(KLinePeriod period) {
  {
    WriteGuard guard(&m_lock);
    m_model.StartPeriod(period, ClientWidth());
    ++m_nLoad;
    m_nPendingPage = 0;
  }
  RequestData();
}

void CDayLineDlg::Reload() { SetPeriod(Period()); }

KLinePeriod CDayLineDlg::Period() const {
  ReadGuard guard(&m_lock);
  return m_model.m_nPeriod;
}

ChartModel CDayLineDlg::Snapshot() const {
  ReadGuard guard(&m_lock);
  return m_model;
}

bool CDayLineDlg::RequestData() {
  ChartRequest request;
  ReplyTag tag;
  StockCode code;
  {
    WriteGuard guard(&m_lock);
    request = m_model.NextRequest();
    if (request.kind == ChartRequest::kKLineMin || request.kind == ChartRequest::kKLineDay) {
      // Keys pressed again before the older page came would ask for it twice, and the
      // second, empty answer would throw the view back to the oldest bar.
      if (request.page == m_nPendingPage) return false;
      m_nPendingPage = request.page;
    }
    tag.load = m_nLoad;
    tag.page = request.page;
    code = m_stockCode;
  }
  const AskCallback callback = BindTagged(m_askOwner, this, &CDayLineDlg::OnChartDataResponse, tag);
  switch (request.kind) {
    case ChartRequest::kKLineMin:
      return g_ClientAsk.ReqKLineMin(callback, code, request.klineType, request.pageSize, request.page);
    case ChartRequest::kKLineDay:
      return g_ClientAsk.ReqKLineDayLine(callback, code, request.klineType, request.pageSize, request.page);
    case ChartRequest::kTick:
      return g_ClientAsk.ReqTick(callback, code);
    case ChartRequest::kNone:
      break;
  }
  return false;
}

bool CDayLineDlg::OnChartDataResponse(const ReplyTag& tag, const MsgBody&, const std::string& payload,
                                      const std::int64_t& askType, const std::int64_t& result) {
  // Parsed before the lock: the UI thread never waits for a large reply to decode.
  std::vector<KLineBar> bars;
  std::vector<TickPoint> points;
  double ref = 0;
  bool hasRef = false;
  bool usable = false;
  if (askType == kAskKLineMin) {
    ZQ::ZQ_NQR_ASK_KLINE_MIN_RES reply;
    usable = ReadReply(payload, result, &reply) && reply.m_errcode() == 0;
    if (usable) bars = BarsOf(reply);
  } else if (askType == kAskKLineDay) {
    ZQ::ZQ_NQR_ASK_KLINE_DAYLINE_RES reply;
    usable = ReadReply(payload, result, &reply) && reply.m_errcode() == 0;
    if (usable) bars = BarsOf(reply);
  } else if (askType == kAskTick) {
    ZQ::ZQ_NQR_ASK_TICK_RES reply;
    usable = ReadReply(payload, result, &reply) && reply.m_errcode() == 0;
    if (usable) {
      points.reserve(static_cast<std::size_t>(reply.m_tickdataay_size()));
      for (const auto& r : reply.m_tickdataay()) {
        const double v = r.m_volume();
        points.push_back(TickPoint{r.m_price(), r.m_time(), (v >= 0 && v < 9.2e18) ? static_cast<std::int64_t>(v) : 0});
      }
      if (reply.m_spankou_size() > 0) {
        ref = reply.m_spankou(0).m_lastclose();
        hasRef = true;
      }
    }
  }

  WriteGuard guard(&m_lock);
  if (tag.load == m_nLoad && askType != kAskTick) {
    if (tag.page == m_nPendingPage) m_nPendingPage = 0;
    if (!usable) m_model.PageFailed(tag.page);  // an error, or no reply: asked once more at most
  }
  // A reply asked for before the last stock or period change is not this chart's any more.
  if (usable && tag.load == m_nLoad) {
    const KLinePeriod period = m_model.m_nPeriod;
    if (askType == kAskTick && period == kPeriodIntraday) {
      m_model.ApplyTicks(points, hasRef ? ref : m_quote.prevClose);
    } else if (askType != kAskTick && period != kPeriodIntraday) {
      m_model.ApplyBars(bars, tag.page);
    }
  }
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return true;
}

LRESULT CDayLineDlg::OnQuoteUpdated(WPARAM, LPARAM) {
  // One notice stands for every quote queued since the last one: each is folded in, in
  // order, so a spike between two notices still marks the bar; one repaint for them all.
  TakeQueuedQuotes(m_hWnd, "chart", &m_takenQuotes);
  if (m_takenQuotes.empty()) return 0;
  ::OutputDebugStringA("SetNewData\n");
  bool changed = false;
  {
    WriteGuard guard(&m_lock);
    for (const QuoteSnapshot& quote : m_takenQuotes) changed = m_model.ApplyQuote(quote) || changed;
    m_quote = m_takenQuotes.back();
  }
  if (changed) Invalidate(FALSE);
  return 0;
}

// The arrow keys are the chart's own (the default hot keys): the dialog manager, which every
// key reaches after the chart's own handling, then leaves the focus here instead of moving
// it to the next control of the enclosing dialogs.
LRESULT CDayLineDlg::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS; }

void CDayLineDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  {
    WriteGuard guard(&m_lock);
    m_model.Resize(cx);
  }
  Invalidate(FALSE);
}

void CDayLineDlg::OnMouseMove(UINT flags, CPoint point) {
  // One position for all charts: a move reported again at the same place changes nothing.
  static CPoint last(-1, -1);
  if (point != last) {
    last = point;
    {
      WriteGuard guard(&m_lock);
      m_model.UpdateCrossFromMouse(ChartPoint{point.x, point.y});
    }
    SetFocus();
    Invalidate(FALSE);
  }
  CSkinDialog::OnMouseMove(flags, point);
}

void CDayLineDlg::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  CSkinDialog::OnLButtonDown(flags, point);
}

void CDayLineDlg::OnTimer(UINT_PTR id) {
  if (id != TIMER_BLINK) {
    CSkinDialog::OnTimer(id);
    return;
  }
  KillTimer(TIMER_BLINK);
  {
    WriteGuard guard(&m_lock);
    m_model.m_bBlink = 0;
  }
  InvalidateRect(&m_rcBlink, FALSE);
}

BOOL CDayLineDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CSkinDialog::PreTranslateMessage(msg);
  const int key = static_cast<int>(msg->wParam);
  // The hot keys are read afresh on every press: the settings dialog may have changed them.
  const int small = g_IniConfig.GetSmallKey(), big = g_IniConfig.GetBigKey();
  const int left = g_IniConfig.GetLeftKey(), right = g_IniConfig.GetRightKey();
  ChartAction action = ChartAction::kNone;
  {
    WriteGuard guard(&m_lock);
    const int width = ClientWidth();
    // Each test on its own, as the keys may share a code.
    if (key == small) action = std::max(action, m_model.ZoomOut(width));
    if (key == big) action = std::max(action, m_model.ZoomIn(width));
    if (key == left) action = std::max(action, m_model.KeyLeft());
    if (key == right) action = std::max(action, m_model.KeyRight());
  }
  // The reply repaints; without a request on its way (the page is already asked for) the
  // moved or zoomed view is repainted now.
  if (action == ChartAction::kRequestOlder && !RequestData()) action = ChartAction::kRepaint;
  if (action == ChartAction::kRepaint) Invalidate(FALSE);
  // A hot key goes on like any other key: a letter chosen as one still opens the wizard.
  if (key == VK_ESCAPE || key == VK_RETURN) return TRUE;
  // Left for the enclosing page, which opens the keyboard wizard or moves the focus.
  if (key == VK_SPACE || CJpjlDlg::IsTriggerKey(static_cast<UINT>(key))) return FALSE;
  return CSkinDialog::PreTranslateMessage(msg);
}
