#pragma once
// Where the user store puts its tree of groups and users: a tree control in the client,
// a recorder in tests.
#include <cstdint>
#include <string>

class UserTreeSink {
 public:
  using Item = std::intptr_t;
  static constexpr Item kRoot = 0;  // parent of the top item

  virtual ~UserTreeSink() = default;
  // Appends an item under `parent` (last), with image 0, and returns it.
  virtual Item InsertItem(Item parent, const std::string& gbkText, std::int64_t userId) = 0;
  virtual void SetItemIcon(Item item, const char* imagePath) = 0;
  virtual void Expand(Item item) = 0;
};
