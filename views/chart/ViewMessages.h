#pragma once
// The client's window messages for the views. net/UmMessages.h and the skin's
// SkinMessages.h both define UM_BUTTON_CLICK (with one value), so the client's list is
// read into its own namespace here and the views take the names from it. Also how a
// quote window takes the quotes its UM_QUOTE_UPDATED stands for.

// ClientAsk.h first: it brings Winsock in before windows.h.
#include "ClientAsk.h"

#include <cstdio>
#include <vector>

#include "skin/SkinMessages.h"

namespace um {
#include "UmMessages.h"
}

static_assert(um::UM_BUTTON_CLICK == UM_BUTTON_CLICK, "one value for the button click");

// Takes the quotes queued for a quote window since it last took them, oldest first. The
// book keeps a bounded number per window; what it had to drop is reported, so that a
// window that fell that far behind shows in the debugger output.
inline void TakeQueuedQuotes(HWND window, const char* who, std::vector<QuoteSnapshot>* out) {
  const std::size_t dropped = g_ClientAsk.TakeQuotes(window, out);
  if (dropped == 0) return;
  char line[96];
  std::snprintf(line, sizeof line, "%s: %zu quotes dropped\n", who, dropped);
  ::OutputDebugStringA(line);
}
