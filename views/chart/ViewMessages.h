#pragma once
// The client's window messages for the views. net/UmMessages.h and the skin's
// SkinMessages.h both define UM_BUTTON_CLICK (with one value), so the client's list is
// read into its own namespace here and the views take the names from it.
#include "skin/SkinMessages.h"

namespace um {
#include "UmMessages.h"
}

static_assert(um::UM_BUTTON_CLICK == UM_BUTTON_CLICK, "one value for the button click");

// The snapshot a quote notice points at is always the newest one, so notices already
// queued behind the one being handled would read the same quote again: they are dropped.
inline void DropQueuedQuoteNotices(HWND window) {
  MSG msg;
  while (::PeekMessageA(&msg, window, um::UM_QUOTE_UPDATED, um::UM_QUOTE_UPDATED, PM_REMOVE | PM_NOYIELD)) {
  }
}
