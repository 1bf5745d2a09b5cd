/*
 * Splits only at the first character of sep, searching from just past each separator found.
 */
#include "skin/Split.h"

void Split(CString& text, std::vector<CString>& out, const char* sep) {
  out.clear();
  if (text.IsEmpty() || !sep || !*sep) {
    if (!text.IsEmpty()) out.push_back(text);
    return;
  }
  const char separator = sep[0];
  if (text.Find(separator) < 0) {
    out.push_back(text);
    return;
  }
  text.Trim();
  int start = 0;
  for (;;) {
    const int at = text.Find(separator, start);
    if (at < 0) {
      out.push_back(text.Mid(start));
      return;
    }
    out.push_back(text.Mid(start, at - start));
    // For example, "a,,b" gives "a", "", "b".
    start = at + 1;
  }
}
