#pragma once
// The chart's hot keys (virtual-key codes), read afresh on every key press.
struct ChartHotKeys {
  int small = 40;  // zoom out
  int big = 38;    // zoom in
  int left = 37;
  int right = 39;
};

ChartHotKeys CurrentChartHotKeys();
