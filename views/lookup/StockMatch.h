// The stocks that match a typed key, and their display order: tickers that begin with
// the key first, each group shortest ticker first.
#pragma once
#include <list>
#include <string>
#include <vector>

#include "RomSpell.h"
#include "StockRecords.h"

// One row of a match list: its text and an owned copy of the stock's code, so that
// nothing points into a table that may be rebuilt under it.
struct StockMatch {
  std::string text;
  StockCode code;
};

// True when a's ticker (its code without the first two characters) is shorter than b's.
bool CompareCodeLength(const StockMatch& a, const StockMatch& b);

// What a row of the list shows.
enum class MatchText {
  kName,           // the keyboard wizard: the name
  kTickerAndName,  // the code suggestion list: "ticker name"
};

// Every record that `spell` matches with the key (result 0 or more), in table order.
std::vector<StockMatch> CollectMatches(const CRomSpell& spell, const std::list<StockNameRecord>& names,
                                       const std::string& key, MatchText text);

// Reorders the matches: those whose ticker begins with the key (bytes over the key's
// length), then the others; each group sorted with CompareCodeLength.
void OrderMatches(std::vector<StockMatch>* matches, const std::string& key);
