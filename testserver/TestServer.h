#pragma once
// A loopback server that speaks the frame protocol, for tests and for running the
// client against demo data. It runs its own I/O thread; every public method may be
// called from any thread.
//
// It listens on one or several loopback ports, answers each ask type from the answer
// table or from a scripted reaction, answers heartbeats, pushes quotes to subscribed
// codes at a set rate, can misbehave on purpose (refuse, reset, never accept, go
// silent, stall mid-body, send crafted frames) and records every frame it receives.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnswerTable.h"
#include "DemoData.h"
#include "FrameLog.h"

enum class PortMode {
  Normal,
  Refuse,         // bound, not listening: connects are refused, and the number stays ours
  ResetOnAccept,  // accepts, then resets at once
  NeverAccept,    // the accept queue is full: connects hang
};

struct Reaction {
  enum Kind {
    Reply,            // the answer table's reply
    Error,            // a reply of the right class with errCode and the UTF-8 info, after delayMs
    Delay,            // the reply after delayMs
    Never,            // no reply
    Twice,            // the reply, twice
    UnknownSequence,  // the reply under a sequence the client never used
    Several,          // one envelope holding `copies` entries of the reply
    Malformed,        // a reply whose payload is not a message
    CloseLink,        // reset the connection instead of replying
    Hold,             // the reply, once ReleaseHeld is called
  };
  Kind kind = Reply;
  int errCode = 1;
  std::string info;
  int delayMs = 0;
  int copies = 3;
};

struct TestServerOptions {
  int stockCount = 10000;
  std::uint32_t seed = 20150101;
  std::FILE* log = nullptr;  // JSON lines of frames and events, when set
};

class TestServer {
 public:
  explicit TestServer(const TestServerOptions& options = TestServerOptions());
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Opens a loopback port (0: any free one) and returns its number.
  std::uint16_t Listen(std::uint16_t port = 0, PortMode mode = PortMode::Normal);
  void SetPortMode(std::uint16_t port, PortMode mode);
  void SetReaction(int askType, const Reaction& reaction);
  void ClearReactions();
  // Sends the replies held back so far (Reaction::Hold), in the order they were asked for.
  void ReleaseHeld();
  // Receives and records, but answers nothing (heartbeats included).
  void SetSilent(bool silent);
  // The next frame it sends stops half-way through its body, and nothing follows.
  void StallNextFrame();
  // Resets every connection (the ports stay as they are).
  void KillConnections();
  // Bytes sent as they are to every connection.
  void SendRaw(const std::string& wire);
  // Quote pushes to every subscribed code of every connection, `perSecond` in all.
  void StartPushes(double perSecond);
  void StopPushes();
  std::uint64_t PushesSent() const;

  std::vector<ReceivedFrame> Frames() const;
  std::vector<ServerEvent> Events() const;
  int Connections() const;
  // Waits until `ready` holds for the frames received so far; false on time-out.
  bool WaitFor(const std::function<bool(const std::vector<ReceivedFrame>&)>& ready, int timeoutMs) const;
  void SetPassword(const std::string& password);  // the demo manager's
  // Every K-line history holds `count` bars newer than the demo moment (0 at the start):
  // the pages, counted back from the newest bar, move by as many.
  void SetNewerBars(int count);
  // How K-line pages are answered past the oldest bar, or whether older pages fail.
  void SetKLinePaging(demo::KLinePaging paging);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
