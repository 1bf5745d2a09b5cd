#pragma once
// The layout arithmetic of the trade page and its trading panel, in client pixels.

struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LayoutRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

constexpr int kAccountStripWidth = 210;
constexpr int kOrderEntryWidth = 240;

struct TradePanelLayout {
  int tabHeight = 0;  // R
  int rowHeight = 0;  // P
  int gap = 0;        // G
  LayoutRect functionTabs;
  int functionTabItemWidth = 90;
  LayoutRect closeButton;
  bool orderEntry = false;
  LayoutRect code;
  LayoutRect suggest;  // client coordinates of the code edit's bottom-left, 150 × 250
  LayoutRect priceType;
  int priceTypeItemWidth = 98;
  LayoutRect priceLabel, price;
  LayoutRect quantityLabel, quantity;
  LayoutRect maxQuantity;  // empty when the order entry is hidden
  LayoutRect buy, sell;
  LayoutRect picker;
  LayoutRect lists;
  int listRowHeight = 0;
};

TradePanelLayout LayoutTradePanel(int width, int height, bool orderEntryShown, bool pickerShown);

// The trading panel's height on the trade page: a quarter of the work area, 180 to 250.
int TradePanelHeight(int workAreaHeight);

struct TradePageLayout {
  LayoutRect search, tree, toggle, panel, watch, detail;
};
TradePageLayout LayoutTradePage(int width, int height, bool treeOpen, int treeWidth, int treeTop, int watchWidth,
                                int panelHeight);

// The three account boxes of the strip, from top to bottom; a closed box is only its
// title (a row height of its box).
struct InfoBoxes {
  LayoutRect box[3];
};
InfoBoxes LayoutInfoBoxes(int height, const bool expanded[3]);
