/*
 * Decides, event by event, what the price edit shows and when the server is asked for maximum
 * quantities. The window passes in each push, typed change and mode switch, then applies the
 * PriceEditUpdate or MaxQuantityQuery it gets back. SetCode clears all per-stock flags together,
 * and AcceptsPush compares against the stored code, so the new stock must be set before its pushes
 * are forwarded.
 */
#include "OrderEntryState.h"

#include <cstdio>

namespace {

std::string PriceText(double price) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", price);
  return buffer;
}

}  // namespace

OrderEntryState::OrderEntryState(const StockCode& initial) : code_(initial) {}

void OrderEntryState::SetCode(const StockCode& code) {
  // Choosing the same stock again keeps its typed price and its filled and entered flags.
  if (SameCode(code, code_)) return;
  code_ = code;
  typed_ = false;
  typedPrice_.clear();
  limitFilled_ = false;
  entered_ = false;
}

bool OrderEntryState::AcceptsPush(const StockCode& pushCode) const { return SameCode(pushCode, code_); }

void OrderEntryState::OnPriceEditEntered() { entered_ = true; }

PriceEditUpdate OrderEntryState::OnPush(double lastPrice, bool userInEdit) {
  PriceEditUpdate update;
  if (mode_ == PriceMode::Market) {
    update.enabled = false;
    if (userInEdit) return update;
    update.setText = true;
    update.text = PriceText(lastPrice);
    return update;
  }
  // limitFilled_ makes this a one-shot for each stock; typing or entering the edit beforehand
  // cancels it.
  if (!limitFilled_ && !entered_ && !userInEdit) {
    limitFilled_ = true;
    update.setText = true;
    update.text = PriceText(lastPrice);
  }
  return update;
}

void OrderEntryState::OnPriceTyped(const std::string& priceText) {
  if (mode_ != PriceMode::Limit) return;
  typed_ = true;
  typedPrice_ = priceText;
  limitFilled_ = true;
}

PriceEditUpdate OrderEntryState::OnPriceTypeChange(PriceMode mode, double lastPrice) {
  mode_ = mode;
  PriceEditUpdate update;
  if (mode == PriceMode::Market) {
    update.setText = true;
    update.text = PriceText(lastPrice);
    update.enabled = false;
  } else if (typed_) {
    update.setText = true;
    update.text = typedPrice_;
  }
  return update;
}

MaxQuantityQuery OrderEntryState::OnPriceChange(const std::string& priceText, double lastPrice) {
  MaxQuantityQuery query;
  if (mode_ == PriceMode::Market) {
    // The stock's first price is what the maximum is reckoned at: until a push brings
    // one, nothing is asked and the stock does not count as asked.
    if (lastPrice <= 0 || (SameCode(maxCode_, code_) && !requeryMax_)) return query;
    requeryMax_ = false;
    maxCode_ = code_;
    query.send = true;
    query.code = code_;
    query.priceType = 1;
    query.price = lastPrice;
    return query;
  }
  const double price = ParsePrice(priceText);
  // Limit mode keeps no per-stock memory and asks on every readable positive price. Empty or
  // unreadable text reads as 0 and asks nothing.
  if (price > 0) {
    query.send = true;
    query.code = code_;
    query.priceType = 2;
    query.price = price;
  }
  return query;
}
