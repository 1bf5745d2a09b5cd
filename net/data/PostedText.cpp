/*
 * Hands a heap copy of a string from one thread to a window's thread through a posted message's
 * lParam, and keeps a process-wide count of copies not yet freed. PostTextToWindow makes and
 * counts the copy; the receiver's TakePostedText frees and uncounts it, and DrainPostedTexts does
 * the same for messages still queued when the window goes.
 */
#include "PostedText.h"

#include <atomic>
#include <memory>

namespace {
std::atomic<int> g_inFlight{0};
}  // namespace

bool PostTextToWindow(HWND window, UINT message, WPARAM wParam, const std::string& text) {
  std::unique_ptr<std::string> copy(new std::string(text));
  ++g_inFlight;  // before the post: the receiver may take it before PostMessage returns
  if (!PostMessageA(window, message, wParam, reinterpret_cast<LPARAM>(copy.get()))) {
    --g_inFlight;
    return false;
  }
  copy.release();  // the receiver owns it now
  return true;
}

std::string TakePostedText(LPARAM lParam) {
  // The unique_ptr frees the copy when this returns, after the string has been copied out; a zero
  // lParam returns an empty string and leaves the count unchanged.
  std::unique_ptr<std::string> copy(reinterpret_cast<std::string*>(lParam));
  if (!copy) return std::string();
  --g_inFlight;
  return *copy;
}

void DrainPostedTexts(HWND window, UINT message) {
  MSG msg;
  while (window && PeekMessageA(&msg, window, message, message, PM_REMOVE)) TakePostedText(msg.lParam);
}

int PostedTextsInFlight() { return g_inFlight.load(); }
