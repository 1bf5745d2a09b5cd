/*
 * Keeps a process-wide map from menu handles to the CMenu objects that own them, guarded by one
 * mutex. Attach registers a menu, Detach and DestroyMenu remove it, and FromHandle returns the
 * registered owner or else a borrowed temporary wrapper. FindItemOwner searches the registered
 * menus for an item by command ID and item data.
 */
#include "mfc/menu.h"

#include <mutex>
#include <unordered_map>

#include "mfc/wnd.h"

namespace {
// Function-local statics are built on first use, so they are ready even when called during static
// initialisation.
std::mutex& MenuLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<HMENU, CMenu*>& MenuMap() {
  static std::unordered_map<HMENU, CMenu*> map;
  return map;
}
}  // namespace

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  std::lock_guard<std::mutex> lock(MenuLock());
  auto it = MenuMap().find(menu);
  return it == MenuMap().end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  if (CMenu* permanent = FromHandlePermanent(menu)) return permanent;
  CMenu* temp = zq::mfc::MakeTemporary<CMenu>();
  temp->m_hMenu = menu;
  temp->m_borrowed = true;
  return temp;
}

// Checks only the top-level items of each registered menu, and the first match in the map's
// unspecified order wins.
CMenu* CMenu::FindItemOwner(UINT id, ULONG_PTR itemData) {
  std::lock_guard<std::mutex> lock(MenuLock());
  for (const auto& [handle, menu] : MenuMap()) {
    const int count = ::GetMenuItemCount(handle);
    for (int pos = 0; pos < count; ++pos) {
      MENUITEMINFOA info = {};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID | MIIM_DATA;
      if (::GetMenuItemInfoA(handle, pos, TRUE, &info) && info.wID == id && info.dwItemData == itemData) return menu;
    }
  }
  return nullptr;
}

BOOL CMenu::Attach(HMENU menu) {
  if (!menu) return FALSE;
  // Destroying the previously owned menu also removes it from the map before the new handle is
  // registered.
  DestroyMenu();
  m_hMenu = menu;
  m_borrowed = false;
  std::lock_guard<std::mutex> lock(MenuLock());
  MenuMap()[menu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  if (menu && !m_borrowed) {
    std::lock_guard<std::mutex> lock(MenuLock());
    MenuMap().erase(menu);
  }
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu || m_borrowed) return FALSE;
  // Detach removes the map entry before the handle is freed.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
