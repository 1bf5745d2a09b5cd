/*
 * Adapts a window handle and a message number to WindowNotice: visibility asks the window itself,
 * and a post queues the message with both parameters zero.
 */
#include "WindowNoticeWin.h"

namespace {

class PostedNotice : public WindowNotice {
 public:
  PostedNotice(HWND window, UINT message) : window_(window), message_(message) {}
  bool IsVisible() const override { return IsWindowVisible(window_) != FALSE; }
  void Post() const override { PostMessageA(window_, message_, 0, 0); }

 private:
  HWND window_;
  UINT message_;
};

}  // namespace

WindowNoticePtr MakeWindowNotice(HWND window, UINT message) {
  return std::make_shared<const PostedNotice>(window, message);
}
