#pragma once
// The order column's state between its controls, apart from the window: the current
// stock, market or limit pricing, the price text typed for a stock, which pushes may
// write the price edit, and when the maximum quantities are asked for again.
// UI thread only.
#include <string>

#include "OrderEntry.h"
#include "StockCode.h"

struct PriceEditUpdate {
  bool setText = false;  // write `text` into the price edit
  std::string text;
  bool enabled = true;   // false: the edit shows the live price greyed (market)
};

struct MaxQuantityQuery {
  bool send = false;
  StockCode code;
  int priceType = 0;  // 1 market, 2 limit
  double price = 0;
};

class OrderEntryState {
 public:
  explicit OrderEntryState(const StockCode& initial);

  const StockCode& Code() const { return code_; }
  // Another stock empties the price edit: its first push fills it again in limit mode.
  void SetCode(const StockCode& code);
  PriceMode Mode() const { return mode_; }

  // A push is shown only for the current stock.
  bool AcceptsPush(const StockCode& pushCode) const;
  // The price edit after an accepted push: market shows every price greyed, limit takes
  // only the first push of each stock so that a typed price stays.
  PriceEditUpdate OnPush(double lastPrice);
  // The price edit's text after any change (typed, stepped, pasted, filled by a push):
  // in limit mode it is kept for the current stock. Market mode writes live prices there.
  void OnPriceEdited(const std::string& priceText);
  // Switching market/limit: market shows the last price greyed; limit gives back the
  // text typed for this same stock.
  PriceEditUpdate OnPriceTypeChange(PriceMode mode, double lastPrice);
  // After an account change (or a reconnect) the market-mode maximum is asked for again.
  void RequeryMax() { requeryMax_ = true; }
  // What a change of the price (or of the account's assets) asks of the server. Market
  // mode asks once per stock, at its live price, and only once that price is known.
  MaxQuantityQuery OnPriceChange(const std::string& priceText, double lastPrice);

 private:
  StockCode code_;
  PriceMode mode_ = PriceMode::Market;
  std::string limitPrice_;
  StockCode limitPriceCode_;
  StockCode pushFilledCode_;  // the stock whose first push filled the limit price
  StockCode maxCode_;         // the stock of the last market-mode maximum request
  bool requeryMax_ = false;
};
