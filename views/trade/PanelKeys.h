#pragma once
// What the trading panel's order and cancel keys send, and where Space on the trade page
// puts the focus. An order is only ever sent from a panel the user can see: collapsed by
// its ✕ the panel has no height, and its account, stock and quantity are out of sight, so
// its keys send nothing there and Space never puts the focus into it.

constexpr int kEscapeKey = 0x1B;      // VK_ESCAPE
constexpr int kCancelLastKey = 192;  // VK_OEM_3

enum class PanelKeyAction { None, Buy, Sell, CancelFirst, CancelLast };

struct PanelKeyPress {
  int key = 0;
  bool repeat = false;  // a held key's repeated key-down
  int tab = 0;          // the selected function tab
  bool panelShown = true;
  int buyKey = 0;
  int sellKey = 0;
};

// On "交易" the buy and sell keys order, one order a press; on "撤单" Escape cancels the
// first row and key 192 the last; nothing while the panel is collapsed.
PanelKeyAction ActionOfKey(const PanelKeyPress& press);

// The panel is on screen: visible and with an area.
bool PanelShown(bool visible, int width, int height);

enum class SpaceFocus { Chart, Panel };

// Space moves the focus from the panel to the chart and back; into the panel only while
// it is shown.
SpaceFocus SpaceFocusTarget(bool focusInPanel, bool panelShown);
