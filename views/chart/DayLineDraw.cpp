// Painting of the chart: what DrawBackground draws into the dialog's memory DC. The
// arithmetic comes from ChartScale; this file only draws what it computes.
#include "views/chart/DayLineDlg.h"

#include <objidl.h>  // PROPID, which the lean Windows headers leave out
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "CodeText.h"
#include "LocalTime.h"
#include "PriceColor.h"
#include "skin/SkinImage.h"
#include "skin/UiTheme.h"

using namespace chart;

namespace {

// COLORREF packs channels as 0x00BBGGRR, so kFallFill is pure red and kRiseFill pure green; the
// watermark shares the grid's dark grey, so it stays as faint as the grid behind the bars.
constexpr COLORREF kGrid = 0x373737;
constexpr COLORREF kAxis = 0x3191E4;
constexpr COLORREF kMiddle = 0xC0C0C0;
constexpr COLORREF kRiseFill = 0x00FF00;
constexpr COLORREF kFallFill = 0x0000FF;
constexpr COLORREF kCrossBox = 0xFFAA00;
constexpr COLORREF kWatermark = 0x373737;

// Sets the text colour on the DC, which stays set after the call, and draws one line into the
// rectangle; DT_NOPREFIX keeps an ampersand in a ticker or name from turning into an underline.
void Text(CDC* dc, const std::string& text, int l, int t, int r, int b, UINT format, COLORREF color) {
  RECT rc{l, t, r, b};
  dc->SetTextColor(color);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rc, format | DT_SINGLELINE | DT_NOPREFIX);
}

// The format attribute lets the compiler check each call's arguments against its format string, as
// it does for printf.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  // vsnprintf cuts longer output at 127 characters and still terminates the buffer; every format
  // passed in this file yields far shorter text.
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The fields start zeroed, so any field that LocalFields does not set reads as zero.
std::tm LocalOf(std::int64_t t) {
  std::tm fields{};
  LocalFields(t, &fields);
  return fields;
}

// These periods label the time axis with a date from TimeToYmd; any other period gets hour:minute
// labels.
bool DateAxis(KLinePeriod period) {
  return period == kPeriodMin5 || period == kPeriodMin15 || period == kPeriodMin30 || period == kPeriodDay ||
         period == kPeriodWeek || period == kPeriodMonth;
}

// The white, slightly see-through box behind the crosshair's figures.
void InfoBoxBack(CDC* dc, int left, int top, int width, int height) {
  {
    // The GDI+ objects live in their own block, so the Graphics is destroyed and lets go of the
    // HDC before plain GDI draws the border. Alpha 200 of 255 leaves the chart faintly visible
    // through the box.
    Gdiplus::Graphics graphics(dc->m_hDC);
    Gdiplus::SolidBrush brush(Gdiplus::Color(200, 255, 255, 255));
    graphics.FillRectangle(&brush, left, top, width, height);
  }
  // The null stock brush makes Rectangle draw only the outline, so the translucent fill stays; the
  // old brush and pen are put back afterwards.
  CPen* old = dc->SelectObject(&g_theme.m_penFrame);
  HGDIOBJ oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(left, top, left + width, top + height);
  ::SelectObject(dc->m_hDC, oldBrush);
  dc->SelectObject(old);
}

// Label and value share one 120-pixel cell, five pixels in from the box edge. The label is
// left-aligned in black and the value right-aligned in its own colour, so each row reads across
// the 130-wide box.
void InfoRow(CDC* dc, int left, int top, int height, const char* label, const std::string& value, COLORREF color) {
  Text(dc, label, left + 5, top, left + 125, top + height, DT_LEFT | DT_VCENTER, 0x000000);
  Text(dc, value, left + 5, top, left + 125, top + height, DT_RIGHT | DT_VCENTER, color);
}

// The 70x15 box spans y-7 to y+8 just right of the price pane, in the right-axis label area, so it
// covers the grid label at that height.
void CrossValueBox(CDC* dc, const ChartRect& price, int y, const std::string& text) {
  dc->FillSolidRect(price.right, y - 7, 70, 15, kCrossBox);
  Text(dc, text, price.right, y - 7, price.right + 70, y + 8, DT_CENTER | DT_VCENTER, 0xFFFFFF);
}

