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
#include "app/UpdateLogic.h"
#include "mfc/inet.h"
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

constexpr DWORD kConnectTimeout = 5000;
// Wine waits for the TCP close, not the TLS close: without it a server that keeps the
// socket open would stall the read for minutes.
constexpr DWORD kReceiveTimeout = 10000;
constexpr std::size_t kMaxReplyBody = 64 * 1024;

// Set to stop a running download; the thread checks it between blocks.
std::atomic<bool> g_cancelDownload{false};

bool StatusIsOk(HINTERNET request) {
  DWORD status = 0, size = sizeof status;
  return ::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
         status == 200;
}

// The announced length, read as text so that it is not cut to 32 bits; false when absent.
bool ContentLength(HINTERNET request, std::uint64_t* length) {
  char text[32] = {};
  DWORD size = sizeof text - 1;
  if (!::HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr) || size == 0) return false;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0') return false;
  *length = n;
  return true;
}

std::string Folder() {
  char dir[MAX_PATH + 1] = {};
  const DWORD n = ::GetCurrentDirectoryA(MAX_PATH, dir);
  return n > 0 && n < MAX_PATH ? std::string(dir, n) : std::string();
}

// Runs on the download thread: fetches g_UpdateInfo.m_strUrl into a temporary file and
// gives it the installer's name only when every announced byte arrived.
bool Download(HWND dlg) {
  HINTERNET session = ::InternetOpenA("MyDownload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return false;
  DWORD timeout = kConnectTimeout;
  ::InternetSetOptionA(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  timeout = kReceiveTimeout;
  ::InternetSetOptionA(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
  // No automatic redirect: a redirect could lead off the configured host or off https.
  HINTERNET url = ::InternetOpenUrlA(session, g_UpdateInfo.m_strUrl.GetString(), nullptr, 0,
                                     INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_TRANSFER_ASCII |
                                         INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD,
                                     1);
  bool ok = false;
  std::uint64_t length = 0;
  const std::string target = g_UpdateInfo.m_strTarget.GetString();
  const std::string partial = target + ".part";
  if (url && StatusIsOk(url) && ContentLength(url, &length) && length > 0 && length <= kMaxDownload) {
    HANDLE file = ::CreateFileA(partial.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      std::vector<char> block(10240);
      std::uint64_t total = 0;
      int shown = -1;
      bool failed = false;
      while (!g_cancelDownload) {
        DWORD got = 0;
        if (!::InternetReadFile(url, block.data(), static_cast<DWORD>(block.size()), &got)) {
          failed = true;
          break;
        }
        if (got == 0) break;
        DWORD written = 0;
        if (total + got > length || !::WriteFile(file, block.data(), got, &written, nullptr) || written != got) {
          failed = true;
          break;
        }
        total += got;
        const int percent = DownloadPercent(total, length);
        if (percent != shown) {
          shown = percent;
          ::PostMessageA(dlg, CUpdateDlg::kDownloadProgress, 1, percent);
        }
      }
      ::CloseHandle(file);
      ok = !failed && !g_cancelDownload && total == length;
      if (ok) ok = ::MoveFileExA(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
      if (!ok) ::DeleteFileA(partial.c_str());
    }
  }
  if (url) ::InternetCloseHandle(url);
  ::InternetCloseHandle(session);
  return ok;
}

}  // namespace

CUpdateDlg::CUpdateDlg(CWnd* pParent)
    : CSkinDialog(IDD_UPDATE, pParent), m_nWidth(0), m_nHeight(0), m_pLeftImage(nullptr), m_pLogoImage(nullptr),
      m_szVersion() {
  const std::string version = FileVersionText(ModulePath().c_str());
  std::snprintf(m_szVersion, sizeof m_szVersion, "%s", version.c_str());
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
  if (!IsAllowedUpdateUrl(url, m_strHost)) return 0;
  DWORD service = 0;
  CString server, object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(url, service, server, object, port) || service != AFX_INET_SERVICE_HTTPS) return 0;
  CInternetSession session(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG);
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeout);
  session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeout);
  std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(server.GetString(), port));
  if (!connection) return 0;
  std::unique_ptr<CHttpFile> request(connection->OpenRequest(
      "GET", object.GetString(), nullptr, 1, nullptr, nullptr,
      INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT));
  if (!request) return 0;
  // Certificate errors are not ignored: an untrusted or misnamed certificate fails the send.
  if (!request->SendRequest("Content-Type: application/x-www-form-urlencoded\r\n")) return 0;
  DWORD status = 0;
  if (!request->QueryInfoStatusCode(status) || status != 200) return 0;
  request->SetReadBufferSize(1024);
  CString line;
  std::size_t total = 0;
  while (request->ReadString(line)) {
    total += line.GetLength();
    if (total > kMaxReplyBody) return 0;
    out += line;
  }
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

  const int bw = m_nWidth / 6, bh = m_nHeight / 10, y = m_nHeight - bh - 10;
  const int x = (m_nWidth - 2 * bw - bh) / 2;
  m_btnUpdate.MoveWindow(x, y, bw, bh);
  m_btnLater.MoveWindow(x + bw + bh, y, bw, bh);
  m_progress.MoveWindow(bh, y - 2 * bh, m_nWidth - 2 * bh, bh);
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
  int ly = cy / 5 + medium.tmHeight + normal.tmHeight / 2;
  for (const CString& text : lines) {
    ::TextOutA(dc, cx / 5, ly, text.GetString(), text.GetLength());
    ly += normal.tmHeight * 3 / 2;
  }
  if (oldFont) ::SelectObject(dc, oldFont);
  if (m_pLogoImage && !m_pLogoImage->IsNull())
    m_pLogoImage->Draw(pDC, cx - 10 - m_pLogoImage->GetWidth(), cy - 10 - m_pLogoImage->GetHeight());
}

