// What a watch-list row shows for a price, apart from the window.
#pragma once
#include <string>

#include "PriceColor.h"

enum WatchSlide {
  kWatchNoSlide = 0,
  kWatchSlideFell = 1,  // drawn with the up image
  kWatchSlideRose = 2,  // drawn with the down image
};

// The slide a new price starts, given the row's current "价格" text (as printed):
// none for a first price ("--" or empty), a fall of more than 0.00001, or a rise of
// more than 0.0001.
WatchSlide WatchSlideFor(const std::string& shownPrice, double price);

struct WatchCells {
  std::string price;   // "%.3f", or "--"
  std::string change;  // "+x.xx%" / "x.xx%", or "--"
  ColorRef color = 0xFFFFFF;
};

// The price and change cells for a last price and previous close. No price yet
// (0.001 or below): "--" twice in white. No previous close: the change cannot be
// told, so "--" there, the price coloured as unchanged.
WatchCells WatchCellsFor(double lastPrice, double prevClose);
