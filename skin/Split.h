// Cuts a text at a one-character separator.
#pragma once
#include <vector>

#include "mfc/values.h"

// `out` gets the parts. An empty text gives none; a text without the
// separator gives itself untrimmed; otherwise the text is trimmed in place
// and cut at every separator (consecutive separators give empty parts).
void Split(CString& text, std::vector<CString>& out, const char* sep);
