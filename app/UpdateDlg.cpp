/*
 * Runs the start-up update check and its dialog. CheckVersion asks the configured host on a worker
 * thread under a deadline, checks the reply and fills g_UpdateInfo, which the dialog then paints.
 * In the dialog, the update button's label is the state: the first label starts DownloadThread,
 * which posts kDownloadProgress with wParam 1 and the percent done, then 2 at the end. Success
 * relabels the button for installing, and that click starts the downloaded installer and ends the
 * process. Each worker thread shares its job through a shared_ptr, so the dialog can stop waiting
 * and go away while the thread still runs.
 */
#include "app/UpdateDlg.h"

#include <process.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/AppWinHelpers.h"
#include "app/IniConfig.h"
#include "app/LoginResultDlg.h"
#include "app/UpdateFetch.h"
#include "app/UpdateLogic.h"
#include "skin/SkinRender.h"
#include "skin/Split.h"
#include "skin/UiTheme.h"

IMPLEMENT_DYNAMIC(CUpdateDlg, CSkinDialog)

BEGIN_MESSAGE_MAP(CUpdateDlg, CSkinDialog)
  ON_WM_NCHITTEST()
  ON_MESSAGE(UM_BUTTON_CLICK, &CUpdateDlg::OnBtnClick)
  ON_MESSAGE(CUpdateDlg::kDownloadProgress, &CUpdateDlg::OnDownloadProgress)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Empty when the current folder cannot be read or does not fit in MAX_PATH.
std::string Folder() {
  char dir[MAX_PATH + 1] = {};
  const DWORD n = ::GetCurrentDirectoryA(MAX_PATH, dir);
  return n > 0 && n < MAX_PATH ? std::string(dir, n) : std::string();
}

// A version check and what it brought, shared with the thread that makes it: the thread
// can outlive a check whose deadline passed.
struct CheckJob {
  std::string url, host;
  std::atomic<bool> stop{false};
  // A manual-reset event that starts unsignalled; a null handle makes HttpGetText give up before
  // it starts the thread.
  HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool ok = false;  // written before `done` is set
  std::string body;
  ~CheckJob() {
    if (done) ::CloseHandle(done);
  }
};

unsigned __stdcall RunCheck(void* param) {
  // The thread owns this heap copy of the shared_ptr and frees it on return, so the job lives
  // until both this thread and the caller have let go.
  const std::unique_ptr<std::shared_ptr<CheckJob>> held(static_cast<std::shared_ptr<CheckJob>*>(param));
  CheckJob& job = **held;
  job.ok = FetchUpdateReply(job.url, job.host, job.stop, &job.body);
  ::SetEvent(job.done);
  return 0;
}

// How long closing the dialog waits for a download thread told to stop. Its request is
// cut within a fraction of a second; a thread still held (say, by a slow name lookup)
// ends on its own.
constexpr DWORD kStopWaitMs = 1000;

}  // namespace

// What the download thread works on, copied on the UI thread before it starts, and its
// stop flag; shared with the thread, which may outlive a dialog that stopped waiting.
struct CUpdateDlg::DownloadJob {
  std::string url, host, target;
  HWND dlg;
  std::atomic<bool> stop{false};
};

CUpdateDlg::CUpdateDlg(CWnd* pParent)
    : CSkinDialog(IDD_UPDATE, pParent), m_nWidth(0), m_nHeight(0), m_pLeftImage(nullptr), m_pLogoImage(nullptr),
      m_szVersion() {
  const std::string version = FileVersionText(ModulePath().c_str());
  std::snprintf(m_szVersion, sizeof m_szVersion, "%s", version.c_str());
  // Without a configured host, no check URL is built and CheckVersion returns 0 at once.
  m_strHost = ConfiguredUpdateHost(g_IniConfig.m_szPath);
  if (!m_strHost.empty()) m_strCheckUrl = CheckVersionUrl(m_strHost, m_szVersion).c_str();
}

CUpdateDlg::~CUpdateDlg() {
  StopDownload();
  SkinRender::Instance()->ReleaseImage(m_pLeftImage);
  SkinRender::Instance()->ReleaseImage(m_pLogoImage);
}

void CUpdateDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UPDATE_UPDATE, m_btnUpdate);
  DDX_Control(pDX, IDC_UPDATE_LATER, m_btnLater);
  DDX_Control(pDX, IDC_UPDATE_PROGRESS, m_progress);
}

int CUpdateDlg::HttpGetText(const char* url, CString& out) {
  auto job = std::make_shared<CheckJob>();
  if (!url || !job->done) return 0;
  job->url = url;
  job->host = m_strHost;
  // Handed to the thread, which deletes it; it is deleted here only when the thread never starts.
  auto* held = new std::shared_ptr<CheckJob>(job);
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &RunCheck, held, 0, nullptr));
  if (!thread) {
    delete held;
    return 0;
  }
  ::CloseHandle(thread);
  if (::WaitForSingleObject(job->done, kUpdateCheckDeadlineMs) != WAIT_OBJECT_0) {
    // Start-up goes on without it: the request is cut, the thread ends by itself and frees
    // what it read.
    job->stop = true;
    return 0;
  }
  // Returns 1 only after a fetch that finished in time and succeeded; the body is appended to
  // whatever `out` already held.
  if (!job->ok) return 0;
  out += CString(job->body);
  return 1;
}