LRESULT CUpdateDlg::OnNcHitTest(CPoint) { return HTCAPTION; }

void CUpdateDlg::StartDownload() {
  if (m_hThread) return;
  if (!IsAllowedUpdateUrl(g_UpdateInfo.m_strUrl.GetString(), m_strHost)) {
    PostMessage(kDownloadProgress, 2, 0);
    return;
  }
  g_cancelDownload = false;
  m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CUpdateDlg::DownloadThread, nullptr, 0, nullptr));
  if (!m_hThread) PostMessage(kDownloadProgress, 2, 0);
}

// The thread ends before the dialog goes: it is told to stop and waited for.
void CUpdateDlg::StopDownload() {
  if (!m_hThread) return;
  g_cancelDownload = true;
  ::WaitForSingleObject(m_hThread, INFINITE);
  ::CloseHandle(m_hThread);
  m_hThread = nullptr;
}

unsigned __stdcall CUpdateDlg::DownloadThread(void*) {
  HWND dlg = g_UpdateInfo.m_hDlgWnd;
  const bool ok = Download(dlg);
  ::PostMessageA(dlg, kDownloadProgress, 2, ok ? 1 : 0);
  return 0;
}

void CUpdateDlg::EndProcess() { std::exit(0); }

LRESULT CUpdateDlg::OnBtnClick(WPARAM wParam, LPARAM) {
  if (wParam == IDC_UPDATE_LATER) {
    OnCancel();
    return 0;
  }
  if (wParam != IDC_UPDATE_UPDATE) return 0;
  CString text;
  m_btnUpdate.GetWindowText(text);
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
    if (lParam == 1) {
      m_btnUpdate.SetWindowText("立即安装");
    } else {
      CWnd* main = AfxGetMainWnd();
      CLoginResultDlg box(CLoginResultDlg::MODE_NOTICE, main ? main : this);
      box.SetText("下载失败,请稍后重试");
      box.DoModal();
      OnOK();
    }
  }
  return 0;
}

void CUpdateDlg::OnDestroy() {
  StopDownload();
  g_UpdateInfo.m_hDlgWnd = nullptr;
  Default();
}
