#pragma once
// Where the main window and the settings dialog put their parts, from the client size.
// Pure arithmetic, so that both trees test it without a window.

struct LayoutBox {
  int x = 0, y = 0, cx = 0, cy = 0;
  int right() const { return x + cx; }
  int bottom() const { return y + cy; }
  bool operator==(const LayoutBox& o) const { return x == o.x && y == o.y && cx == o.cx && cy == o.cy; }
};

// Main window.
constexpr int kVerTabWidth = 78;
constexpr int kCaptionButtonSize = 13;
constexpr int kMinTrackWidth = 1000;
constexpr int kMinTrackHeight = 720;
// The height of "res\title_back.bmp"; used when that picture cannot be loaded.
constexpr int kDefaultTitleHeight = 34;
constexpr int kTickerWidth = 280;

struct MainLayout {
  LayoutBox close, max, min, set;  // caption buttons
  LayoutBox verTab;                // the tab bar down the left edge
  LayoutBox page;                  // where a page stands
};

// cx x cy client size, titleHeight the band of the title bar and of the status strip.
MainLayout LayoutMainWindow(int cx, int cy, int titleHeight);

// Vertical tab bar: tab n of a bar cx wide.
constexpr int kVerTabPitch = 80;
LayoutBox VerTabButton(int n, int cx);

// Settings dialog.
constexpr int kSetTitleHeight = 30;
struct SetBaseSize {
  int width = 0, height = 0, stripWidth = 0;
};
// 31 % of the work area's width (at least 500) by 45 % of its height (at least 430).
SetBaseSize SettingsDialogSize(int workWidth, int workHeight);

struct SetBaseLayout {
  LayoutBox close;
  LayoutBox tabs[3];  // basic, hot keys, about
  LayoutBox switchAccount;
  LayoutBox page;  // the sub-pages: the client less the left column and the title band
};
SetBaseLayout LayoutSettingsDialog(const SetBaseSize& size);

// The basic-settings page: its five controls top to bottom for a page cx wide.
LayoutBox BasicSetRow(int index, int cx);

// The hot-key page: header band, the rows' height and a row's key box.
int KeyHeaderHeight(int cy);
int KeyRowHeight(int cy);
LayoutBox KeyRowBox(int row, int cx, int cy);  // the whole row
LayoutBox KeyBox(int row, int cx, int cy);     // the middle third, 5 px in at top and bottom
