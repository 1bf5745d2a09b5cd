// A notice for the tests that counts its posts; shown or hidden as built.
#pragma once
#include <atomic>

#include "WindowNotice.h"

class CountingNotice : public WindowNotice {
 public:
  explicit CountingNotice(bool visible) : visible_(visible) {}
  bool IsVisible() const override { return visible_; }
  void Post() const override { ++posts; }
  mutable std::atomic<int> posts{0};

 private:
  bool visible_;
};
