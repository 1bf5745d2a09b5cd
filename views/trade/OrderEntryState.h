#pragma once
// The order column's state between its controls, apart from the window: the current
// stock, market or limit pricing, the limit price the user typed for that stock, which
// pushes may write the price edit, and when the maximum quantities are asked for again.
// A push never writes the price edit while the user is in it, and in limit mode not once
// the user has been in it for this stock: what the user types is the whole price, never
// digits put in front of a pushed one. UI thread only.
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
  // Another stock empties the price edit: in limit mode that stock's first push fills it,
  // unless the user types a price first. Nothing typed for the previous stock comes back.
  void SetCode(const StockCode& code);
  PriceMode Mode() const { return mode_; }
  // The price edit holds what the user put there for this stock (typed, stepped, emptied),
  // not a price the panel wrote.
  bool PriceTyped() const { return typed_; }

  // A push is shown only for the current stock.
  bool AcceptsPush(const StockCode& pushCode) const;
  // The user put the caret in the price edit (the cue going with it is no typed price).
  void OnPriceEditEntered();
  // The price edit after an accepted push: market shows every price greyed; limit fills
  // the price once per chosen stock, and never once the user has been in the edit or put
  // a price there. `userInEdit`: the edit has the keyboard focus now; nothing is written.
  PriceEditUpdate OnPush(double lastPrice, bool userInEdit);
  // The user changed the price edit's text (typed, stepped, pasted, deleted, cut): an
  // emptied edit is the user's too. The panel's own writes (a push, market prices, a
  // restored price, the cue) are not passed here.
  void OnPriceTyped(const std::string& priceText);
  // Switching market/limit: market shows the last price greyed; limit gives back the
  // text typed for the stock chosen now.
  PriceEditUpdate OnPriceTypeChange(PriceMode mode, double lastPrice);
  // After an account change (or a reconnect) the market-mode maximum is asked for again.
  void RequeryMax() { requeryMax_ = true; }
  // What a change of the price (or of the account's assets) asks of the server. Market
  // mode asks once per stock, at its live price, and only once that price is known.
  MaxQuantityQuery OnPriceChange(const std::string& priceText, double lastPrice);

 private:
  StockCode code_;
  PriceMode mode_ = PriceMode::Market;
  bool typed_ = false;        // the user put a limit price in since the stock was chosen
  std::string typedPrice_;    // the last such text
  bool limitFilled_ = false;  // a limit-mode push or the user has set this stock's price
  bool entered_ = false;      // the user has been in the price edit since the stock was chosen
  StockCode maxCode_;         // the stock of the last market-mode maximum request
  bool requeryMax_ = false;
};
