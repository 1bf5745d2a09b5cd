// Lets the user store fill a skinned tree: each item keeps its user's id as item
// data, at full width (item data is pointer-sized on the 64-bit build).
#pragma once
#include <cstdint>
#include <string>

#include "UserTreeSink.h"
#include "skin/SkinTreeCtrl.h"

class SkinTreeUserSink : public UserTreeSink {
 public:
  explicit SkinTreeUserSink(CSkinTreeCtrl& tree) : m_tree(tree) {}

  // The user id a filled item carries.
  static std::int64_t UserIdOf(const CTreeCtrl& tree, HTREEITEM item);

  Item InsertItem(Item parent, const std::string& gbkText, std::int64_t userId) override;
  void SetItemIcon(Item item, const char* imagePath) override;
  void Expand(Item item) override;

 private:
  // Stands for an item the control refused, so that its members are dropped with it
  // instead of landing at the top level.
  static constexpr Item kRefused = -1;

  CSkinTreeCtrl& m_tree;
};
