/*
 * Builds owner-drawn popup menus whose entries are CSkinMenuString and CSkinMenuSeparator objects.
 * Entries come from two shared free lists, are handed to Windows as item data, and are found again
 * by pointer when items are measured and drawn. CreatePopupMenu makes the menu a user of a
 * per-thread WH_CALLWNDPROC hook, and the hook subclasses each new system popup-menu window with
 * SkinMenuWndProc. DestroyMenu undoes all of it: it recycles the menu's entries, frees both free
 * lists, removes the hook once its last user goes and releases the skin images.
 */
#include "skin/SkinMenu.h"

#include <new>
#include <vector>

#include "skin/MemoryDC.h"
#include "skin/MenuMetrics.h"
#include "skin/SkinRender.h"

namespace {

constexpr COLORREF kStripFill = 0xD3BB9E;
constexpr COLORREF kBackFill = 0xFFFFFF;
constexpr COLORREF kSelectedFill = 0xF2E9D5;
constexpr COLORREF kMenuBorder = 0xF8DDC8;
// Window property in which a hooked popup window keeps its previous window procedure;
// SkinMenuWndProc reads it on every message.
const char kSavedProcProp[] = "ZqSkinMenuSavedProc";

// One hook per thread, shared by every skinned menu alive on it: the last
// menu to go removes it, so a second menu never orphans the first one's.
struct MenuHook {
  HHOOK handle = nullptr;
  int users = 0;
};
// The count lets several menus on one thread share a single hook, which is installed for that
// thread id only.
thread_local MenuHook t_hook;

std::vector<CSkinMenuString*>& FreeStrings() {
  static std::vector<CSkinMenuString*> list;
  return list;
}
std::vector<CSkinMenuSeparator*>& FreeSeparators() {
  static std::vector<CSkinMenuSeparator*> list;
  return list;
}

// Gives back both icon references of an entry, both before the entry is reused and before it is
// deleted.
void ReleaseIcons(CSkinMenuString* entry) {
  ReleaseSkinImage(entry->m_pIcon);
  ReleaseSkinImage(entry->m_pIconSel);
}

}  // namespace

LRESULT CALLBACK SkinMenuWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only windows the hook subclassed have the property; any other window goes straight to the
  // default procedure.
  auto saved = reinterpret_cast<WNDPROC>(::GetPropA(hwnd, kSavedProcProp));
  if (!saved) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    // The border and edge styles are removed while the window is being created, before it is first
    // shown.
    case WM_CREATE:
      ::SetWindowLongPtrA(hwnd, GWL_STYLE, ::GetWindowLongPtrA(hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_BORDER));
      ::SetWindowLongPtrA(hwnd, GWL_EXSTYLE,
                          ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE) &
                              ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
      break;
    // Returning nonzero reports the background as erased, so nothing is painted under the
    // owner-drawn items.
    case WM_ERASEBKGND:
      return 1;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // Only size changes are trimmed, by 6 pixels each way: a requested 200 by 120 window becomes
      // 194 by 114.
      if (!(pos->flags & SWP_NOSIZE)) {
        pos->cx -= 6;
        pos->cy -= 6;
      }
      break;
    }
    // Forwarding as WM_PRINTCLIENT makes the previous procedure draw only the client area, without
    // the non-client frame.
    case WM_PRINT:
      return ::CallWindowProcA(saved, hwnd, WM_PRINTCLIENT, wParam, lParam);
    // The original procedure is put back and the property removed before the last message is
    // forwarded, so none of the subclassing outlives the window.
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
      ::RemovePropA(hwnd, kSavedProcProp);
      break;
    default:
      break;
  }
  return ::CallWindowProcA(saved, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SkinMenuHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (cwp->message == WM_CREATE) {
      char name[11] = {};
      ::GetClassNameA(cwp->hwnd, name, sizeof name);
      const auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(cwp->hwnd, GWLP_WNDPROC));
      // #32768 is the system class of popup-menu windows. Skipping a window that already runs
      // SkinMenuWndProc keeps it from saving itself as the previous procedure and then calling
      // itself without end.
      if (lstrcmpA(name, "#32768") == 0 && current != SkinMenuWndProc) {
        ::SetPropA(cwp->hwnd, kSavedProcProp, reinterpret_cast<HANDLE>(current));
        ::SetWindowLongPtrA(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinMenuWndProc));
      }
    }
  }
  return ::CallNextHookEx(t_hook.handle, code, wParam, lParam);
}

CSkinMenu::CSkinMenu() : m_clrSeparator(kMenuBorder) { m_clrBorder = kMenuBorder; }

CSkinMenu::~CSkinMenu() { DestroyMenu(); }

bool CSkinMenu::IsHookInstalled() { return t_hook.handle != nullptr; }

int CSkinMenu::GetFreeEntryCount() { return static_cast<int>(FreeStrings().size() + FreeSeparators().size()); }

