#pragma once
// Which hot keys may share a key. The ten rows of the hot-key page, in its order, act in
// two windows: the trading panel takes 快买, 快卖 and the price and quantity steps on one
// key press, the chart its zoom and move keys on another. Within one window a key has one
// action, so that no press ever does two things (a buy and a sell at once); a chart key and
// a panel key may be the same, as Up zooms the chart and steps the price by default.
// Pure, tested in both trees.
#include <vector>

enum HotKeyRow {
  kHotKeyBuy,
  kHotKeySell,
  kHotKeyBig,
  kHotKeySmall,
  kHotKeyRight,
  kHotKeyLeft,
  kHotKeyAddPrice,
  kHotKeyDelPrice,
  kHotKeyAddNum,
  kHotKeyDelNum,
  kHotKeyRows
};

// The row of another action of `row`'s window that already has `key`; -1 when none
// (or when `row` is not a row of the page). `keys` holds the rows' keys in page order.
int HotKeyTakenBy(const std::vector<int>& keys, int row, int key);
