// What becomes of a change to an account's watch list (an add or a removal) once its
// request has an outcome, apart from the windows that send it.
#pragma once
#include <cstdint>
#include <string>

enum WatchChangeEffect {
  kWatchChangeNone = 0,     // refused by the server: the list on screen is still the server's
  kWatchChangeRefetch = 1,  // done, or answered with a reply that cannot be read: ask the server for the list again
  kWatchChangeLost = 2,     // never sent, or sent and the link dropped before the answer: the
                            // network-failure box; the list is asked for again once the link is back
};

// The effect of a change's reply (payload and result as the reply callback gets them).
WatchChangeEffect WatchChangeEffectOf(const std::string& payload, std::int64_t result);
