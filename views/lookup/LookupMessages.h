// The client's window messages for these windows. net/UmMessages.h and the skin toolkit
// both declare UM_BUTTON_CLICK, so window files take the rest through this namespace
// (and UM_BUTTON_CLICK from the toolkit).
#pragma once
namespace um {
#include "UmMessages.h"
}
