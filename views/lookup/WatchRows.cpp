/*
 * Turns a new price into a watch row's slide direction and its printed price and change cells.
 * WatchSlideFor compares against the price text already shown, and WatchCellsFor formats and
 * colours the cells from the last price and the previous close.
 */
#include "WatchRows.h"

#include <cstdio>
#include <cstdlib>

WatchSlide WatchSlideFor(const std::string& shownPrice, double price) {
  const double old = std::atof(shownPrice.c_str());
  // atof gives 0 for "--" or an empty cell, so a first price never slides.
  if (!(old > 0.0001)) return kWatchNoSlide;
  if (old - price > 0.00001) return kWatchSlideFell;
  if (old - price < -0.0001) return kWatchSlideRose;
  return kWatchNoSlide;
}

WatchCells WatchCellsFor(double lastPrice, double prevClose) {
  WatchCells cells;
  if (!(lastPrice > 0.001)) {
    cells.price = "--";
    cells.change = "--";
    return cells;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", lastPrice);
  cells.price = text;
  if (!(prevClose > 0)) {
    cells.change = "--";
    return cells;
  }
  const double change = lastPrice - prevClose;
  cells.color = ChangeColor(change, 0);
  // Example: 10.5 over 10 gives "+5.00%"; a fall prints its own minus sign.
  std::snprintf(text, sizeof text, change > 0 ? "+%.2f%%" : "%.2f%%", change / prevClose * 100);
  cells.change = text;
  return cells;
}
