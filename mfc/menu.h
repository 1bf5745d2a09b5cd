// Menus. Menus created or attached here are registered, so that owner-drawn
// items reach their object's DrawItem and MeasureItem through the window
// that shows the menu.
#pragma once
#include <windows.h>

#include "mfc/temp_objects.h"

class CWnd;

class CMenu : public zq::mfc::TempObject {
 public:
  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  ~CMenu() override { DestroyMenu(); }

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  static CMenu* FromHandle(HMENU menu);
  static CMenu* FromHandlePermanent(HMENU menu);
  // The registered menu holding an item with this id and item data.
  static CMenu* FindItemOwner(UINT id, ULONG_PTR itemData);

  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL Attach(HMENU menu);
  HMENU Detach();
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* item = nullptr) {
    return ::AppendMenuA(m_hMenu, flags, id, item);
  }
  // Owner-drawn items carry their data in place of a text.
  BOOL AppendMenu(UINT flags, UINT_PTR id, const void* itemData) {
    return ::AppendMenuA(m_hMenu, flags, id, static_cast<const char*>(itemData));
  }
  UINT EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
  DWORD CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}

 private:
  bool m_borrowed = false;
};
