#pragma once
// Deadlines of the server link, and one test seam. Production uses the defaults; tests
// pass shorter deadlines.
#include <chrono>
#include <functional>

struct LinkTimers {
  std::chrono::milliseconds connect{6000};         // a connect that neither succeeds nor fails
  std::chrono::milliseconds idle{18000};           // no frame header for this long closes the link
  std::chrono::milliseconds body{6000};            // a body not complete this long after its header
  std::chrono::milliseconds heartbeatFirst{1000};  // after the first server is added and after each connect
  std::chrono::milliseconds heartbeatEvery{8000};
  std::chrono::milliseconds reconnect{2000};       // from a close to the next server
  // The least time from one read of the socket to the next. Each read under Wine costs
  // several wine-server round trips whatever it brings; under a flood of quote pushes the
  // frames wait this long in the socket and come in one read, not one read each. A quiet
  // link reads at once (its last read began longer ago than this).
  std::chrono::milliseconds readSpacing{8};
  // Tests only (empty in the program): runs on the strand each time a write has ended and
  // the link would take the next one, before its owner hears that the write ended. A test
  // sends from here to land a request in that gap.
  std::function<void()> writeEnded;
  // Tests only (empty in the program): runs on the strand after each read of the socket.
  std::function<void()> readEnded;
};
