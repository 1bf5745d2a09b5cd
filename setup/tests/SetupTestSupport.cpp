#include "SetupTestSupport.h"

#include <winternl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "setup/installer/InstallerIds.h"
#include "setup/logic/InstallPaths.h"
#include "setup/shared/ClientProcess.h"
#include "setup/shared/InstallFolder.h"
#include "setup/shared/SetupTexts.h"
#include "setup/uninstaller/UninstallerIds.h"
#include "skin/UiTheme.h"
#include "window_capture.h"

namespace setuptest {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable reads as empty, so callers test empty() rather than null.
  return v ? v : "";
}

bool ReadWholeFile(const std::string& path, std::string* data) {
  // Binary mode keeps the bytes exactly as stored, so payload files compare byte for byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *data = s.str();
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
  // The stream state after the write tells success; a file that could not be opened fails here
  // too.
  return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  // A missing path and a folder both count as no file.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FinalPathOf(const std::string& path) {
  // Access 0 with backup semantics opens folders as well and only asks for the path; sharing every
  // mode keeps it from blocking other handles.
  HANDLE h = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  char final[MAX_PATH * 2] = {};
  const DWORD n = ::GetFinalPathNameByHandleA(h, final, sizeof final, 0);
  ::CloseHandle(h);
  return n && n < sizeof final ? final : std::string();
}

namespace {
// Collects every file below base with its path relative to base joined by forward slashes, e.g.
// base C:\a holding sub\x.txt gives "sub/x.txt"; folders are entered, not listed, so an empty
// folder leaves no entry.
void Walk(const std::string& base, const std::string& rel, std::vector<std::string>* out) {
  WIN32_FIND_DATAA f;
  HANDLE h = ::FindFirstFileA((base + (rel.empty() ? "" : "\\" + rel) + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = f.cFileName;
    if (name == "." || name == "..") continue;
    const std::string child = rel.empty() ? name : rel + "/" + name;
    if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Walk(base, child, out);
    else out->push_back(child);
  } while (::FindNextFileA(h, &f));
  ::FindClose(h);
}
}  // namespace

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> files;
  Walk(folder, "", &files);
  return files;
}

// Deletes depth first, clearing read-only before each file so it cannot block the delete. Failures
// are ignored, so a file in use leaves its folders standing.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA f;
  HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &f);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = f.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
      }
    } while (::FindNextFileA(h, &f));
    ::FindClose(h);
  }
  ::RemoveDirectoryA(folder.c_str());
}

// Each manifest line is a payload name, a tab, then a Unix path, read through the Z: drive by the
// "Z:" prefix. Lines without a tab are skipped, and a missing manifest gives an empty list.
std::vector<std::pair<std::string, std::string>> PayloadManifest() {
  std::vector<std::pair<std::string, std::string>> files;
  std::ifstream in(Env("ZQ_PAYLOAD_MANIFEST"));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    files.emplace_back(line.substr(0, tab), "Z:" + line.substr(tab + 1));
  }
  return files;
}

void ExpectPayloadIn(const std::string& folder) {
  const auto manifest = PayloadManifest();
  // An empty manifest would compare nothing and pass, so it fails here.
  ASSERT_FALSE(manifest.empty());
  for (const auto& [name, source] : manifest) {
    std::string want, got;
    ASSERT_TRUE(ReadWholeFile(source, &want)) << source;
    ASSERT_TRUE(ReadWholeFile(folder + "\\" + name, &got)) << name;
    // EXPECT_TRUE rather than EXPECT_EQ keeps whole file contents out of the failure message.
    EXPECT_TRUE(want == got) << name;
  }
}

// Kill runs first so a child still running does not outlive the test; the handles are closed after
// it.
Program::~Program() {
  Kill();
  if (pi.hProcess) ::CloseHandle(pi.hProcess);
  if (pi.hThread) ::CloseHandle(pi.hThread);
}

bool Program::Start(const std::string& exe, const std::string& args, const std::string& cwd) {
  // The exe is quoted as the first argument so a path with spaces stays one argument; args follow
  // after a space.
  std::string line = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  return ::CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                          cwd.empty() ? nullptr : cwd.c_str(), &si, &pi) != FALSE;
}

