// Owner-drawn popup menu drawn from the skin, shown at the cursor. While a
// skinned menu exists on a thread, a hook restyles the system's popup-menu
// windows of that thread (no border, no background erase).
#pragma once
#include "mfc/mfc.h"
#include "skin/SkinControl.h"

class CSkinMenuItem {
 public:
  virtual ~CSkinMenuItem() = default;
  int m_nType = 0;  // 0 text entry, 1 separator
  BOOL m_bSubMenu = FALSE;
};

class CSkinMenuString : public CSkinMenuItem {
 public:
  CSkinMenuString() { m_nType = 0; }
  CString m_strText;
  SkinImage* m_pIcon = nullptr;
  SkinImage* m_pIconSel = nullptr;
};

class CSkinMenuSeparator : public CSkinMenuItem {
 public:
  CSkinMenuSeparator() { m_nType = 1; }
};

class CSkinMenu : public CMenu, public ISkinControl {
 public:
  CSkinMenu();
  ~CSkinMenu() override;

  BOOL CreatePopupMenu();
  BOOL AppendMenu(UINT id, const char* text, const char* icon = nullptr, const char* selectedIcon = nullptr,
                  UINT flags = MF_STRING);
  BOOL AppendSeparator();
  BOOL SetItemBackImage(const char* name, const RECT* nineGridMargins);
  BOOL SetSelectedImage(const char* name, const RECT* nineGridMargins);
  BOOL SetSeparatorImage(const char* name, const RECT* nineGridMargins);
  BOOL TrackAtCursor(CWnd* owner);
  BOOL DestroyMenu();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  int GetSeparatorCount() const;

  // Whether the restyling hook is installed on this thread, and how many
  // recycled entries wait in the free lists (for checks).
  static bool IsHookInstalled();
  static int GetFreeEntryCount();

  SkinImage* m_pStripImage = nullptr;
  SkinImage* m_pItemBackImage = nullptr;
  SkinImage* m_pSelectedImage = nullptr;
  SkinImage* m_pSeparatorImage = nullptr;
  SkinImage* m_pCheckImage = nullptr;
  SkinImage* m_pArrowImage = nullptr;
  CArray<CSkinMenuItem*> m_items;
  COLORREF m_clrSeparator;

 protected:
  CSkinMenuItem* NewItem(int type);
  static void RecycleItem(CSkinMenuItem* item);
  // The entry of ours that the item data names, or NULL.
  CSkinMenuItem* FindEntry(ULONG_PTR itemData) const;

 private:
  bool m_bHookUser = false;
};

LRESULT CALLBACK SkinMenuHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SkinMenuWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
