/*
 * Turns the link state, a time, index quotes and timer positions into the status strip's texts,
 * colours and delays, with no shared state.
 */
#include "StatusTexts.h"

#include <cstdio>
#include <strings.h>

#include "FormatText.h"
#include "PriceColor.h"
#include "UsEasternTime.h"

LinkStateView LinkStateLook(int state) {
  switch (state) {
    case 1:
      return {"已连接", 0xCD7120, LinkImage::Connected};
    case 2:
      return {"连接中", 0x3291E3, LinkImage::Connecting};
    default:
      return {"已断开", 0x0000FF, LinkImage::Disconnected};
  }
}

std::string NewYorkClockText(std::int64_t t) {
  const std::tm e = UsEasternWallClock(t);
  char text[64];
  // tm_mon counts from 0, hence the + 1.
  std::snprintf(text, sizeof text, "%s %02d/%02d %02d:%02d:%02d", IsUsDaylightTime(&t) ? "EDT" : "EST",
                e.tm_mon + 1, e.tm_mday, e.tm_hour, e.tm_min, e.tm_sec);
  return text;
}

TickerLine MakeTickerLine(const std::string& code, double lastPrice, double prevClose) {
  TickerLine line;
  if (strcasecmp(code.c_str(), "USSPY") == 0)
    line.label = "标普500ETF : ";
  else if (strcasecmp(code.c_str(), "USQQQ") == 0)
    line.label = "纳指100ETF : ";
  // Last price 101.5 and previous close 100 give "+1.500" and "+1.50%"; a fall prints its own
  // minus sign.
  const double change = lastPrice - prevClose;
  line.color = ChangeColor(change, 0);
  line.direction = change > 0 ? 1 : change < 0 ? -1 : 0;
  line.price = FormatText("%.3f", lastPrice);
  line.change = FormatText(change > 0 ? "+%.3f" : "%.3f", change);
  if (prevClose < 0.01)
    line.percent = "0.00%";
  else
    line.percent = FormatText(change > 0 ? "+%.2f%%" : "%.2f%%", change / prevClose * 100);
  return line;
}

TickerStep AdvanceTicker(int offset, int titleHeight) {
  const int period = 2 * titleHeight;
  int next = offset + 1;
  // With titleHeight 20 the period is 40: 19 steps to 20 and 39 wraps to 0, both resting 1000 ms.
  if (next >= period || next < 0) next = 0;
  const bool rest = next == 0 || next == titleHeight;
  return {next, rest ? 1000 : 100};
}

int ClockTickDelayMs(int msIntoSecond) {
  constexpr int kPastTheSecond = 50;  // as late as a tick may come and still show its second
  // 30 ms in waits 20 ms and 700 ms in waits 350 ms, so each tick lands 50 ms into a second.
  return msIntoSecond < kPastTheSecond ? kPastTheSecond - msIntoSecond : 1000 + kPastTheSecond - msIntoSecond;
}
