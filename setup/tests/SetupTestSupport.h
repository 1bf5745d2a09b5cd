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
// Where a path ends up on disk, through every link, as the system names it; empty when it
// leads nowhere.
std::string FinalPathOf(const std::string& path);
// Every file below `folder`, as paths relative to it with "/" separators.
std::vector<std::string> ListFiles(const std::string& folder);
void RemoveTree(const std::string& folder);
// (archive name, Windows path of the source) of each payload file.
std::vector<std::pair<std::string, std::string>> PayloadManifest();
// Every payload file under `folder`, byte for byte (test failures otherwise).
void ExpectPayloadIn(const std::string& folder);

// A running program of ours.
struct Program {
  PROCESS_INFORMATION pi = {};
  ~Program();
  bool Start(const std::string& exe, const std::string& args, const std::string& cwd);
  // Waits for the end; FALSE on time-out.
  bool WaitExit(DWORD ms);
  void Kill();
};

// A stand-in for a running client: the calling test program copied into
// `folder` under the client's name and started with "--idle" (its main idles
// until it is ended).
struct RunningClient {
  Program program;
  bool Start(const std::string& folder);
};
// Runs the main of a program started as a stand-in client: never returns.
void IdleIfStandIn(int argc, char** argv);

// Starts the installer in update mode with `folder` (made when missing) as its
// current directory, the folder the client's self-update installs into; its
// frame, or NULL. It is started from the build: a folder holding nothing but a
// downloaded installer is no install to update.
HWND StartUpdateInstaller(Program* setup, const std::string& folder);
// Installs through the update path, as the client's self-update does, and
// leaves with 完成; FALSE (with a failure) when it did not get there.
void InstallByUpdate(const std::string& folder);
// Starts an uninstaller from C:\ and returns its window once it has painted.
HWND StartUninstaller(Program* p, const std::string& exe);
// The uninstaller's button once the removal has ended.
constexpr char kDone[] = "\xCD\xEA\xB3\xC9";   // 完成
constexpr char kRetry[] = "\xD6\xD8\xCA\xD4";  // 重试
// Clicks 卸载 and waits for the end of the removal: the button's next text.
std::string RemoveAndWait(HWND wnd);
// Which of `lines` the uninstaller's upper status line shows: its place in the
// window as the screen shows it, against each line drawn there as the
// uninstaller draws it (the theme's small font, black on the white band); -1
// for none.
int ShownStatusLine(HWND wnd, const std::vector<std::string>& lines);
// 完成: the uninstaller hands its file and the folder to the batch file and
// ends; waits until the batch file has run.
void FinishAndWaitForTheBatch(Program* uninstall, HWND wnd);
// The same, started by `exe` exactly as written, as Windows starts a program typed with
// another letter case or an 8.3 name: through the `wine` command, as one typed in a
// terminal (a program Wine starts for a Windows program is given its file's own
// spelling). `p` gets the uninstaller's process.
HWND StartUninstallerAsWritten(Program* p, const std::string& exe);

// Under Wine, another path to a folder as Windows makes one: a Unix symbolic
// link at `link` to `target` (both relative to the prefix), a folder link
// inside "drive_c" standing for a junction and a drive letter in "dosdevices"
// for a subst; FALSE unless `reached` (a Windows path through it) is reached soon.
bool LinkInPrefix(const std::string& link, const std::string& target, const std::string& reached);
// A path on C: as the prefix holds it ("drive_c/..."), its folders as the file
// system spells them (Unix names are exact).
std::string PrefixPathOf(const std::string& path);
// A Unix symbolic link at `link` to the file or folder `target` (Windows paths on
// C:); Wine shows a link to a file as a plain file. FALSE unless it leads there soon.
bool FileLinkInPrefix(const std::string& link, const std::string& target);
// Removes such a link, the link alone (deleting it from Windows would take what it
// leads to); FALSE unless `reached` is gone soon.
bool UnlinkInPrefix(const std::string& link, const std::string& reached);

// A deadline for what comes for sure: it costs nothing when the event comes, and a
// loaded machine may take its time.
constexpr DWORD kPatienceMs = 60000;

// The program's visible top-level window, or NULL.
HWND TopWindowOf(DWORD pid);
// The same, waited for.
HWND WaitTopWindow(const Program& p);
// The visible child page of `frame` that has a control `id`, or NULL.
HWND VisiblePageWith(HWND frame, int id, int withoutId = 0);
std::string TextOf(HWND wnd);
// A left click at the control's centre (or at a client point of a window).
void ClickControl(HWND control);
void ClickAt(HWND wnd, int x, int y);
// A press on a spot that drags the window, then the release once the drag has begun.
void PressAndRelease(HWND wnd, int x, int y);
// Waits until the window, shown, and its shown children have nothing left to paint
// (a screenshot then shows them; a page that lays out what it draws has laid it out).
// FALSE on time-out.
bool WaitPainted(HWND wnd, DWORD ms = kPatienceMs);
// Returns once what was posted to the thread of `button` (a push button) before the
// call, and what handling it posted in turn, has been handled: a pushed look posted to
// the button behind them, then taken back, has been. FALSE on time-out or when the
// button went.
bool SettlePosted(HWND button);
// Types `text` into an edit after selecting what it holds; a text with GBK
// characters, which Wine's edit does not take as posted WM_CHARs, is set whole.
void TypeInto(HWND edit, const std::string& text);
// A visible top-level window of the program other than `frame` (a message box), or NULL.
HWND PopupOf(DWORD pid, HWND frame);
// The text of a message box.
std::string MessageTextOf(HWND box);
// The image path and the working folder (without a trailing backslash) of a
// running process; FALSE when they cannot be read.
bool ProcessImageAndFolder(DWORD pid, std::string* image, std::string* folder);
// Polls `done` every 50 ms for up to `ms`.
template <class F>
bool WaitFor(F done, DWORD ms) {
  for (DWORD waited = 0;; waited += 50) {
    if (done()) return true;
    if (waited >= ms) return false;
    ::Sleep(50);
  }
}
// The visible page of `frame` with a control `id` (and none `withoutId`), once it
// has painted; NULL when none came within `ms`.
HWND WaitPage(HWND frame, int id, int withoutId = 0, DWORD ms = kPatienceMs);
// Starts the installer from C:\, clicks the welcome page's custom-install link
// and waits for the custom page; NULL when it did not come. `frame` gets the
// installer's frame.
HWND StartAtCustomPage(Program* setup, HWND* frame);
// Waits for the done page, leaves with 完成 and waits for the installer to end.
void FinishAtDonePage(Program* setup, HWND frame);
// The client the done page started: its image in `folder`, and `folder` as its
// working directory (test failures otherwise); it is ended afterwards.
void ExpectClientStartedIn(const std::string& folder);
// Saves a screenshot of the window into the screenshot folder.
bool Screenshot(HWND wnd, const wchar_t* file);

// The Windows file time of a local wall-clock reading, in UTC.
FILETIME LocalToUtc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);

}  // namespace setuptest
