// What the installer and uninstaller tests share: files and folders, the
// build's outputs, and driving the programs' windows from outside as a user would.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace setuptest {

std::string Env(const char* name);
bool ReadWholeFile(const std::string& path, std::string* data);
bool WriteWholeFile(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Every file below `folder`, as paths relative to it with "/" separators.
std::vector<std::string> ListFiles(const std::string& folder);
void RemoveTree(const std::string& folder);
// (archive name, Windows path of the source) of each payload file.
std::vector<std::pair<std::string, std::string>> PayloadManifest();

// A running program of ours.
struct Program {
  PROCESS_INFORMATION pi = {};
  ~Program();
  bool Start(const std::string& exe, const std::string& args, const std::string& cwd);
  // Waits for the end; FALSE on time-out.
  bool WaitExit(DWORD ms);
  void Kill();
};

// The program's visible top-level window, or NULL.
HWND TopWindowOf(DWORD pid);
// The visible child page of `frame` that has a control `id`, or NULL.
HWND VisiblePageWith(HWND frame, int id, int withoutId = 0);
std::string TextOf(HWND wnd);
// A left click at the control's centre (or at a client point of a window).
void ClickControl(HWND control);
void ClickAt(HWND wnd, int x, int y);
// A press on a spot that drags the window, then the release a moment later.
void PressAndRelease(HWND wnd, int x, int y);
// Types `text` into an edit after selecting what it holds.
void TypeInto(HWND edit, const std::string& text);
// Polls `done` every 50 ms for up to `ms`.
template <class F>
bool WaitFor(F done, DWORD ms) {
  for (DWORD waited = 0;; waited += 50) {
    if (done()) return true;
    if (waited >= ms) return false;
    ::Sleep(50);
  }
}
// Saves a screenshot of the window into the screenshot folder.
bool Screenshot(HWND wnd, const wchar_t* file);

// The Windows file time of a local wall-clock reading, in UTC.
FILETIME LocalToUtc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);

}  // namespace setuptest
