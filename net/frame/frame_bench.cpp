// Cost of framing on the receive path: frame decode (header, inflate) and envelope parse
// plus the payload parse, against parsing the same payloads bare. Prints figures only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameReader.h"
#include "NQR_ASK_ALL_STOCKNAME.pb.h"
#include "NQR_ASK_TICK.pb.h"
#include "NQR_STOCK_PANKOU.pb.h"
#include "NetEnvelope.h"

namespace {

// Quote payloads carry the link's quote-push ask type, so Parsers routes them to the PANKOU
// parser.
constexpr int kQuoteAsk = AskType::kQuotePush;
constexpr int kTickAsk = 1010015;
// Parsers sends every ask type other than kQuoteAsk and kTickAsk to the name-list parser, so this
// value only has to differ from those two.
constexpr int kNamesAsk = 1010001;

struct Payload {
  int askType;
  std::string bytes;
};

// The stock id cycles over 500 symbols and prices and volumes move with i, so the 20000 payloads
// are not all identical.
std::string QuotePush(int i) {
  ZQ::ZQ_NQR_STOCK_PANKOU quote;
  quote.set_m_stockid("USSYM" + std::to_string(i % 500));
  quote.set_m_newprice(100 + i * 0.01);
  quote.set_m_high(101.5);
  quote.set_m_low(98.25);
  quote.set_m_open(99.5);
  quote.set_m_close(100 + i * 0.01);
  quote.set_m_lastclose(99.75);
  quote.set_m_volume(123456789 + i);
  quote.set_m_buyprice1(99.99);
  quote.set_m_buyvolume1(300 + i % 70);
  quote.set_m_sellprice1(100.01);
  quote.set_m_sellvolume1(200 + i % 90);
  quote.set_m_time(1530000000 + i);
  return quote.SerializeAsString();
}

// One tick list holds 390 points set 60 seconds apart. The price repeats every 37 points.
std::string TickList(int i) {
  ZQ::ZQ_NQR_ASK_TICK_RES ticks;
  auto* quote = ticks.add_m_spankou();
  quote->set_m_stockid("USSYM" + std::to_string(i));
  quote->set_m_close(100);
  quote->set_m_stockname("Some Company Inc");
  for (int m = 0; m < 390; ++m) {
    auto* tick = ticks.add_m_tickdataay();
    tick->set_m_price(100 + (m % 37) * 0.01);
    tick->set_m_time(1530000000 + m * 60);
    tick->set_m_volume(1000 + m * 13);
  }
  return ticks.SerializeAsString();
}

std::string NameList() {
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES names;
  // This is the largest payload by far, and it reaches the reader as one frame spread over several
  // 64 KiB reads.
  for (int i = 0; i < 30000; ++i) {
    auto* entry = names.add_m_stocknameary();
    entry->set_m_stockid("US" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i));
    entry->set_m_stockname("\xe6\x9f\x90\xe5\x85\xac\xe5\x8f\xb8 Holdings Corp " + std::to_string(i * 7));
  }
  return names.SerializeAsString();
}

// Each payload is framed the way the link sends it: discard 0, server sequence 0, ask sequence
// 5000. EncodeFrame compresses bodies of 200 bytes and more. The header struct's bytes go first,
// followed by the wire body.
std::string Frame(int askType, int msgType, const std::string& payload) {
  MsgBody header;
  FillMsgBody(&header, msgType, askType, 0, 0, 5000);
  const std::string body = BuildEnvelopeBody(header, payload);
  FrameHeader frameHeader;
  std::string wire;
  EncodeFrame(body, &frameHeader, &wire);
  return std::string(reinterpret_cast<const char*>(&frameHeader), sizeof frameHeader) + wire;
}

// The parsers are reused across calls, so the timings leave out message construction. The checksum
// takes one field from each parse so that the parse result is used.
struct Parsers {
  ZQ::ZQ_NQR_STOCK_PANKOU quote;
  ZQ::ZQ_NQR_ASK_TICK_RES ticks;
  ZQ::ZQ_NQR_ASK_ALL_STOCKNAME_RES names;
  std::size_t checksum = 0;

  void Parse(int askType, const std::string& bytes) {
    switch (askType) {
      case kQuoteAsk:
        quote.ParseFromString(bytes);
        checksum += quote.m_buyvolume1();
        break;
      case kTickAsk:
        ticks.ParseFromString(bytes);
        checksum += ticks.m_tickdataay_size();
        break;
      default:
        names.ParseFromString(bytes);
        checksum += names.m_stocknameary_size();
    }
  }
};

