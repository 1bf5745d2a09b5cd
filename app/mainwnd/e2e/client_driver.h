#pragma once
// Drives the real client program from outside, as a person at the screen would: starts
// Tavrin.exe from a run folder laid out like an install, reads the captcha off the
// screen, types into the login dialog, finds the main window and looks at its pixels.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// A folder holding Tavrin.exe, the skin images and Tavrin.XML naming the test server.
struct RunFolder {
  std::string path;  // Windows path, no trailing backslash
  // Copies the program in (from ZQ_TAVRIN_EXE) and writes Tavrin.XML and config.ini.
  bool Prepare(std::uint16_t serverPort, int exitMode);
};

class ClientProcess {
 public:
  ~ClientProcess();  // ends the process if it still runs
  // Starts the folder's Tavrin.exe with `currentFolder` current (the run folder when empty).
  bool Start(const RunFolder& folder, const std::string& currentFolder = "");
  // The first visible top-level window of the process that `match` accepts.
  HWND WaitForWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs) const;
  bool WaitForExit(DWORD timeoutMs, DWORD* exitCode) const;
  DWORD Id() const { return m_pi.dwProcessId; }
  HANDLE Handle() const { return m_pi.hProcess; }
  void End();  // TerminateProcess, for a run that went wrong

 private:
  PROCESS_INFORMATION m_pi = {};
};

// The visible top-level window of another process than `exceptPid` that `match` accepts.
HWND FindOtherWindow(const std::function<bool(HWND)>& match, DWORD exceptPid, DWORD timeoutMs);

// The login dialog (it holds the login button) and the main window (titled "Tavrin").
bool IsLoginDialog(HWND hwnd);
bool IsMainWindow(HWND hwnd);

// Reads the four captcha characters drawn in the login dialog, comparing each glyph cell
// on the screen with the captcha sheet's cells drawn the same way.
std::string ReadCaptcha(HWND login);
// Types the texts into the login dialog and clicks its login button.
void SignIn(HWND login, const std::string& user, const std::string& password, const std::string& captcha);

// Signs the user in as a person would, reading the captcha again after a failed try (a
// new one is drawn then); the main window, or null after three tries.
HWND SignInToMainWindow(const ClientProcess& client, HWND login, const std::string& user, const std::string& password);

// The visible descendant of `root` with the control id lowest on the screen, or null
// (pages reuse ids: the trading panel's code edit sits below the user search).
HWND FindLowestDescendant(HWND root, int id);
// The same, furthest left (the watch list's rows share their id with the tick list's).
HWND FindLeftmostDescendant(HWND root, int id);

// The screen's pixels of a window rectangle (clipped to the screen), 0x00RRGGBB.
struct ScreenPixels {
  RECT rc = {};
  int width = 0, height = 0;
  std::uint32_t* bits = nullptr;
  ScreenPixels(HWND window, const RECT& clientArea);
  ~ScreenPixels();
  int Count(std::uint32_t rgb) const;
  // Pixels within `tolerance` of rgb on every channel (anti-aliased text has few exact ones).
  int CountNear(std::uint32_t rgb, int tolerance) const;
  bool Save(const wchar_t* fileName) const;

 private:
  HDC m_mem = nullptr;
  HBITMAP m_dib = nullptr;
  HGDIOBJ m_old = nullptr;
};

// The main window's status strip (bottom band right of the tab bar).
RECT StatusStrip(HWND main);

// The link-state texts' colours on the screen (0x00RRGGBB).
constexpr std::uint32_t kConnectedRgb = 0x2071CD, kConnectingRgb = 0xE39132, kClosedRgb = 0xFF0000;
// Which link state the status strip shows, read off the screen: one of the colours above,
// or 0 when none stands out.
std::uint32_t ShownLinkColour(HWND main);
// The counts of each hue that ShownLinkColour weighed, for a failure's message.
std::string LinkColourCounts(HWND main);