// The volume pane's grid and scale labels; returns the pane as laid out.
ChartRect VolumeGrid(CDC* dc, CPen* grid, const ChartRect& price, int W, int H, int colW, double maxVolume) {
  // The pane runs from kPaneGap below the price pane to kBottom above the bottom. Its height is
  // cut to a multiple of 3 so the three rows are equal: a 100-pixel span gives vH 33 and a
  // 99-pixel pane. Its right edge snaps to four whole columns, as the price grid does.
  ChartRect pane{kLeft, price.bottom + kPaneGap, W - kRight, H - kBottom};
  const int vH = std::max(0, pane.Height() / 3);
  pane.bottom = pane.top + 3 * vH;
  pane.right = kLeft + 4 * colW;
  CPen* old = dc->SelectObject(grid);
  HGDIOBJ oldBrush = dc->SelectStockObject(NULL_BRUSH);
  // The +1 is needed because Rectangle leaves out the right and bottom edges; with it, the frame
  // lands on the same pixels as grid lines drawn through pane.right and pane.bottom.
  dc->Rectangle(pane.left, pane.top, pane.right + 1, pane.bottom + 1);
  ::SelectObject(dc->m_hDC, oldBrush);
  // Four lines bound three rows. Only the top three get a label, centred on the line; the bottom
  // line is the baseline and stays bare.
  for (int k = 0; k <= 3; ++k) {
    const int y = pane.top + k * vH;
    Line(dc, kLeft, y, kLeft + 4 * colW, y);
    if (k < 3)
      Text(dc, VolumeText(VolumeGridValue(maxVolume, k)), 0, y - vH / 2, 62, y + vH / 2, DT_RIGHT | DT_VCENTER, kAxis);
  }
  for (int j = 0; j <= 4; ++j) Line(dc, kLeft + j * colW, pane.top, kLeft + j * colW, pane.bottom);
  dc->SelectObject(old);
  return pane;
}

// Used in the K-line info box, where value is the close and ref the previous close.
std::string ChangeValueText(double value, double ref) { return ChangeText(value - ref); }

// Lines of one pen drawn with one GDI call, so that a paint of thousands of bars stays
// within a frame (filled rectangles are drawn at once: a polygon batch is far slower).
class LineBatch {
 public:
  // Each segment is its own two-point polyline with count 2, so PolyPolyline never joins one
  // segment to the next.
  void Line(int x1, int y1, int x2, int y2) {
    points_.push_back(POINT{x1, y1});
    points_.push_back(POINT{x2, y2});
    counts_.push_back(2);
  }
  // An empty batch selects no pen and makes no call. Otherwise the pen is selected only for the
  // one PolyPolyline, and the previous pen is put back.
  void Draw(CDC* dc, CPen* pen) {
    if (counts_.empty()) return;
    CPen* old = dc->SelectObject(pen);
    ::PolyPolyline(dc->m_hDC, points_.data(), counts_.data(), static_cast<DWORD>(counts_.size()));
    dc->SelectObject(old);
  }

 private:
  // points_ holds two entries per segment and counts_ one, so the two vectors grow in step.
  std::vector<POINT> points_;
  std::vector<DWORD> counts_;
};

}  // namespace

// The read lock is held for the whole paint, so a reply merged on the pool thread cannot change
// the bars, ticks or period while they are drawn. The period alone picks between the two charts.
void CDayLineDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  ReadGuard guard(&m_lock);
  if (m_model.m_nPeriod == kPeriodIntraday)
    DrawIntradayChart(pDC, cx, cy);
  else
    DrawKLineChart(pDC, cx, cy);
}

// A closed five-point polyline runs along the outermost pixels (0 to W-1, 0 to H-1). It is drawn
// last in both charts, so nothing covers it.
void CDayLineDlg::DrawFrame(CDC* dc, int W, int H) {
  CPen grid(PS_SOLID, 1, kGrid);
  CPen* old = dc->SelectObject(&grid);
  const POINT frame[] = {{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}, {0, 0}};
  dc->Polyline(frame, 5);
  dc->SelectObject(old);
}