template <typename F>
double BestSeconds(int rounds, F&& run) {
  // Starts high so the first round always replaces it. With zero rounds the function returns this
  // value.
  double best = 1e9;
  // Keeps the fastest round, so an occasional stall does not raise the figure.
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

struct Figures {
  double bare, framing, framed;
};

// Times one stream of payloads: bare parse, frame decode + envelope, and both together.
Figures Measure(const std::vector<Payload>& payloads, int rounds) {
  // The stream is built before any timing starts, so encoding and compression are never timed.
  // Quotes go out as pushes and all other payloads as message type 1.
  std::string stream;
  for (const Payload& p : payloads)
    stream += Frame(p.askType, p.askType == kQuoteAsk ? MsgType::kPush : 1, p.bytes);
  // Slicing the stream this way makes large frames, and frames that straddle a slice, go through
  // the reader's partial buffer.
  constexpr std::size_t kReadSize = 64 * 1024;  // what one buffered socket read hands over

  Parsers bare;
  Figures figures{};
  // This baseline parses the payload bytes directly, with no header, inflate or envelope.
  figures.bare = BestSeconds(rounds, [&] {
    for (const Payload& p : payloads) bare.Parse(p.askType, p.bytes);
  });

  Parsers framed;
  NetEnvelope envelope;
  std::size_t delivered = 0;
  // A fresh FrameReader is used for every run. With false, a run times only frame decode and
  // envelope parse; with true, it also parses each payload.
  auto runFramed = [&](bool parsePayload) {
    FrameReader reader;
    auto onBody = [&](std::string_view body) {
      // A body that is not a valid envelope is skipped without being counted, and the link stays
      // open.
      if (!ParseEnvelope(body.data(), body.size(), &envelope)) return true;
      for (const auto& entry : envelope.m_net_pack()) {
        ++delivered;
        if (parsePayload)
          framed.Parse(static_cast<int>(entry.second.m_msgbody().m_lasktype()), entry.second.m_msg());
      }
      return true;
    };
    for (std::size_t at = 0; at < stream.size(); at += kReadSize)
      reader.Feed(std::string_view(stream).substr(at, kReadSize), onBody);
  };
  figures.framing = BestSeconds(rounds, [&] { runFramed(false); });
  figures.framed = BestSeconds(rounds, [&] { runFramed(true); });
  // Both timed figures share the delivered counter, and each run delivers every payload once. For
  // the quote set that is 20000 × 2 × 15 = 600000.
  if (delivered != payloads.size() * 2 * rounds) std::printf("(some frames were not delivered)\n");
  return figures;
}

// Throughput is count divided by seconds. The framing cost is framed/bare − 1. For example, 1.2 ms
// framed against 1.0 ms bare prints +20.0 %.
void Print(const char* name, std::size_t count, const Figures& f) {
  std::printf("%-28s %6zu msgs  bare %8.3f ms (%9.0f/s)  frame+envelope %8.3f ms  framed total %8.3f ms "
              "(%9.0f/s)  framing cost %+7.1f %%\n",
              name, count, f.bare * 1e3, count / f.bare, f.framing * 1e3, f.framed * 1e3, count / f.framed,
              (f.framed / f.bare - 1) * 100);
}

}  // namespace

int main() {
  std::vector<Payload> quotes, ticks, names;
  // The sets are 20000 quote pushes, 200 tick lists and one name list.
  for (int i = 0; i < 20000; ++i) quotes.push_back({kQuoteAsk, QuotePush(i)});
  for (int i = 0; i < 200; ++i) ticks.push_back({kTickAsk, TickList(i)});
  names.push_back({kNamesAsk, NameList()});
  // A busy session: many small quote pushes, some tick lists, the name list mid-stream.
  std::vector<Payload> mix(quotes.begin(), quotes.begin() + 10000);
  mix.insert(mix.end(), ticks.begin(), ticks.end());
  mix.insert(mix.end(), names.begin(), names.end());
  mix.insert(mix.end(), quotes.begin() + 10000, quotes.end());

  std::printf("payload sizes: quote push %zu B, tick list %zu B, name list %zu B (30000 names)\n",
              quotes[0].bytes.size(), ticks[0].bytes.size(), names[0].bytes.size());
  // Each Measure call makes 15 bare passes, 15 frame-only passes and 15 full framed passes.
  const int rounds = 15;
  Print("quote pushes", quotes.size(), Measure(quotes, rounds));
  Print("tick lists (390 points)", ticks.size(), Measure(ticks, rounds));
  Print("name list (30000 names)", names.size(), Measure(names, rounds));
  const Figures all = Measure(mix, rounds);
  Print("mix", mix.size(), all);
  // Only the mix figure is set against the target.
  std::printf("target: framing costs at most +25 %% over bare parsing; mix: %+.1f %%\n",
              (all.framed / all.bare - 1) * 100);
  return 0;
}