int CUpdateDlg::CheckVersion() {
  if (m_strHost.empty()) return 0;
  CString body;
  if (!HttpGetText(m_strCheckUrl.GetString(), body)) return 0;
  UpdateInfo offer;
  if (!ParseUpdateReply(std::string(body.GetString(), body.GetLength()), &offer)) return 0;
  // An offer whose installer lies off https or off the configured host is no offer.
  if (!IsAllowedUpdateUrl(offer.m_strUrl.GetString(), m_strHost)) return 0;
  // g_UpdateInfo changes only after the reply has parsed and its installer URL has passed the host
  // check; a rejected offer leaves it as it was.
  g_UpdateInfo.m_strContent = offer.m_strContent;
  g_UpdateInfo.m_strUrl = offer.m_strUrl;
  g_UpdateInfo.m_strVersion = offer.m_strVersion;
  g_UpdateInfo.m_nDate = offer.m_nDate;
  g_UpdateInfo.m_strTarget = DownloadTarget(Folder()).c_str();
  return 1;
}

BOOL CUpdateDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  RECT work = {};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The dialog takes 35% of the work area in each direction: a 1920 by 1040 work area gives a 672
  // by 364 dialog.
  m_nWidth = static_cast<int>((work.right - work.left) * 0.35);
  m_nHeight = static_cast<int>((work.bottom - work.top) * 0.35);
  SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);

  SkinRender* render = SkinRender::Instance();
  if (!m_pLeftImage) m_pLeftImage = render->GetImage("res\\update\\left.png");
  if (!m_pLogoImage) m_pLogoImage = render->GetImage("res\\logo.png");
  CSkinButton* buttons[2] = {&m_btnUpdate, &m_btnLater};
  for (CSkinButton* button : buttons) {
    const char* image = "Res\\button\\done.png";
    button->SetImages(image, image, image, image);
    button->SetParentDC(GetMemDC());
    button->SetFont(&g_theme.m_fontNormal);
  }
  m_progress.SetRange(0, 100);
  m_progress.SetStep(10);
  m_progress.SetBackImage("Res\\progress\\progress_bg.png", FALSE);
  m_progress.SetPosImage("Res\\progress\\Contrast.png");
  m_progress.SetAnimImage("Res\\progress\\Sip.png", 30);
  m_progress.SetParentDC(GetMemDC());

  // For 672 by 364, the buttons are 112 by 36 at y = 318, Update at x = 206 and Later at 354 (a
  // gap of one button height), and the progress bar is 600 by 36 at (36, 246).
  const int bw = m_nWidth / 6, bh = m_nHeight / 10, y = m_nHeight - bh - 10;
  const int x = (m_nWidth - 2 * bw - bh) / 2;
  m_btnUpdate.MoveWindow(x, y, bw, bh);
  m_btnLater.MoveWindow(x + bw + bh, y, bw, bh);
  m_progress.MoveWindow(bh, y - 2 * bh, m_nWidth - 2 * bh, bh);
  // Hidden until the download starts.
  m_progress.ShowWindow(SW_HIDE);
  g_UpdateInfo.m_hDlgWnd = m_hWnd;
  return TRUE;
}

void CUpdateDlg::DrawBackground(CDC* pDC, int cx, int cy) {
  HDC dc = pDC->GetSafeHdc();
  const RECT all = {0, 0, cx, cy};
  SkinRender::FillSolidRect(dc, &all, 0x000000);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0xF4F4F4);
  HGDIOBJ oldFont = ::SelectObject(dc, static_cast<HFONT>(g_theme.m_fontMedium));
  TEXTMETRICA medium = {};
  ::GetTextMetricsA(dc, &medium);
  int x = 15, y = 20;
  // The heading sits to the right of the image, vertically centred on it in the medium font.
  if (m_pLeftImage && !m_pLeftImage->IsNull()) {
    m_pLeftImage->Draw(pDC, 15, 20);
    x = 30 + m_pLeftImage->GetWidth();
    y = 20 + (m_pLeftImage->GetHeight() - medium.tmHeight) / 2;
  }
  ::TextOutA(dc, x, y, "系统升级", 8);

  char line[512];
  std::snprintf(line, sizeof line, "最新版本%s(%d)", g_UpdateInfo.m_strVersion.GetString(), g_UpdateInfo.m_nDate);
  ::SetTextColor(dc, g_theme.m_clrWhite);
  ::TextOutA(dc, cx / 5, cy / 5, line, static_cast<int>(std::strlen(line)));

  ::SetTextColor(dc, 0xF4F4F4);
  ::SelectObject(dc, static_cast<HFONT>(g_theme.m_fontNormal));
  TEXTMETRICA normal = {};
  ::GetTextMetricsA(dc, &normal);
  CString notes = g_UpdateInfo.m_strContent;
  std::vector<CString> lines;
  Split(notes, lines, ";");
  // The release notes are split on ';' and drawn one per row, 1.5 normal-font heights apart,
  // starting half a row below the version line.
  int ly = cy / 5 + medium.tmHeight + normal.tmHeight / 2;
  for (const CString& text : lines) {
    ::TextOutA(dc, cx / 5, ly, text.GetString(), text.GetLength());
    ly += normal.tmHeight * 3 / 2;
  }
  if (oldFont) ::SelectObject(dc, oldFont);
  if (m_pLogoImage && !m_pLogoImage->IsNull())
    m_pLogoImage->Draw(pDC, cx - 10 - m_pLogoImage->GetWidth(), cy - 10 - m_pLogoImage->GetHeight());
}

