#pragma once
// The texts of the main window's status strip: link state, New York clock, and the two
// lines of the index ticker with its scrolling steps. Pure, tested in both trees.
#include <cstdint>
#include <string>

// Colours are COLORREF values (0x00BBGGRR).
enum class LinkImage { Connected, Connecting, Disconnected };
struct LinkStateView {
  const char* text;  // GBK
  std::uint32_t color;
  LinkImage image;
};
// 1 connected, 2 connecting, anything else closed.
LinkStateView LinkStateLook(int state);

// "EDT mm/dd hh:mm:ss" or "EST ...": the New York wall clock at t (seconds since 1970),
// whatever the machine's own time zone; label and shift follow one daylight-time rule.
std::string NewYorkClockText(std::int64_t t);

// Delay of the clock's next tick, `msIntoSecond` (0..999) into the current second: the tick
// falls just after the next second begins, so each second is shown. A tick every 1000 ms
// from whenever the window opened could fall just before a second began, and a tick a few
// milliseconds late then showed the second after next.
int ClockTickDelayMs(int msIntoSecond);

// One ticker line.
struct TickerLine {
  std::string label;    // GBK, "标普500ETF : "
  std::string price;    // "%.3f"
  std::string change;   // "+%.3f" / "%.3f"
  std::string percent;  // "+%.2f%%" / "%.2f%%", "0.00%" without a previous close
  int direction = 0;    // 1 up, -1 down, 0 flat: which arrow, if any
  std::uint32_t color = 0;
};
// code "USSPY" or "USQQQ" (any case); another code gets no label.
TickerLine MakeTickerLine(const std::string& code, double lastPrice, double prevClose);

// Timer step of the ticker: the next offset (0 .. 2T-1) and the delay before the next
// step: a line rests 1 s once fully shown, else it moves a pixel every 100 ms.
struct TickerStep {
  int offset;
  int delayMs;
};
TickerStep AdvanceTicker(int offset, int titleHeight);
