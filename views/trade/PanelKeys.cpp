/*
 * Maps a key press plus the panel's state to at most one panel action, and picks where Space puts
 * the focus. These functions keep no state, so the window supplies the tab, the visibility and the
 * configured keys on every call.
 */
#include "PanelKeys.h"

#include "OrderEntry.h"
#include "TradeRowTexts.h"

PanelKeyAction ActionOfKey(const PanelKeyPress& press) {
  if (!press.panelShown) return PanelKeyAction::None;
  if (press.tab == kTabTrade) {
    // Auto-repeat is dropped only on the trade tab, so a held cancel key keeps cancelling.
    if (press.repeat) return PanelKeyAction::None;
    switch (OrderKeySide(press.key, press.buyKey, press.sellKey)) {
      case 1: return PanelKeyAction::Buy;
      case 2: return PanelKeyAction::Sell;
      default: return PanelKeyAction::None;
    }
  }
  if (press.tab == kTabCancel) {
    if (press.key == kEscapeKey) return PanelKeyAction::CancelFirst;
    if (press.key == kCancelLastKey) return PanelKeyAction::CancelLast;
  }
  return PanelKeyAction::None;
}

bool PanelShown(bool visible, int width, int height) { return visible && width > 0 && height > 0; }

SpaceFocus SpaceFocusTarget(bool focusInPanel, bool panelShown) {
  return focusInPanel || !panelShown ? SpaceFocus::Chart : SpaceFocus::Panel;
}
