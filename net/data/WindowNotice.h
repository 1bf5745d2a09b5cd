#pragma once
// A window to tell that shared data changed. The Windows tree wraps a window handle and
// a message number (WindowNoticeWin.h); elsewhere anything that counts will do.
#include <memory>

class WindowNotice {
 public:
  virtual ~WindowNotice() = default;
  virtual bool IsVisible() const = 0;
  // Queues the notice and returns; never waits for the window.
  virtual void Post() const = 0;
};

using WindowNoticePtr = std::shared_ptr<const WindowNotice>;