// False on timeout and for a Program never started, which has no process handle.
bool Program::WaitExit(DWORD ms) { return pi.hProcess && ::WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }

void Program::Kill() {
  // Only a process still running is terminated, with exit code 1, and then given up to 5 s to end.
  if (pi.hProcess && ::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
  }
}

// Copies this test program into the folder as Tavrin.exe and runs it there with --idle, so it
// idles as a running client would; success waits until a process by that name is found with this
// one's ID.
bool RunningClient::Start(const std::string& folder) {
  char self[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, sizeof self);
  ::CreateDirectoryA(folder.c_str(), nullptr);
  const std::string exe = folder + "\\Tavrin.exe";
  return ::CopyFileA(self, exe.c_str(), FALSE) && program.Start(exe, "--idle", folder) &&
         WaitFor([&] { return zqsetup::FindProcessIdByName("Tavrin.exe") == program.pi.dwProcessId; }, kPatienceMs);
}

void IdleIfStandIn(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) != "--idle") return;
  for (;;) ::Sleep(1000);
}

HWND StartUpdateInstaller(Program* setup, const std::string& folder) {
  ::CreateDirectoryA(folder.c_str(), nullptr);
  // The folder is made first because it becomes the installer's working folder.
  if (!setup->Start(Env("ZQ_SETUP_EXE"), "update", folder)) return nullptr;
  return WaitTopWindow(*setup);
}

void InstallByUpdate(const std::string& folder) {
  Program setup;
  HWND frame = StartUpdateInstaller(&setup, folder);
  ASSERT_NE(frame, nullptr);
  ASSERT_NO_FATAL_FAILURE(FinishAtDonePage(&setup, frame));
  // A fatal failure returns only from this helper, so a caller must check for it to stop as well.
  ASSERT_TRUE(FileExists(folder + "\\Tavrin.exe"));
}

HWND StartUninstaller(Program* p, const std::string& exe) {
  if (!p->Start(exe, "", "C:\\")) return nullptr;
  HWND wnd = WaitTopWindow(*p);
  if (wnd) WaitPainted(wnd);
  return wnd;
}

std::string RemoveAndWait(HWND wnd) {
  HWND button = ::GetDlgItem(wnd, IDC_UNINSTALL);
  ClickControl(button);
  std::string text;
  // Waits up to 15 s for the button to read kDone or kRetry; on timeout it returns whatever the
  // button showed last.
  WaitFor([&] { return (text = TextOf(button)) == kDone || text == kRetry; }, 15000);
  WaitPainted(wnd);
  return text;
}

namespace {

// The pixels of `text` drawn as the uninstaller draws its upper status line,
// in an area of `width` x `height` that stands for its place.
Capture DrawnStatusLine(const std::string& text, int width, int height) {
  Capture drawn;
  BITMAPINFO bi = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ oldBitmap = ::SelectObject(dc, dib);
    RECT area = {0, 0, width, height};
    ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Black on white with a transparent background, so Ink later separates glyph pixels from
    // paper.
    HGDIOBJ oldFont = ::SelectObject(dc, g_theme.m_fontSmall.m_hObject);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, 0x000000);
    ::DrawTextA(dc, text.c_str(), -1, &area, DT_SINGLELINE | DT_TOP);
    ::GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    drawn.width = width;
    drawn.height = height;
    drawn.pixels.assign(p, p + std::size_t(width) * height);
    // The top byte of each DIB pixel is masked off so only RGB takes part in the comparison.
    for (uint32_t& px : drawn.pixels) px &= 0x00FFFFFF;
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
  }
  if (dib) ::DeleteObject(dib);
  ::DeleteDC(dc);
  return drawn;
}

// A pixel is ink when its three channels sum below 384, a mean under 128; e.g. 0x808080 sums to
// 384 and counts as paper.
bool Ink(uint32_t px) { return ((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) < 3 * 128; }

}  // namespace