// DT_CALCRECT only measures the ticker's height. When FindStockName succeeds, the name starts half
// that height below the pane's centre, just under the ticker. The bold font is left selected,
// which is why both callers select the normal font again afterwards.
void CDayLineDlg::DrawWatermark(CDC* dc) {
  const ChartRect& pane = m_model.m_rcPrice;
  const std::string ticker = m_stockCode.Ticker();
  dc->SetTextColor(kWatermark);
  dc->SelectObject(&g_theme.m_fontHuge);
  RECT measure{0, 0, 0, 0};
  dc->DrawText(ticker.c_str(), static_cast<int>(ticker.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
  const int tickerHeight = measure.bottom - measure.top;
  Text(dc, ticker, pane.left, pane.top, pane.right, pane.bottom, DT_CENTER | DT_VCENTER, kWatermark);
  StockNameRecord name;
  if (g_ClientAsk.FindStockName(&name, m_stockCode)) {
    dc->SelectObject(&g_theme.m_fontLargeBold);
    Text(dc, name.Name(), pane.left, pane.top + pane.Height() / 2 + tickerHeight / 2, pane.right, pane.bottom,
         DT_CENTER | DT_TOP, kWatermark);
  }
}

// Walks the same visible bars as the candles and places each value at its bar's centre. It stops
// at the first centre past the price pane's right edge. Leading points that fall outside the pane
// vertically are dropped; once one point is in, every later y is kept. Fewer than two points draw
// nothing.
void CDayLineDlg::DrawMovingAverage(CDC* dc, const std::vector<double>& values, COLORREF color,
                                    const PriceScale& scale) {
  const ChartModel& m = m_model;
  std::vector<POINT> points;
  // Capping at values.size() means a series shorter than the bars is never read past its end.
  const int end = std::min(m.EndIndex(), static_cast<int>(values.size()));
  for (int k = m.m_nFirstVisible, n = 0; k < end; ++k, ++n) {
    const int x = BarCenter(n, m.m_dBarWidth, m.m_dBarGap);
    if (x > m.m_rcPrice.right) break;
    const double v = values[static_cast<std::size_t>(k)];
    // A skipped value leaves no gap: the polyline joins its neighbours directly.
    if (v <= 0) continue;
    const int y = scale.Y(v);
    if (points.empty() && !(y >= m.m_rcPrice.top && y <= m.m_rcPrice.bottom)) continue;
    points.push_back(POINT{x, y});
  }
  if (points.size() < 2) return;
  CPen pen(PS_SOLID, 1, color);
  CPen* old = dc->SelectObject(&pen);
  dc->Polyline(points.data(), static_cast<int>(points.size()));
  dc->SelectObject(old);
}

// The order of steps matters. m_rcPrice is set after the grid and before the watermark, candles
// and volume pane, which all read it. Then come the candles, averages, volume, crosshair, legend
// and frame. Besides drawing, the method writes the pane rectangles, the crosshair's x and the MA
// figures back into the model.
void CDayLineDlg::DrawKLineChart(CDC* dc, int W, int H) {
  ChartModel& m = m_model;
  const std::vector<KLineBar>& bars = m.m_vecBars;
  dc->SetBkMode(TRANSPARENT);
  dc->FillSolidRect(0, 0, W, H, g_theme.m_clrBlack);
  // Integer division leaves up to three spare pixels on the right, and a window too narrow for the
  // margins gives 0 rather than a negative width.
  const int colW = std::max(0, (W - kLeft - kRight) / 4);
  const int first = m.m_nFirstVisible;
  const int end = m.EndIndex();

  // The range covers only the bars first to end, so zooming or scrolling rescales the axis to what
  // is on screen.
  const PriceScale scale(KLinePriceRange(bars, first, end), H);
  const int rowH = scale.RowHeight();
  CPen grid(PS_SOLID, 1, kGrid);
  CPen* oldPen = dc->SelectObject(&grid);
  CFont* oldFont = dc->SelectObject(&g_theme.m_fontNormal);
  // Five lines bound four rows. Each line's price label is centred on it, right-aligned in the
  // left 62 pixels and left-aligned in the last 52 pixels.
  for (int i = 0; i <= 4; ++i) {
    const int y = kTop + i * rowH;
    Line(dc, kLeft, y, kLeft + 4 * colW, y);
    const std::string label = PriceText(scale.GridPrice(i));
    Text(dc, label, 0, y - rowH / 2, 62, y + rowH / 2, DT_RIGHT | DT_VCENTER, kAxis);
    Text(dc, label, W - 52, y - rowH / 2, W, y + rowH / 2, DT_LEFT | DT_VCENTER, kAxis);
  }
  for (int j = 0; j <= 4; ++j) Line(dc, kLeft + j * colW, kTop, kLeft + j * colW, kTop + 4 * rowH);
  m.m_rcPrice = ChartRect{kLeft, kTop, W - kRight, scale.PaneBottom()};
  DrawWatermark(dc);
  dc->SelectObject(&g_theme.m_fontNormal);

  // Candles: the body in the rise or fall colour, the wick in the pen of its body; a
  // flat bar is a line in the rise pen.
  const double width = m.m_dBarWidth, gap = m.m_dBarGap;
  // crossIndex stays -1 unless a drawn bar's time equals m_tmCross. drawnEnd marks the bar after
  // the last one that fit, so the volume bars match the candles one for one.
  int crossIndex = -1;
  int drawnEnd = first;
  LineBatch rising, falling;
  for (int k = first, n = 0; k < end; ++k, ++n) {
    const int left = BarLeft(n, width, gap), right = BarRight(n, width, gap);
    // end can run past what fits, so the first bar whose right edge passes the pane ends the loop.
    if (right > m.m_rcPrice.right) break;
    drawnEnd = k + 1;
    const KLineBar& bar = bars[static_cast<std::size_t>(k)];
    const int yOpen = scale.Y(bar.open), yClose = scale.Y(bar.close);
    const int top = std::min(yOpen, yClose), bottom = std::max(yOpen, yClose);
    // A 0.001 tolerance separates rise, fall and flat. Open 10.000 and close 9.9995 differ by
    // -0.0005: that is not a fall and not above 0.001, so it is drawn as a line at the body's top
    // in the rise pen.
    const bool falls = bar.close - bar.open < -0.001;
    LineBatch& batch = falls ? falling : rising;
    if (std::fabs(bar.close - bar.open) > 0.001)
      dc->FillSolidRect(left, top, std::max(1, right - left), std::max(1, bottom - top), falls ? kFallFill : kRiseFill);
    else
      batch.Line(left, top, right, top);
    // The crosshair's x is taken from the wick, so the crosshair line runs through it.
    const int wick = static_cast<int>(left + width / 2);
    batch.Line(wick, scale.Y(bar.low), wick, scale.Y(bar.high));
    // Matching by time rather than by index keeps the crosshair on the same bar after scrolling or
    // zooming shifts its position.
    if (bar.time == m.m_tmCross) {
      m.m_ptCross.x = wick;
      crossIndex = k;
    }
  }
  // The wicks and flat lines of each colour go out in one call per colour, after all bodies, so
  // the wicks lie over the filled bodies.
  rising.Draw(dc, &g_theme.m_penUp);
  falling.Draw(dc, &g_theme.m_penDown);
  DrawMovingAverage(dc, m.m_vecMA5, m_clrMA5, scale);
  DrawMovingAverage(dc, m.m_vecMA10, m_clrMA10, scale);
  DrawMovingAverage(dc, m.m_vecMA20, m_clrMA20, scale);
  DrawMovingAverage(dc, m.m_vecMA60, m_clrMA60, scale);

  // Volume pane.
  std::vector<std::int64_t> volumes;
  // The max is taken over every bar from first to end, including bars that did not fit, so the
  // volume scale follows the visible range.
  for (int k = first; k < end; ++k) volumes.push_back(bars[static_cast<std::size_t>(k)].volume);
  const double maxVolume = VolumeMax(volumes);
  m.m_rcVolume = VolumeGrid(dc, &grid, m.m_rcPrice, W, H, colW, maxVolume);
  // Time labels go at the left edges of the first four columns, between the panes; BarAtX gives -1
  // where no bar lies under that x, and that label is skipped.
  for (int j = 0; j <= 3; ++j) {
    const int x = kLeft + j * colW;
    const int index = BarAtX(x, first, width, gap, static_cast<int>(bars.size()));
    if (index < 0) continue;
    const std::int64_t t = bars[static_cast<std::size_t>(index)].time;
    const std::tm local = LocalOf(t);
    const std::string label =
        DateAxis(m.m_nPeriod) ? Printf("%d", TimeToYmd(&t)) : Printf("%02d:%02d", local.tm_hour, local.tm_min);
    Text(dc, label, x - 40, m.m_rcPrice.bottom, x + 40, m.m_rcVolume.top, DT_CENTER | DT_VCENTER, 0xFFFFFF);
  }
  for (int k = first, n = 0; k < drawnEnd; ++k, ++n) {
    const KLineBar& bar = bars[static_cast<std::size_t>(k)];
    const int left = BarLeft(n, width, gap), right = BarRight(n, width, gap);
    const int h = VolumeHeight(static_cast<double>(bar.volume), maxVolume, m.m_rcVolume.Height());
    // Same rule as the candles: open above close by more than 0.001 is down, and flat or rising is
    // up.
    const COLORREF color = bar.open - bar.close > 0.001 ? g_theme.m_clrDown : g_theme.m_clrUp;
    // A bar one pixel wide or less is a one-pixel line.
    if (h > 0) dc->FillSolidRect(left, m.m_rcVolume.bottom - h, std::max(1, right - left), h, color);
  }

  // Crosshair.
  if (m.m_tmCross > 0) {
    // p.y comes straight from the model, but p.x was refreshed only if the crossed bar was drawn
    // in this paint.
    const ChartPoint p = m.m_ptCross;
    dc->SelectObject(&g_theme.m_penBlue);
    Line(dc, p.x, m.m_rcPrice.top, p.x, m.m_rcVolume.bottom);
    Line(dc, m.m_rcPrice.left, p.y, m.m_rcPrice.right, p.y);
    // In the volume pane the value scales linearly from the bottom: with maxVolume 90000 and a
    // 90-pixel pane, a point 30 pixels up gives 30000. The Height() check keeps that division off
    // zero.
    if (m.m_rcPrice.Contains(p)) {
      CrossValueBox(dc, m.m_rcPrice, p.y, PriceText(scale.PriceAt(p.y)));
    } else if (m.m_rcVolume.Contains(p) && m.m_rcVolume.Height() > 0) {
      const double v = maxVolume * (m.m_rcVolume.bottom - p.y) / m.m_rcVolume.Height();
      CrossValueBox(dc, m.m_rcPrice, p.y, VolumeText(static_cast<std::int64_t>(v)));
    }
    if (crossIndex >= 0) {
      const KLineBar& bar = bars[static_cast<std::size_t>(crossIndex)];
      const std::tm local = LocalOf(bar.time);
      // Only day, week and month bars show a date here; the 5- to 30-minute periods show
      // hour:minute, although their axis labels show dates.
      const bool days = m.m_nPeriod == kPeriodDay || m.m_nPeriod == kPeriodWeek || m.m_nPeriod == kPeriodMonth;
      const std::string when = days ? Printf("%04d-%d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
                                    : Printf("%02d:%02d", local.tm_hour, local.tm_min);
      dc->FillSolidRect(p.x - 40, m.m_rcVolume.bottom + 3, 80, 15, kCrossBox);
      Text(dc, when, p.x - 40, m.m_rcVolume.bottom + 3, p.x + 40, m.m_rcVolume.bottom + 18, DT_CENTER | DT_VCENTER,
           0xFFFFFF);

      const int boxLeft = InfoBoxLeft(p.x, m.m_rcPrice);
      InfoBoxBack(dc, boxLeft, kTop, 130, 170);
      // Changes are measured against the previous bar's close. The series' first bar has none, so
      // its own close is used and its change reads zero.
      const double ref = crossIndex > 0 ? bars[static_cast<std::size_t>(crossIndex - 1)].close : bar.close;
      // 170/8 gives 21-pixel rows: the date row at kTop, then seven value rows, each one row
      // lower.
      const int rowHeight = 170 / 8;
      int y = kTop;
      // WeekdayText receives 1 for Sunday through 7 for Saturday.
      Text(dc,
           Printf("%04d/%02d/%02d %s", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  WeekdayText(local.tm_wday + 1)),
           boxLeft + 5, y, boxLeft + 125, y + rowHeight, DT_LEFT | DT_VCENTER, 0x000000);
      const double diff = bar.close - ref;
      const double ratio = PercentOf(bar.close, ref, 0.000001);
      const struct {
        const char* label;
        std::string value;
        COLORREF color;
      } rows[] = {
          {"开盘", PriceText(bar.open), ChangeColorDark(bar.open, ref)},
          {"最高", PriceText(bar.high), ChangeColorDark(bar.high, ref)},
          {"最低", PriceText(bar.low), ChangeColorDark(bar.low, ref)},
          {"收盘", PriceText(bar.close), ChangeColorDark(bar.close, ref)},
          {"涨跌额", ChangeValueText(bar.close, ref), ChangeColorDark(diff, 0)},
          {"涨跌幅", RatioText(ratio), ChangeColorDark(ratio, 0)},
          {"成交量", Printf("%lld", static_cast<long long>(bar.volume)), 0x000000},
      };
      // y advances before each row, so the first value row sits one row below the date row.
      for (const auto& row : rows) {
        y += rowHeight;
        InfoRow(dc, boxLeft, y, rowHeight, row.label, row.value, row.color);
      }
      // at is capped to MA5's last index. When MA5 is empty, at is -1 and the previous figures
      // stay.
      const int at = std::min<int>(crossIndex, static_cast<int>(m.m_vecMA5.size()) - 1);
      if (at >= 0) {
        m.m_dMA5 = m.m_vecMA5[static_cast<std::size_t>(at)];
        m.m_dMA10 = m.m_vecMA10[static_cast<std::size_t>(at)];
        m.m_dMA20 = m.m_vecMA20[static_cast<std::size_t>(at)];
        m.m_dMA60 = m.m_vecMA60[static_cast<std::size_t>(at)];
      }
    }
  }

  // Legend.
  const struct {
    const char* format;
    double value;
    COLORREF color;
  } legend[] = {{"MA5：%.3f", m.m_dMA5, m_clrMA5},
                {"MA10：%.3f", m.m_dMA10, m_clrMA10},
                {"MA20：%.3f", m.m_dMA20, m_clrMA20},
                {"MA60：%.3f", m.m_dMA60, m_clrMA60}};
  // The legend sits in the top margin, with entries 100 pixels apart starting at the pane's left
  // edge. It shows the m_dMA* figures, which are the crossed bar's when one was found, else
  // whatever they held before.
  int x = m.m_rcPrice.left;
  for (const auto& item : legend) {
    char text[64];
    std::snprintf(text, sizeof text, item.format, item.value);
    Text(dc, text, x, 0, m.m_rcPrice.right, kTop, DT_LEFT | DT_VCENTER, item.color);
    x += 100;
  }
  // The pen and font are restored before DrawFrame, which selects and restores its own pen.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
  DrawFrame(dc, W, H);
}

// Same frame and pane layout as the K-line chart, but x is minutes from the session start and all
// ticks form one price line. The middle grid line stands for the reference price. The method
// writes m_rcPrice and m_rcVolume into the model, and m_rcBlink into the dialog when the dot
// blinks.
void CDayLineDlg::DrawIntradayChart(CDC* dc, int W, int H) {
  ChartModel& m = m_model;
  const std::vector<TickPoint>& points = m.m_vecTicks;
  const double ref = m.m_dRefPrice;
  // MM_TEXT makes one logical unit one pixel, which all the pixel arithmetic below relies on.
  dc->SetMapMode(MM_TEXT);
  dc->SetBkMode(TRANSPARENT);
  dc->FillSolidRect(0, 0, W, H, g_theme.m_clrBlack);
  const int colW = std::max(0, (W - kLeft - kRight) / 4);
  const PriceScale scale(IntradayPriceRange(points, ref), H);
  const int rowH = scale.RowHeight();
  // The watermark goes into this paint's price pane, never the previous one's.
  m.m_rcPrice = ChartRect{kLeft, kTop, W - kRight, scale.PaneBottom()};
  CFont* oldFont = dc->SelectObject(&g_theme.m_fontNormal);
  DrawWatermark(dc);
  dc->SelectObject(&g_theme.m_fontNormal);

  CPen grid(PS_SOLID, 1, kGrid);
  CPen middle(PS_SOLID, 1, kMiddle);
  CPen* oldPen = dc->SelectObject(&grid);
  // The middle line (i 2) gets the lighter pen and is labelled exactly with ref and 0.00% rather
  // than with the scale's grid price. The other lines show their price on the left and its percent
  // change from ref on the right.
  for (int i = 0; i <= 4; ++i) {
    const int y = kTop + i * rowH;
    dc->SelectObject(i == 2 ? &middle : &grid);
    Line(dc, kLeft, y, kLeft + 4 * colW, y);
    const double price = i == 2 ? ref : scale.GridPrice(i);
    const std::string right = i == 2 ? std::string("0.00%") : RatioText(PercentOf(price, ref, 0.000001));
    Text(dc, PriceText(price), 0, y - rowH / 2, 62, y + rowH / 2, DT_RIGHT | DT_VCENTER, kAxis);
    Text(dc, right, W - 52, y - rowH / 2, W, y + rowH / 2, DT_LEFT | DT_VCENTER, kAxis);
  }
  // Offsets are minutes from 9:30 (570 minutes). Adding 120, 240, 360 and 390 gives 11:30, 13:30,
  // 15:30 and 16:00; for example, 570 + 240 = 810 is 13:30.
  const double pm = PixelsPerMinute(m.m_rcPrice);
  dc->SelectObject(&grid);
  const int offsets[] = {0, 120, 240, 360, 390};
  for (int offset : offsets) {
    const int x = static_cast<int>(m.m_rcPrice.left + offset * pm);
    Line(dc, x, m.m_rcPrice.top, x, m.m_rcPrice.bottom);
    const int minutes = 9 * 60 + 30 + offset;
    Text(dc, Printf("%d:%02d", minutes / 60, minutes % 60), x - 30, m.m_rcPrice.bottom, x + 30,
         m.m_rcPrice.bottom + 30, DT_CENTER | DT_VCENTER, 0xFFFFFF);
  }
  // This rectangle is set first so the price line can clamp its x to its right edge; VolumeGrid
  // replaces it below.
  m.m_rcVolume = ChartRect{kLeft, m.m_rcPrice.bottom + kPaneGap, W - kRight, H - kBottom};

  // Price line, one point per minute by index.
  if (!points.empty()) {
    std::vector<POINT> line;
    line.reserve(points.size() + 1);
    // The line starts at the pane's left edge at the reference level. Tick j sits j minutes in,
    // clamped to the volume pane's right edge.
    line.push_back(POINT{m.m_rcPrice.left, scale.Y(ref)});
    for (std::size_t j = 0; j < points.size(); ++j)
      line.push_back(POINT{std::min(static_cast<int>(m.m_rcPrice.left + j * pm), m.m_rcVolume.right),
                           scale.Y(points[j].price)});
    dc->SelectObject(&g_theme.m_penBlue);
    dc->Polyline(line.data(), static_cast<int>(line.size()));

    const TickPoint& last = points.back();
    const int y = scale.Y(last.price);
    CPen dotted(PS_DOT, 1, kAxis);
    dc->SelectObject(&dotted);
    Line(dc, m.m_rcPrice.left, y, m.m_rcPrice.right, y);
    dc->SelectObject(&g_theme.m_penBlue);
    // Each tag is drawn only when its image is usable, and its text is centred within the image's
    // bounds at the last price's height.
    if (IsUsable(m_pTickBackImage)) {
      const int ih = m_pTickBackImage->GetHeight(), iw = m_pTickBackImage->GetWidth();
      m_pTickBackImage->Draw(dc, W - kRight, y - ih / 2);
      Text(dc, RatioText(PercentOf(last.price, ref, 0.1)), W - kRight, y - ih / 2, W - kRight + iw, y - ih / 2 + ih,
           DT_CENTER | DT_VCENTER, 0x000000);
    }
    if (IsUsable(m_pTickBackLeftImage)) {
      const int ih = m_pTickBackLeftImage->GetHeight(), iw = m_pTickBackLeftImage->GetWidth();
      m_pTickBackLeftImage->Draw(dc, kLeft - iw, y - ih / 2);
      Text(dc, PriceText(last.price), kLeft - iw, y - ih / 2, kLeft, y - ih / 2 + ih, DT_CENTER | DT_VCENTER,
           0x000000);
    }
    // The dot sits on the last tick. m_rcBlink records its bounds shifted one pixel up and left,
    // and TIMER_BLINK is set to 300 ms on each paint that reaches here.
    if (m.m_bBlink && IsUsable(m_pPointImage)) {
      const int x = std::min(static_cast<int>(m.m_rcPrice.left + (points.size() - 1) * pm), m.m_rcVolume.right);
      const int iw = m_pPointImage->GetWidth(), ih = m_pPointImage->GetHeight();
      m_pPointImage->Draw(dc, x - iw / 2, y - ih / 2);
      m_rcBlink = CRect(x - iw / 2 - 1, y - ih / 2 - 1, x - iw / 2 + iw - 1, y - ih / 2 + ih - 1);
      SetTimer(TIMER_BLINK, 300, nullptr);
    }
  }

  // Volume pane.
  std::vector<std::int64_t> volumes;
  // The max runs over every tick, since the whole session is shown.
  volumes.reserve(points.size());
  for (const TickPoint& p : points) volumes.push_back(p.volume);
  const double maxVolume = VolumeMax(volumes);
  m.m_rcVolume = VolumeGrid(dc, &grid, m.m_rcPrice, W, H, colW, maxVolume);
  dc->SelectObject(&g_theme.m_penBlue);
  // One vertical line per tick, in the blue pen still selected, at the same x as its price point
  // and clamped to the pane's right edge.
  for (std::size_t j = 0; j < points.size(); ++j) {
    const int x = std::min(m.m_rcVolume.right, static_cast<int>(kLeft + j * pm));
    const int h = VolumeHeight(static_cast<double>(points[j].volume), maxVolume, m.m_rcVolume.Height());
    if (h > 0) Line(dc, x, m.m_rcVolume.bottom, x, m.m_rcVolume.bottom - h);
  }

  // Crosshair.
  const ChartPoint p = m.m_ptCross;
  // Unlike the K-line chart, this crosshair shows whenever the stored point lies in either pane,
  // and no m_tmCross check applies.
  if (m.m_rcPrice.Contains(p) || m.m_rcVolume.Contains(p)) {
    Line(dc, p.x, m.m_rcPrice.top, p.x, m.m_rcVolume.bottom);
    Line(dc, m.m_rcPrice.left, p.y, m.m_rcPrice.right, p.y);
    if (m.m_rcPrice.Contains(p)) {
      CrossValueBox(dc, m.m_rcPrice, p.y, PriceText(scale.PriceAt(p.y)));
    } else if (m.m_rcVolume.Height() > 0) {
      const double v = maxVolume * (m.m_rcVolume.bottom - p.y) / m.m_rcVolume.Height();
      CrossValueBox(dc, m.m_rcPrice, p.y, VolumeText(static_cast<std::int64_t>(v)));
    }
    // A -1 index means no tick lies there, which leaves only the lines and the value box.
    const int index = TickAtX(p.x, m.m_rcPrice, static_cast<int>(points.size()));
    if (index >= 0) {
      const TickPoint& point = points[static_cast<std::size_t>(index)];
      const std::tm local = LocalOf(point.time);
      const std::string when = Printf("%02d:%02d", local.tm_hour, local.tm_min);
      dc->FillSolidRect(p.x - 30, m.m_rcVolume.bottom + 3, 60, 15, kCrossBox);
      Text(dc, when, p.x - 30, m.m_rcVolume.bottom + 3, p.x + 30, m.m_rcVolume.bottom + 18, DT_CENTER | DT_VCENTER,
           0xFFFFFF);
      const int boxLeft = InfoBoxLeft(p.x, m.m_rcPrice);
      // The box holds five 24-pixel rows from kTop. The price is coloured against ref, and both
      // changes are coloured against zero.
      InfoBoxBack(dc, boxLeft, kTop, 130, 120);
      const double ratio = PercentOf(point.price, ref, 0.000001);
      InfoRow(dc, boxLeft, kTop, 24, "时间", when, 0x000000);
      InfoRow(dc, boxLeft, kTop + 24, 24, "价格", PriceText(point.price), ChangeColorDark(point.price, ref));
      InfoRow(dc, boxLeft, kTop + 48, 24, "涨跌额", ChangeText(point.price - ref), ChangeColorDark(point.price - ref, 0));
      InfoRow(dc, boxLeft, kTop + 72, 24, "涨跌幅", RatioText(ratio), ChangeColorDark(ratio, 0));
      InfoRow(dc, boxLeft, kTop + 96, 24, "成交量", Printf("%lld", static_cast<long long>(point.volume)), 0x000000);
    }
  }
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
  DrawFrame(dc, W, H);
}
