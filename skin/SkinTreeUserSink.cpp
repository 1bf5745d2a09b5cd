/*
 * Adapts UserTreeSink calls to a CSkinTreeCtrl. Each sink Item is the tree handle cast to Item,
 * and kRoot maps to TVI_ROOT. kRefused passes unchanged through every call, so children and icons
 * of a refused item are dropped.
 */
#include "skin/SkinTreeUserSink.h"

static_assert(sizeof(DWORD_PTR) >= sizeof(std::int64_t), "item data must hold a whole user id");

namespace {
HTREEITEM ToHandle(UserTreeSink::Item item) { return reinterpret_cast<HTREEITEM>(item); }
}  // namespace

std::int64_t SkinTreeUserSink::UserIdOf(const CTreeCtrl& tree, HTREEITEM item) {
  return static_cast<std::int64_t>(tree.GetItemData(item));
}

UserTreeSink::Item SkinTreeUserSink::InsertItem(Item parent, const std::string& gbkText, std::int64_t userId) {
  if (parent == kRefused) return kRefused;
  // kRefused is checked first, so it is never converted to a handle.
  const HTREEITEM under = parent == kRoot ? TVI_ROOT : ToHandle(parent);
  const HTREEITEM item = m_tree.InsertItem(gbkText.c_str(), 0, 0, under, TVI_LAST);
  if (!item) return kRefused;
  // The 64-bit id is stored whole, and UserIdOf casts it back.
  m_tree.SetItemData(item, static_cast<DWORD_PTR>(userId));
  return reinterpret_cast<Item>(item);
}

void SkinTreeUserSink::SetItemIcon(Item item, const char* imagePath) {
  if (item != kRefused) m_tree.SetItemIcon(ToHandle(item), imagePath);
}

void SkinTreeUserSink::Expand(Item item) {
  if (item != kRefused) m_tree.Expand(ToHandle(item), TVE_EXPAND);
}