int ShownStatusLine(HWND wnd, const std::vector<std::string>& lines) {
  RECT client = {}, frame = {};
  if (!::GetClientRect(wnd, &client) || !::GetWindowRect(wnd, &frame)) return -1;
  // The line's place as the uninstaller lays it out: below the middle of the
  // white band under the title band (a seventh of the window's height).
  const int bandTop = (frame.bottom - frame.top) / 7, bandHeight = static_cast<int>(client.bottom * 0.23);
  POINT origin = {0, 0};
  ::ClientToScreen(wnd, &origin);
  const RECT line = {origin.x + 40, origin.y + bandTop + bandHeight / 2 + 5, origin.x + client.right,
                     origin.y + bandTop + bandHeight};
  const Capture shown = CaptureScreen(line);
  // Returns the index of the first entry of lines whose drawing matches the screen, or -1 when
  // none does or the sizes disagree.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Capture drawn = DrawnStatusLine(lines[i], shown.width, shown.height);
    if (drawn.pixels.size() != shown.pixels.size()) return -1;
    // Ink where the line has it, and nowhere else (a pixel in 20 of its ink may
    // differ in smoothing).
    std::size_t ink = 0, differ = 0;
    for (std::size_t p = 0; p < drawn.pixels.size(); ++p) {
      ink += Ink(drawn.pixels[p]);
      differ += Ink(drawn.pixels[p]) != Ink(shown.pixels[p]);
    }
    // E.g. 400 ink pixels allow at most 20 differing ones; a drawing with no ink matches nothing.
    if (ink > 0 && differ <= ink / 20) return static_cast<int>(i);
  }
  return -1;
}

void FinishAndWaitForTheBatch(Program* uninstall, HWND wnd) {
  ClickControl(::GetDlgItem(wnd, IDC_UNINSTALL));
  ASSERT_TRUE(uninstall->WaitExit(10000));
  // After the uninstaller exits, its batch runs on in cmd.exe, so the test waits up to 60 s until
  // no cmd.exe is left.
  EXPECT_TRUE(WaitFor([] { return zqsetup::FindProcessIdByName("cmd.exe") == 0; }, 60000)) << "the batch runs on";
}

HWND StartUninstallerAsWritten(Program* p, const std::string& exe) {
  // Without ZQ_UNIX_WINE no Unix wine can be named, and nullptr comes back.
  std::string wine = Env("ZQ_UNIX_WINE");
  if (wine.empty()) return nullptr;
  std::replace(wine.begin(), wine.end(), '/', '\\');
  // Wine runs a program that is no Windows program as the system's own; `wine` then
  // starts the uninstaller as a process of its own, which the one started here is not.
  const std::string starter = "Z:" + wine;
  std::string line = "wine " + exe;
  // Standard handles of its own: given this process's, Wine leaves its output unwritable.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE nul = ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul;
  PROCESS_INFORMATION started = {};
  // Inheritance is on so the NUL handle reaches the started program as its standard handles.
  const BOOL ok =
      ::CreateProcessA(starter.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, "C:\\", &si, &started);
  if (nul != INVALID_HANDLE_VALUE) ::CloseHandle(nul);
  if (!ok) return nullptr;
  // Nothing of `started` is closed: Wine hands back no handles for a Unix program
  // (no process, and a thread handle that is none of ours: closing it closed one
  // of this process's at random). Its window, once it is on screen; the process
  // behind it is the uninstaller's.
  HWND wnd = nullptr;
  // The uninstaller is found by its title alone, so the first visible window with that title is
  // taken.
  WaitFor([&] {
    wnd = ::FindWindowA(nullptr, zqsetup::kUninstallerTitle);
    return wnd && ::IsWindowVisible(wnd);
  }, kPatienceMs);
  DWORD pid = 0;
  if (!wnd || !::GetWindowThreadProcessId(wnd, &pid)) return nullptr;
  // The Program gets a process handle of its own, so WaitExit and Kill act on the uninstaller; its
  // thread handle stays unset.
  p->pi.hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  p->pi.dwProcessId = pid;
  WaitPainted(wnd);
  return p->pi.hProcess ? wnd : nullptr;
}

namespace {

// Runs the Unix program `program` (a Windows path to it) with the command line `line`,
// then waits until `done` holds. Wine runs a Unix program as one of the system's own and
// hands back no handles for it (see StartUninstallerAsWritten): its effect is waited for.
bool RunInPrefixUntil(const char* program, std::string line, const std::function<bool()>& done) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION started = {};
  // The handles in started are left as they are, for the reason given in
  // StartUninstallerAsWritten; only the effect within 5 s counts.
  return ::CreateProcessA(program, &line[0], nullptr, nullptr, FALSE, 0, nullptr, "C:\\", &si, &started) &&
         WaitFor(done, 5000);
}

}  // namespace

