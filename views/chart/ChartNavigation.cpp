// Zoom, scrolling and the crosshair of the chart model.
#include <algorithm>

#include "ChartModel.h"

namespace {

// The index `offset` bar steps right of `first`, or -1 when it lies outside [0, count):
// computed in double so that no cursor position or zoom can overflow an int.
int BarIndexAt(int first, double offset, int count) {
  const double index = first + offset;
  return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

}  // namespace

void ChartModel::ResetZoom(int clientWidth) {
  m_dBarWidth = 6.0;
  m_dBarGap = 1.0;
  RecalcVisibleBars(clientWidth);
}

void ChartModel::RecalcVisibleBars(int clientWidth) {
  m_dBarWidth = std::min(m_dBarWidth, kMaxZoom);
  m_dBarGap = std::min(m_dBarGap, kMaxZoom);
  const double step = m_dBarWidth + m_dBarGap;
  // A minimised window lays its children out at no width: a reply merged or a bar added
  // meanwhile would otherwise leave one bar in view when it comes back.
  if (clientWidth - kLeftMargin - kRightMargin > 0) m_nLayoutWidth = clientWidth;
  const int span = m_nLayoutWidth - kLeftMargin - kRightMargin;
  // Never more bars than pixels across, whatever width and gap were set to.
  m_nVisibleBars = (span > 0 && step > 0) ? static_cast<int>(std::min(span / step, static_cast<double>(span))) : 0;
  ClampFirstVisible();
}

void ChartModel::Resize(int clientWidth) {
  const int bars = static_cast<int>(m_vecBars.size());
  const bool newestShown = EndIndex() == bars;
  RecalcVisibleBars(clientWidth);
  if (newestShown) m_nFirstVisible = bars - m_nVisibleBars;
  ClampFirstVisible();
}

void ChartModel::ClampFirstVisible() {
  const int last = static_cast<int>(m_vecBars.size()) - 1;
  m_nFirstVisible = std::max(0, std::min(m_nFirstVisible, std::max(0, last)));
}

int ChartModel::EndIndex() const {
  return std::max(m_nFirstVisible,
                  std::min(m_nFirstVisible + m_nVisibleBars, static_cast<int>(m_vecBars.size())));
}

ChartAction ChartModel::ZoomOut(int clientWidth) {
  const int bars = static_cast<int>(m_vecBars.size());
  if (bars == 0) return ChartAction::kNone;
  if (m_bAllLoaded && bars <= m_nVisibleBars) return ChartAction::kConsumed;
  // A bar narrower than a pixel shows nothing more: the zoom stops there, and the key
  // only asks for older bars while the oldest is shown with room left of it.
  if (m_dBarWidth * 0.9 < kMinBarWidth)
    return m_nFirstVisible == 0 && bars < m_nVisibleBars && OlderBarsCanCome() ? ChartAction::kRequestOlder
                                                                               : ChartAction::kConsumed;
  const int old = m_nVisibleBars;
  m_dBarWidth *= 0.9;
  m_dBarGap *= 0.9;
  RecalcVisibleBars(clientWidth);
  const int diff = m_nVisibleBars - old;
  int half = diff / 2;
  if (m_nFirstVisible + old + half > bars) half = bars - m_nFirstVisible - old;
  m_nFirstVisible -= diff - half;
  if (m_nFirstVisible < 0) {
    m_nFirstVisible = 0;
    // Asked whatever m_bAllLoaded says: a page that overlapped the bars held (as after
    // live bars were added) still leaves older ones on the server.
    if (OlderBarsCanCome()) return ChartAction::kRequestOlder;
  }
  ClampFirstVisible();
  return ChartAction::kRepaint;
}

ChartAction ChartModel::ZoomIn(int clientWidth) {
  const int bars = static_cast<int>(m_vecBars.size());
  if (bars == 0) return ChartAction::kNone;
  const int old = std::min(m_nVisibleBars, bars);
  m_dBarWidth *= 1.1;
  m_dBarGap *= 1.1;
  RecalcVisibleBars(clientWidth);
  const int removed = old - m_nVisibleBars;
  if (removed <= 0) return ChartAction::kConsumed;
  const int cross = m_tmCross > 0 ? CrossBarIndex() : -1;
  if (cross < 0 || m_nVisibleBars <= 0) {
    m_nFirstVisible += removed;
  } else {
    // Keep the crosshair bar where it is on the screen, as far as the zoom allows.
    const int first = m_nFirstVisible;
    const int moved = static_cast<int>(first + static_cast<double>(removed) * (cross - first) / m_nVisibleBars);
    m_nFirstVisible = std::min(moved, cross);
  }
  ClampFirstVisible();
  return ChartAction::kRepaint;
}

ChartAction ChartModel::KeyLeft() {
  if (m_vecBars.empty()) return ChartAction::kNone;
  const double step = m_dBarWidth + m_dBarGap;
  m_ptCross.x -= static_cast<int>(step);
  if (m_ptCross.x < m_rcPrice.left + m_dBarWidth / 2) {
    m_ptCross.x = static_cast<int>(m_rcPrice.left + m_dBarWidth / 2);
    m_nFirstVisible -= 1;
    if (m_nFirstVisible < 0 && OlderBarsCanCome()) {
      // The crosshair stays; the merge of the older page puts it on the bar before this one.
      m_nFirstVisible = 0;
      m_tmAnchor = m_vecBars.front().time;
      return ChartAction::kRequestOlder;
    }
    ClampFirstVisible();
    m_tmCross = m_vecBars[static_cast<std::size_t>(m_nFirstVisible)].time;
  } else {
    MoveCrossLeft();
  }
  return ChartAction::kRepaint;
}

ChartAction ChartModel::KeyRight() {
  if (m_vecBars.empty()) return ChartAction::kNone;
  MoveCrossRight();
  const int x2 = static_cast<int>(m_ptCross.x + m_dBarGap + m_dBarWidth);
  if (m_rcPrice.right - m_dBarGap - m_dBarWidth / 2 <= x2) {
    if (m_nFirstVisible < static_cast<int>(m_vecBars.size()) - 1) ++m_nFirstVisible;
  } else {
    m_ptCross.x = x2;
  }
  return ChartAction::kRepaint;
}

int ChartModel::CrossBarIndex() const {
  if (m_tmCross <= 0) return -1;
  for (std::size_t i = static_cast<std::size_t>(std::max(0, m_nFirstVisible)); i < m_vecBars.size(); ++i) {
    if (m_vecBars[i].time == m_tmCross) return static_cast<int>(i);
  }
  return -1;
}

void ChartModel::MoveCrossLeft() {
  const int i = CrossBarIndex();
  if (i > 0) m_tmCross = m_vecBars[static_cast<std::size_t>(i - 1)].time;
}

void ChartModel::MoveCrossRight() {
  const int i = CrossBarIndex();
  if (i >= 0 && i + 1 < static_cast<int>(m_vecBars.size())) m_tmCross = m_vecBars[static_cast<std::size_t>(i + 1)].time;
}

void ChartModel::UpdateCrossFromMouse(ChartPoint cursor) {
  m_ptCross = cursor;
  m_tmCross = 0;
  if (m_vecBars.empty() || !(m_rcPrice.Contains(cursor) || m_rcVolume.Contains(cursor))) return;
  const double step = m_dBarWidth + m_dBarGap;
  if (step <= 0) return;
  const int index = BarIndexAt(m_nFirstVisible, (cursor.x - kLeftMargin) / step, static_cast<int>(m_vecBars.size()));
  if (index >= 0) m_tmCross = m_vecBars[static_cast<std::size_t>(index)].time;
}
