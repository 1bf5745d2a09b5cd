#pragma once
// What a failed step of a window test left open. A modal loop still running on the thread
// that serves the test's windows (a box, a dialog or a menu) keeps the test from
// returning until the runner's deadline, and the tests after it in the program from
// running. Built into each test program that needs it, with the window layer it links.
#include <windows.h>

#include <functional>

// One pass, from any thread (the UI thread's own included: nothing is waited for): each
// visible menu of `uiThread` gets Escape, and each dialog it runs modally (a box
// included) EndDialog(-1), all but `keep`. The number of windows told to end.
int EndModalWindows(DWORD uiThread, HWND keep = nullptr);

// From another thread: the same pass again until none has been seen for a second (a box
// that waited for an ended one opens after it), a minute at most. The number ended.
int EndModalLoops(DWORD uiThread, HWND keep = nullptr);

// How long a window may still be on its way out after a test's steps, on a loaded
// machine, before it counts as left open.
constexpr DWORD kLeftOpenMs = 10000;

// For a driver thread whose steps are over, once the loop that serves the windows of
// `uiThread` has been told to return: waits until it has (`returned` holds). One held in a
// modal loop for `graceMs` more gets its modal loops ended, and the test fails.
void AwaitLoopReturn(DWORD uiThread, const std::function<bool()>& returned, DWORD graceMs);