bool LinkInPrefix(const std::string& link, const std::string& target, const std::string& reached) {
  // link and target are relative to WINEPREFIX; reached is the Windows path that exists once the
  // link does.
  const std::string prefix = Env("WINEPREFIX");
  return !prefix.empty() &&
         RunInPrefixUntil("Z:\\bin\\ln", "ln -s \"" + prefix + "/" + target + "\" \"" + prefix + "/" + link + "\"",
                          [&] { return ::GetFileAttributesA(reached.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

std::string PrefixPathOf(const std::string& path) {
  std::string stored = zqsetup::StoredFormOf(path);
  std::replace(stored.begin(), stored.end(), '\\', '/');
  // substr(3) drops the drive and its backslash, so C:\a\b becomes drive_c/a/b; only C: paths fit,
  // as FileLinkInPrefix checks.
  return "drive_c/" + stored.substr(3);
}

bool FileLinkInPrefix(const std::string& link, const std::string& target) {
  // Both paths must begin with "C:\" exactly, since compare is case-sensitive.
  return link.compare(0, 3, "C:\\") == 0 && target.compare(0, 3, "C:\\") == 0 &&
         LinkInPrefix(PrefixPathOf(link), PrefixPathOf(target), link);
}

// Removes the link with rm, then waits until reached no longer exists.
bool UnlinkInPrefix(const std::string& link, const std::string& reached) {
  const std::string prefix = Env("WINEPREFIX");
  return !prefix.empty() &&
         RunInPrefixUntil("Z:\\bin\\rm", "rm \"" + prefix + "/" + link + "\"",
                          [&] { return ::GetFileAttributesA(reached.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

// Returns the first visible top-level window of the process that the enumeration meets; the
// callback returns FALSE to stop there.
HWND TopWindowOf(DWORD pid) {
  struct Find {
    DWORD pid;
    HWND found;
  } find = {pid, nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner == f->pid && ::IsWindowVisible(w)) {
          f->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

HWND WaitTopWindow(const Program& p) {
  HWND frame = nullptr;
  // nullptr when no visible window appears within kPatienceMs.
  WaitFor([&] { return (frame = TopWindowOf(p.pi.dwProcessId)) != nullptr; }, kPatienceMs);
  return frame;
}

// Looks only at the frame's direct children, in their order; withoutId 0 drops the second test.
// Pages are told apart by an ID they lack, e.g. welcome has IDC_BTN_PRIMARY without
// IDC_BTN_SECOND.
HWND VisiblePageWith(HWND frame, int id, int withoutId) {
  for (HWND page = ::GetWindow(frame, GW_CHILD); page; page = ::GetWindow(page, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(page)) continue;
    if (::GetDlgItem(page, id) && (!withoutId || !::GetDlgItem(page, withoutId))) return page;
  }
  return nullptr;
}

// SMTO_ABORTIFHUNG with 2 s keeps a hung window from stalling the test; the text is cut at 511
// characters and is empty on failure.
std::string TextOf(HWND wnd) {
  char text[512] = {};
  ::SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
  return text;
}

// Posted, not sent, so the three messages go through the target's queue in order without waiting
// on their handling; coordinates are client-relative.
void ClickAt(HWND wnd, int x, int y) {
  ::PostMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  ::PostMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::PostMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

namespace {
bool InMoveLoop(DWORD thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // GUI_INMOVESIZE is set while the thread runs a move or size loop.
  return ::GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE);
}
}  // namespace

void PressAndRelease(HWND wnd, int x, int y) {
  ::PostMessageA(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  ::PostMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  // The press starts the frame's move loop, which ends at the next release it takes from
  // the queue: one posted before the loop began would be handled as a plain release, and
  // the loop would go on to swallow the release of a later click.
  const DWORD thread = ::GetWindowThreadProcessId(wnd, nullptr);
  EXPECT_TRUE(WaitFor([&] { return InMoveLoop(thread); }, kPatienceMs)) << "the press started no drag";
  ::PostMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_TRUE(WaitFor([&] { return !InMoveLoop(thread); }, kPatienceMs)) << "the drag did not end";
}

bool WaitPainted(HWND wnd, DWORD ms) {
  // A hidden window counts as painted; a visible one once it has no update region.
  const auto painted = [](HWND w) { return !::IsWindowVisible(w) || !::GetUpdateRect(w, nullptr, FALSE); };
  return WaitFor(
      [&] {
        // The window must exist, be visible and painted; then every visible child must have an
        // empty update region as well.
        if (!::IsWindow(wnd) || !::IsWindowVisible(wnd) || !painted(wnd)) return false;
        bool all = true;
        ::EnumChildWindows(
            wnd,
            [](HWND child, LPARAM all) -> BOOL {
              if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) *reinterpret_cast<bool*>(all) = false;
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&all));
        return all;
      },
      ms);
}

// Posts the pushed state, then the released one, each time waiting until the button reports it, so
// messages posted before have been handled by then. A button destroyed on the way gives false.
bool SettlePosted(HWND button) {
  for (const WPARAM pushed : {TRUE, FALSE}) {
    if (!::PostMessageA(button, BM_SETSTATE, pushed, 0)) return false;
    const bool taken = WaitFor(
        [&] {
          DWORD_PTR state = 0;
          return !::IsWindow(button) ||
                 (::SendMessageTimeoutA(button, BM_GETSTATE, 0, 0, SMTO_ABORTIFHUNG, 5000, &state) &&
                  ((state & BST_PUSHED) != 0) == (pushed != FALSE));
        },
        kPatienceMs);
    if (!taken || !::IsWindow(button)) return false;
  }
  return true;
}

void ClickControl(HWND control) {
  RECT rc = {};
  ::GetClientRect(control, &rc);
  // Clicks the middle of the client area, e.g. (50, 12) for a button 100 by 25.
  ClickAt(control, rc.right / 2, rc.bottom / 2);
}

void TypeInto(HWND edit, const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) {  // Chinese cannot be posted as WM_CHAR under Wine: set it as pasted text is
      ::SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                            nullptr);
      return;
    }
  }
  ::PostMessageA(edit, EM_SETSEL, 0, -1);
  ::PostMessageA(edit, WM_CHAR, VK_BACK, 0);
  // Posted after the select-all and backspace, so these characters replace the old text in order.
  for (unsigned char c : text) ::PostMessageA(edit, WM_CHAR, c, 0);
}

// Like TopWindowOf, but skips frame, so another visible window of the same process, such as a
// message box, is found.
HWND PopupOf(DWORD pid, HWND frame) {
  struct Find {
    DWORD pid;
    HWND frame, found;
  } f = {pid, frame, nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM l) -> BOOL {
        auto* f = reinterpret_cast<Find*>(l);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner == f->pid && w != f->frame && ::IsWindowVisible(w)) {
          f->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

std::string MessageTextOf(HWND box) { return TextOf(::GetDlgItem(box, 0xFFFF)); }

bool ProcessImageAndFolder(DWORD pid, std::string* image, std::string* folder) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return false;
  char path[MAX_PATH * 2] = {};
  DWORD size = sizeof path;
  bool ok = ::QueryFullProcessImageNameA(process, 0, path, &size) != FALSE;
  *image = path;
  // The working folder from the process's parameters block: the PEB holds it
  // after four pointers, the block after 16 bytes and five pointers.
  PROCESS_BASIC_INFORMATION basic = {};
  ULONG got = 0;
  ok = ok && NT_SUCCESS(::NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, &got));
  const char* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
  const char* params = nullptr;
  UNICODE_STRING dir = {};
  ok = ok && ::ReadProcessMemory(process, peb + 4 * sizeof(void*), &params, sizeof params, nullptr) &&
       ::ReadProcessMemory(process, params + 16 + 5 * sizeof(void*), &dir, sizeof dir, nullptr);
  // dir.Length counts bytes, so dividing by the size of wchar_t gives characters; an empty working
  // folder skips the read.
  std::wstring wide(dir.Length / sizeof(wchar_t), L'\0');
  ok = ok && (wide.empty() || ::ReadProcessMemory(process, dir.Buffer, &wide[0], dir.Length, nullptr));
  ::CloseHandle(process);
  if (!ok) return false;
  char narrow[MAX_PATH * 2] = {};
  ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
  std::string text = narrow;
  // Trailing backslashes go, except on a root of three characters such as C:\, which keeps its
  // own.
  if (text.size() > 3) text = zqsetup::TrimTrailingBackslashes(text);
  *folder = text;
  return true;
}

bool Screenshot(HWND wnd, const wchar_t* file) {
  const Capture shot = CaptureWindow(wnd);
  // An empty capture, width 0, fails before any file is written.
  return shot.width > 0 && shot.SavePng(ScreenshotPath(file));
}

// LocalFileTimeToFileTime applies the current time-zone bias, not the one in force on the given
// date.
FILETIME LocalToUtc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME st = {};
  st.wYear = year;
  st.wMonth = month;
  st.wDay = day;
  st.wHour = hour;
  st.wMinute = minute;
  st.wSecond = second;
  FILETIME local = {}, utc = {};
  ::SystemTimeToFileTime(&st, &local);
  ::LocalFileTimeToFileTime(&local, &utc);
  return utc;
}

// The page must appear within ms and then be painted within ms again, so the wait may take up to
// twice ms.
HWND WaitPage(HWND frame, int id, int withoutId, DWORD ms) {
  HWND page = nullptr;
  WaitFor([&] { return (page = VisiblePageWith(frame, id, withoutId)) != nullptr; }, ms);
  // The welcome page places its link as it paints it.
  if (page && !WaitPainted(page, ms)) return nullptr;
  return page;
}

HWND StartAtCustomPage(Program* setup, HWND* frame) {
  *frame = setup->Start(Env("ZQ_SETUP_EXE"), "", "C:\\") ? WaitTopWindow(*setup) : nullptr;
  // The welcome page is the one with the primary button and no second button.
  HWND welcome = *frame ? WaitPage(*frame, IDC_BTN_PRIMARY, IDC_BTN_SECOND) : nullptr;
  if (!welcome) return nullptr;
  // The link lies centred below the quick-install button. A press there also drags
  // the frame, until the button goes up again.
  RECT page = {}, button = {};
  ::GetClientRect(welcome, &page);
  ::GetWindowRect(::GetDlgItem(welcome, IDC_BTN_PRIMARY), &button);
  ::MapWindowPoints(nullptr, welcome, reinterpret_cast<POINT*>(&button), 2);
  // The press lands 15 right of the centre and 12 below the button's bottom plus a twentieth of
  // the page height; e.g. a page 500 by 400 with the button ending at 300 gives (265, 332).
  PressAndRelease(welcome, page.right / 2 + 15, button.bottom + page.bottom / 20 + 12);
  // The custom page is the one holding the folder edit box.
  return WaitPage(*frame, IDC_EDIT_FOLDER, 0);
}

void FinishAtDonePage(Program* setup, HWND frame) {
  HWND done = nullptr;
  // The done page has the second button but no folder edit box.
  ASSERT_TRUE(WaitFor([&] { return (done = VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER)) != nullptr; },
                      kPatienceMs));
  ClickControl(::GetDlgItem(done, IDC_BTN_PRIMARY));
  // Clicking its primary button must end the installer within kPatienceMs.
  ASSERT_TRUE(setup->WaitExit(kPatienceMs));
}

void ExpectClientStartedIn(const std::string& folder) {
  DWORD client = 0;
  // The client is found by image name alone, so the first Tavrin.exe process found counts.
  ASSERT_TRUE(WaitFor([&] { return (client = zqsetup::FindProcessIdByName("Tavrin.exe")) != 0; }, kPatienceMs));
  std::string image, working;
  EXPECT_TRUE(ProcessImageAndFolder(client, &image, &working));
  EXPECT_EQ(image, folder + "\\Tavrin.exe");
  EXPECT_EQ(working, folder);
  // The checked client is ended and waited for, so it does not run on into later tests.
  if (HANDLE h = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, client)) {
    ::TerminateProcess(h, 0);
    ::WaitForSingleObject(h, 5000);
    ::CloseHandle(h);
  }
}

}  // namespace setuptest
