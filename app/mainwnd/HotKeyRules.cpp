#include "HotKeyRules.h"

namespace {

// Rows kHotKeyBig through kHotKeyLeft belong to the chart; all other rows belong to the trading
// panel.
bool InChart(int row) { return row >= kHotKeyBig && row <= kHotKeyLeft; }

}  // namespace

int HotKeyTakenBy(const std::vector<int>& keys, int row, int key) {
  if (row < 0 || row >= kHotKeyRows) return -1;
  for (int other = 0; other < kHotKeyRows && other < static_cast<int>(keys.size()); ++other) {
    // Only rows of the same window are compared; a short `keys` is checked only as far as it goes.
    if (other == row || InChart(other) != InChart(row)) continue;
    if (keys[static_cast<std::size_t>(other)] == key) return other;
  }
  return -1;
}
