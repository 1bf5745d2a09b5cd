#pragma once
// The client's window messages, for the account windows. net/UmMessages.h also names the
// skinned button's click, which the toolkit's header defines for windows, so its names
// are taken in here under their own namespace.
namespace um {
#include "UmMessages.h"
}  // namespace um
