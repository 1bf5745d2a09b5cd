#pragma once
// Test equipment for the chart's window tests and benchmarks: the in-process test
// server wired to g_ClientAsk, a top-level host with the detail view in it, a message
// pump that runs PreTranslateMessage as the client's loop does, and user input.
#include "ClientAsk.h"

#include <functional>
#include <memory>
#include <string>

#include "DemoData.h"
#include "TestServer.h"
#include "gdiplus_session.h"
#include "views/chart/KLineDlg.h"

namespace chart_test {

constexpr UINT kHostTemplate = 2000;

// The views' protected state, for assertions.
class ProbeChart : public CDayLineDlg {
 public:
  ChartModel& Model() { return m_model; }
  SpinRwLock& Lock() { return m_lock; }
};
class ProbeView : public CKLineDlg {
 public:
  using CKLineDlg::CKLineDlg;
  const TradeTickList& Ticks() const { return m_ticks; }
  const QuoteSnapshot& Quote() const { return m_quote; }
  SpinRwLock& Lock() { return m_lock; }
};

// Lays its content over its whole client at every size, as the main window lays out its
// pages: minimised, at no size at all.
class Host : public CSkinDialog {
 public:
  Host() : CSkinDialog(kHostTemplate) {}
  CWnd* content = nullptr;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// One server, one link and one host for the whole program.
struct Harness {
  GdiplusSession gdiplus;
  TestServer server;
  demo::DemoData demo;
  Host host;
  std::unique_ptr<ProbeView> view;

  Harness();
  ~Harness();
  // Opens the host at (x, y) with a cx × cy client holding the detail view.
  bool Open(int cx, int cy);
  std::string Code(int index) const { return demo.stocks()[static_cast<std::size_t>(index)].code; }
};

// Runs the thread's messages for `ms`, each first through PreTranslateMessage from its
// window up the parents, like the client's loop.
void Pump(int ms);
// Pumps until `ready` or `ms` have passed; the result of `ready`.
bool PumpUntil(const std::function<bool()>& ready, int ms);
// A quote push's payload as the trading panel turns it into a snapshot; false when it
// does not parse.
bool QuoteFromPush(const std::string& payload, QuoteSnapshot* out);
void ClickAt(HWND window, int x, int y);
void MoveMouse(HWND window, int x, int y);
void PressKey(HWND window, UINT key);

}  // namespace chart_test
