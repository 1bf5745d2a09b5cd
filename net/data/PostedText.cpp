#include "PostedText.h"

#include <memory>

bool PostTextToWindow(HWND window, UINT message, WPARAM wParam, const std::string& text) {
  std::unique_ptr<std::string> copy(new std::string(text));
  if (!PostMessageA(window, message, wParam, reinterpret_cast<LPARAM>(copy.get()))) return false;
  copy.release();  // the receiver owns it now
  return true;
}

std::string TakePostedText(LPARAM lParam) {
  std::unique_ptr<std::string> copy(reinterpret_cast<std::string*>(lParam));
  return copy ? *copy : std::string();
}
