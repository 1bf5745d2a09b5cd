#pragma once
// The client's window messages for the main window and the settings dialog. The request
// layer's UmMessages.h and the skin's SkinMessages.h both name UM_BUTTON_CLICK (one
// value), so the client's list is read into a namespace of its own here.
#include "skin/SkinMessages.h"

namespace um {
#include "UmMessages.h"
}

static_assert(um::UM_BUTTON_CLICK == UM_BUTTON_CLICK, "one value for the button click");