// Every point of the dialog counts as caption, so a drag anywhere moves it; the buttons and the
// bar are child windows with their own hit tests.
LRESULT CUpdateDlg::OnNcHitTest(CPoint) { return HTCAPTION; }

void CUpdateDlg::StartDownload() {
  // One download at a time: a second start while a thread runs does nothing.
  if (m_hThread) return;
  auto job = std::make_shared<DownloadJob>();
  job->url = g_UpdateInfo.m_strUrl.GetString();
  job->host = m_strHost;
  job->target = g_UpdateInfo.m_strTarget.GetString();
  job->dlg = m_hWnd;
  auto* held = new std::shared_ptr<DownloadJob>(job);
  m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CUpdateDlg::DownloadThread, held, 0, nullptr));
  // A thread that cannot start is reported as a failed download, through the same message the
  // thread would post.
  if (!m_hThread) {
    delete held;
    PostMessage(kDownloadProgress, 2, 0);
    return;
  }
  // Kept only for a started thread; StopDownload needs it to set the stop flag.
  m_download = job;
}

// The download is told to stop, which cuts its request wherever it waits, and the thread
// is given kStopWaitMs to end: closing never hangs on the server.
void CUpdateDlg::StopDownload() {
  if (!m_hThread) return;
  m_download->stop = true;
  ::WaitForSingleObject(m_hThread, kStopWaitMs);
  ::CloseHandle(m_hThread);
  // The handle is closed whether or not the thread ended in time; the thread keeps its own
  // reference to the job.
  m_hThread = nullptr;
  m_download.reset();
}

unsigned __stdcall CUpdateDlg::DownloadThread(void* param) {
  const std::unique_ptr<std::shared_ptr<DownloadJob>> held(static_cast<std::shared_ptr<DownloadJob>*>(param));
  DownloadJob& job = **held;
  const HWND dlg = job.dlg;
  const bool ok = DownloadInstaller(job.url, job.host, job.target, job.stop,
                                    [dlg](int percent) { ::PostMessageA(dlg, kDownloadProgress, 1, percent); });
  ::PostMessageA(dlg, kDownloadProgress, 2, ok ? 1 : 0);
  return 0;
}

// Ends the process from inside the modal loop, so InitInstance's sequence never resumes after an
// install.
void CUpdateDlg::EndProcess() { std::exit(0); }

LRESULT CUpdateDlg::OnBtnClick(WPARAM wParam, LPARAM) {
  if (wParam == IDC_UPDATE_LATER) {
    OnCancel();
    return 0;
  }
  if (wParam != IDC_UPDATE_UPDATE) return 0;
  CString text;
  m_btnUpdate.GetWindowText(text);
  // The button's label is the dialog's state: this label starts the download and the install label
  // runs the installer; while the downloading label shows, clicks do nothing.
  if (text == "立即更新") {
    StartDownload();
    m_progress.ShowWindow(SW_SHOW);
    m_btnUpdate.SetWindowText("正在下载");
  } else if (text == "立即安装") {
    // Started as the installer itself, with "update" alone as its command line.
    char commandLine[] = "update";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (::CreateProcessA(g_UpdateInfo.m_strTarget.GetString(), commandLine, nullptr, nullptr, FALSE,
                         CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process)) {
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
    // The dialog closes and the client exits whether or not the installer started.
    OnOK();
    EndProcess();
  }
  return 0;
}

LRESULT CUpdateDlg::OnDownloadProgress(WPARAM wParam, LPARAM lParam) {
  if (wParam == 1) {
    m_progress.SetPos(static_cast<int>(lParam));
  } else if (wParam == 2) {
    StopDownload();  // it has ended; take its handle back
    // lParam 1 means the installer was written; any other value takes the failure path.
    if (lParam == 1) {
      m_btnUpdate.SetWindowText("立即安装");
    } else {
      CWnd* main = AfxGetMainWnd();
      CLoginResultDlg box(CLoginResultDlg::MODE_NOTICE, main ? main : this);
      box.SetText("下载失败,请稍后重试");
      box.DoModal();
      // After the failure notice, the update dialog closes and start-up goes on to the login.
      OnOK();
    }
  }
  return 0;
}

void CUpdateDlg::OnDestroy() {
  // A download that is still running is stopped before the window goes, since its progress
  // messages are posted to this HWND.
  StopDownload();
  g_UpdateInfo.m_hDlgWnd = nullptr;
  Default();
}
