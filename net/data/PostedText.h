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

// Frees the texts still queued for `window` as `message`: the system discards what is
// queued for a window it destroys, and the copies with it would leak. Call it on the
// window's thread while it is being destroyed (WM_DESTROY), after the callbacks that post
// to it are revoked, so that nothing is posted after it.
void DrainPostedTexts(HWND window, UINT message);

// The copies posted and neither taken nor drained yet, in the whole process (leak checks).
int PostedTextsInFlight();
