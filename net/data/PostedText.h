#pragma once
// A text handed from a pool thread to a window's own thread. A reply callback that has
// something to show posts it instead of opening a modal box on the pool thread, which
// would hold up the link until the box is closed.
#include <windows.h>

#include <string>

// Copies `text` to the heap and posts its address as lParam. False (nothing left behind)
// when the window is gone.
bool PostTextToWindow(HWND window, UINT message, WPARAM wParam, const std::string& text);

// The receiver's side: takes the text back and frees the copy. Call once per message.
std::string TakePostedText(LPARAM lParam);
