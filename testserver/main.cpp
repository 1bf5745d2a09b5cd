// zq_testserver: the loopback test server as a program.
//   zq_testserver [--port N]... [--script FILE] [--push-rate N] [--stocks N] [--demo-now SECONDS]
//                 [--password TEXT] [--log FILE] [--newer-bars N] [--kline-paging MODE]
// Without --port it listens on 127.0.0.1:9101. The log (JSON lines of every frame
// received) goes to standard output unless --log names a file.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "ScriptFile.h"
#include "TestServer.h"

namespace {

// Set only by OnSignal and polled by main's idle loop; volatile sig_atomic_t makes a store from a
// signal handler well defined.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Prints the accepted options to standard error and returns exit status 2, which main returns for
// any bad argument.
int Usage() {
  std::fprintf(stderr,
               "usage: zq_testserver [--port N]... [--script FILE] [--push-rate N] [--stocks N] [--demo-now SECONDS]"
               " [--password TEXT] [--log FILE] [--newer-bars N] [--kline-paging empty|oldest|newest|older-fail]\n");
  return 2;
}

// Maps a --kline-paging word to its mode. On an unknown word it leaves *paging untouched and
// returns false, so main exits through Usage.
bool PagingNamed(const std::string& name, demo::KLinePaging* paging) {
  const struct {
    const char* name;
    demo::KLinePaging paging;
  } names[] = {{"empty", demo::KLinePaging::kEmptyPastEnd},
               {"oldest", demo::KLinePaging::kOldestPagePastEnd},
               {"newest", demo::KLinePaging::kNewestPageAlways},
               {"older-fail", demo::KLinePaging::kOlderPagesFail}};
  for (const auto& n : names) {
    if (name == n.name) {
      *paging = n.paging;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> ports;
  std::string script, password = "demo", logPath;
  double pushRate = 0;
  int newerBars = 0;
  demo::KLinePaging paging = demo::KLinePaging::kEmptyPastEnd;
  TestServerOptions options;
  // Every option takes a value, so arguments are consumed in pairs.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A last option with no value after it, such as a lone "--port", is a usage error even when
    // the option name is valid.
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    // Each --port adds one more listening port. atoi gives 0 for text that is not a number, and
    // the range check below rejects 0.
    if (arg == "--port") ports.push_back(std::atoi(value.c_str()));
    else if (arg == "--script") script = value;
    else if (arg == "--push-rate") pushRate = std::atof(value.c_str());
    else if (arg == "--stocks") options.stockCount = std::atoi(value.c_str());
    else if (arg == "--password") password = value;
    else if (arg == "--log") logPath = value;
    else if (arg == "--demo-now") demo::DemoData::SetDemoNow(std::atoll(value.c_str()));
    else if (arg == "--newer-bars") newerBars = std::atoi(value.c_str());
    else if (arg == "--kline-paging") { if (!PagingNamed(value, &paging)) return Usage(); }
    else return Usage();
  }
  // With no --port given, only 9101 is used.
  if (ports.empty()) ports.push_back(9101);
  for (int port : ports) {
    // The range is checked here, before the cast to uint16_t below, so a number like 70000 cannot
    // wrap round to another port.
    if (port <= 0 || port > 65535) return Usage();
  }
  options.log = stdout;
  if (!logPath.empty()) {
    // The log is opened for appending, so repeated runs add to one file instead of replacing it.
    options.log = std::fopen(logPath.c_str(), "a");
    if (!options.log) {
      std::perror(logPath.c_str());
      return 1;
    }
  }
  // std::map keeps the reactions ordered by key, and they are handed to the server in that order.
  std::map<int, Reaction> reactions;
  if (!script.empty()) {
    std::ifstream file(script);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    // If the file did not open, the stream test short-circuits past ReadScript and leaves error
    // empty, so the message falls back to "cannot read FILE". A parse failure prints ReadScript's
    // own text.
    if (!file || !ReadScript(text.str(), &reactions, &error)) {
      std::fprintf(stderr, "%s\n", error.empty() ? ("cannot read " + script).c_str() : error.c_str());
      return 1;
    }
  }

  // Password, newer-bar count, paging mode and reactions are all set before any port listens, so
  // the first connection already sees them.
  TestServer server(options);
  server.SetPassword(password);
  server.SetNewerBars(newerBars);
  server.SetKLinePaging(paging);
  for (const auto& entry : reactions) server.SetReaction(entry.first, entry.second);
  for (int port : ports) {
    try {
      // The printed number is Listen's return value.
      std::fprintf(stderr, "zq_testserver: listening on 127.0.0.1:%u\n",
                   server.Listen(static_cast<std::uint16_t>(port)));
    } catch (const std::exception& e) {
      // One port that fails to open ends the program with status 1, even when earlier ports
      // already listen.
      std::fprintf(stderr, "zq_testserver: port %d: %s\n", port, e.what());
      return 1;
    }
  }
  // Pushes start only for a positive rate. The default 0 and negative rates leave them off.
  if (pushRate > 0) server.StartPushes(pushRate);
  // The handlers are installed only after every port listens; a signal before that keeps its
  // default action.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Reached after SIGINT or SIGTERM. The loop checks the flag every 100 ms, so shutdown waits at
  // most that long, and the server is destroyed on return.
  return 0;
}
