#pragma once
// The client's window messages for the views. net/UmMessages.h and the skin's
// SkinMessages.h both define UM_BUTTON_CLICK (with one value), so the client's list is
// read into its own namespace here and the views take the names from it.
#include "skin/SkinMessages.h"

namespace um {
#include "UmMessages.h"
}

static_assert(um::UM_BUTTON_CLICK == UM_BUTTON_CLICK, "one value for the button click");
