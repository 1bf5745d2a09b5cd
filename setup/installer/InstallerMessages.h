// Window messages between the installer's frame, its pages and the extraction thread.
#pragma once
#include <windows.h>

#include <cstdint>

// A page asks the frame for another page: wParam the page's template id.
constexpr UINT UM_SHOW_PAGE = WM_USER + 2;
// The extraction thread to the progress page: wParam the percent (0 to 100).
constexpr UINT UM_EXTRACT_PROGRESS = WM_USER + 1;
// The extraction thread to the progress page: nothing was installed or the
// install stopped; wParam the zip result, lParam the entry's index and whether
// what was there is back (FailureParam).
constexpr UINT UM_EXTRACT_FAILED = WM_USER + 3;

// UM_EXTRACT_FAILED's lParam: the index in the low 32 bits, bit 32 set when a
// file could not be put back.
inline LPARAM FailureParam(int index, bool restored) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>(index)) | (restored ? 0 : LPARAM(1) << 32);
}
inline int FailureIndex(LPARAM param) { return static_cast<int>(static_cast<std::uint32_t>(param)); }
inline bool FailureRestored(LPARAM param) { return ((param >> 32) & 1) == 0; }