// m_bHookUser makes each menu count once, however often this is called; the first user on the
// thread installs the hook.
BOOL CSkinMenu::CreatePopupMenu() {
  if (!m_bHookUser) {
    if (t_hook.users++ == 0)
      t_hook.handle = ::SetWindowsHookExA(WH_CALLWNDPROC, SkinMenuHookProc, nullptr, ::GetCurrentThreadId());
    m_bHookUser = true;
  }
  return CMenu::CreatePopupMenu();
}

// Type 0 gives a text entry and type 1 a separator, taken from the end of the matching free list
// or newly allocated. Any other type, or a failed allocation, gives NULL and records nothing.
CSkinMenuItem* CSkinMenu::NewItem(int type) {
  CSkinMenuItem* item = nullptr;
  if (type == 0) {
    auto& list = FreeStrings();
    if (!list.empty()) {
      item = list.back();
      list.pop_back();
    } else {
      item = new (std::nothrow) CSkinMenuString;
    }
  } else if (type == 1) {
    auto& list = FreeSeparators();
    if (!list.empty()) {
      item = list.back();
      list.pop_back();
    } else {
      item = new (std::nothrow) CSkinMenuSeparator;
    }
  }
  if (item) m_items.Add(item);
  return item;
}

// Only the text is cleared here; the icon references stay on the entry until AppendMenu reuses it
// or DestroyMenu deletes it.
void CSkinMenu::RecycleItem(CSkinMenuItem* item) {
  if (!item) return;
  if (item->m_nType == 0) {
    auto* entry = static_cast<CSkinMenuString*>(item);
    entry->m_strText.Empty();
    FreeStrings().push_back(entry);
  } else {
    FreeSeparators().push_back(static_cast<CSkinMenuSeparator*>(item));
  }
}

BOOL CSkinMenu::AppendMenu(UINT id, const char* text, const char* icon, const char* selectedIcon, UINT flags) {
  if (flags & MF_SEPARATOR) return FALSE;
  auto* entry = static_cast<CSkinMenuString*>(NewItem(0));
  if (!entry) return FALSE;
  // A recycled entry may still hold the icons from its previous use.
  ReleaseIcons(entry);
  entry->m_pIcon = SkinRender::Instance()->GetImage(icon);
  entry->m_pIconSel = SkinRender::Instance()->GetImage(selectedIcon);
  entry->m_strText = text ? text : "";
  // The entry pointer becomes the item data, which FindEntry matches later in MeasureItem and
  // DrawItem.
  CMenu::AppendMenu(flags | MF_OWNERDRAW, id, static_cast<const void*>(entry));
  return TRUE;
}

BOOL CSkinMenu::AppendSeparator() {
  CSkinMenuItem* entry = NewItem(1);
  if (!entry) return FALSE;
  CMenu::AppendMenu(MF_OWNERDRAW, 0, static_cast<const void*>(entry));
  return TRUE;
}

BOOL CSkinMenu::SetItemBackImage(const char* name, const RECT* margins) {
  return ReplaceSkinImage(m_pItemBackImage, name, margins) && m_pItemBackImage;
}
BOOL CSkinMenu::SetSelectedImage(const char* name, const RECT* margins) {
  return ReplaceSkinImage(m_pSelectedImage, name, margins) && m_pSelectedImage;
}
BOOL CSkinMenu::SetSeparatorImage(const char* name, const RECT* margins) {
  return ReplaceSkinImage(m_pSeparatorImage, name, margins) && m_pSeparatorImage;
}

BOOL CSkinMenu::TrackAtCursor(CWnd* owner) {
  POINT pt;
  ::GetCursorPos(&pt);
  TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, owner);
  return TRUE;
}

// The free lists are emptied completely, including entries that other menus recycled. m_bHookUser
// keeps a second call, such as the one from the destructor, from counting down the hook a second
// time.
BOOL CSkinMenu::DestroyMenu() {
  const BOOL result = CMenu::DestroyMenu();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) RecycleItem(m_items[i]);
  m_items.RemoveAll();
  for (CSkinMenuString* entry : FreeStrings()) {
    ReleaseIcons(entry);
    delete entry;
  }
  FreeStrings().clear();
  for (CSkinMenuSeparator* entry : FreeSeparators()) delete entry;
  FreeSeparators().clear();
  if (m_bHookUser) {
    m_bHookUser = false;
    if (--t_hook.users == 0 && t_hook.handle) {
      ::UnhookWindowsHookEx(t_hook.handle);
      t_hook.handle = nullptr;
    }
  }
  ReleaseSkinImage(m_pStripImage);
  ReleaseSkinImage(m_pItemBackImage);
  ReleaseSkinImage(m_pSelectedImage);
  ReleaseSkinImage(m_pSeparatorImage);
  ReleaseSkinImage(m_pCheckImage);
  ReleaseSkinImage(m_pArrowImage);
  ReleaseBackImage();
  return result;
}

int CSkinMenu::GetSeparatorCount() const {
  int count = 0;
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) count += m_items[i]->m_nType == 1;
  return count;
}

// This is a linear search by pointer. Item data that is not one of this menu's entries gives NULL.
CSkinMenuItem* CSkinMenu::FindEntry(ULONG_PTR itemData) const {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (reinterpret_cast<ULONG_PTR>(m_items[i]) == itemData) return m_items[i];
  return nullptr;
}

void CSkinMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (mis->CtlType != ODT_MENU) return;
  CSkinMenuItem* entry = FindEntry(mis->itemData);
  if (!entry) return;
  int textWidth = 0;
  if (entry->m_nType == 0) {
    const CString& text = static_cast<CSkinMenuString*>(entry)->m_strText;
    // Text is measured with the menu's font, so the width matches what DrawItem draws; separators
    // keep a text width of 0.
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, m_hFont);
    SIZE size = {};
    ::GetTextExtentPoint32A(screen, text, text.GetLength(), &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    textWidth = size.cx;
  }
  mis->itemHeight = MenuItemHeight(entry->m_nType);
  mis->itemWidth = MenuItemWidth(entry->m_nType, textWidth);
}

void CSkinMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis->CtlType != ODT_MENU) return;
  const CRect rc(dis->rcItem);
  const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom, H = rc.Height();
  CSkinMenuItem* entry = FindEntry(dis->itemData);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const bool checked = (dis->itemState & ODS_CHECKED) != 0;
  const bool disabled = (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
  CDC* target = CDC::FromHandle(dis->hDC);
  {
    // The item is composed off screen in layers: the strip, the item background, the highlight,
    // the submenu arrow, the check mark, then the icon and text or the separator line, and last
    // the border.
    CMemoryDC mem(target, rc);
    const CRect strip(L, T, L + kMenuStripWidth, B);
    if (IsUsable(m_pStripImage))
      m_pStripImage->DrawNineGrid(&mem, &strip);
    else
      mem.FillSolidRect(&strip, kStripFill);
    const CRect back(L + kMenuStripWidth, T, R, B);
    if (IsUsable(m_pItemBackImage))
      m_pItemBackImage->DrawNineGrid(&mem, &back);
    else
      mem.FillSolidRect(&back, kBackFill);
    // Separators and disabled items get no highlight. The highlight is inset 2 pixels on each
    // side.
    if (selected && !disabled && entry && entry->m_nType != 1) {
      CRect highlight = rc;
      highlight.DeflateRect(2, 2);
      if (IsUsable(m_pSelectedImage))
        m_pSelectedImage->DrawNineGrid(&mem, &highlight);
      else
        mem.FillSolidRect(&highlight, kSelectedFill);
    }
    if (entry && entry->m_bSubMenu && IsUsable(m_pArrowImage))
      m_pArrowImage->Draw(&mem, R - 5 - m_pArrowImage->GetWidth(), T + (H - m_pArrowImage->GetHeight()) / 2);
    if (checked && IsUsable(m_pCheckImage)) m_pCheckImage->Draw(&mem, L + 1, T + 1);
    // Returning here still leaves the block, so mem is destroyed as usual.
    if (!entry) return;
    if (entry->m_nType == 0) {
      auto* text = static_cast<CSkinMenuString*>(entry);
      // The selected icon is used only while the item is selected and that icon is loaded. The
      // icon is centred vertically: with H at 24 and a 16-pixel-tall icon, it starts at T + 4.
      SkinImage* icon = selected && IsUsable(text->m_pIconSel) ? text->m_pIconSel : text->m_pIcon;
      if (IsUsable(icon))
        icon->Draw(&mem, L + (kMenuStripWidth - icon->GetWidth()) / 2, T + (H - icon->GetHeight()) / 2);
      mem.SetBkMode(TRANSPARENT);
      HGDIOBJ oldFont = ::SelectObject(mem.m_hDC, m_hFont);
      mem.SetTextColor(disabled ? m_clrDisabledText : selected ? m_clrSelText : m_clrText);
      CRect textRect(L + 32, T, R - 5, B);
      mem.DrawText(text->m_strText, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
      ::SelectObject(mem.m_hDC, oldFont);
    } else {
      const CRect line(L + 32, T + 1, R - 5, B - 1);
      if (IsUsable(m_pSeparatorImage))
        m_pSeparatorImage->DrawNineGrid(&mem, &line);
      else
        mem.FillSolidRect(&line, m_clrSeparator);
      const RECT leftEdge = {L, T, L + 1, B + 1}, rightEdge = {R - 1, T, R, B + 1};
      SkinRender::DrawLine(mem.m_hDC, &leftEdge, 1, m_clrBorder, PS_SOLID);
      SkinRender::DrawLine(mem.m_hDC, &rightEdge, 1, m_clrBorder, PS_SOLID);
    }
    const int n = GetMenuItemCount();
    // The frame starts at the menu's origin, not at this item. Its height comes from
    // MenuFrameHeight, using the item count, the separator count and this item's height.
    const RECT frame = {0, 0, R, MenuFrameHeight(n, GetSeparatorCount(), H)};
    SkinRender::DrawFrame(mem.m_hDC, &frame, 1, m_clrBorder);
  }
  // Once the block has ended and mem is gone, a submenu item's rectangle is cut from the target's
  // clip region, so later painting on that DC does not reach it.
  if (entry && entry->m_bSubMenu && IsUsable(m_pArrowImage)) target->ExcludeClipRect(&rc);
}
