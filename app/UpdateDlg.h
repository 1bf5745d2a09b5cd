#pragma once
// The update check and dialog: asks the update service over HTTPS whether a newer client
// exists, shows the offer, downloads the installer on a thread of its own and starts it
// with "update". Only https URLs on the configured host are fetched, certificate errors
// stop the request, and nothing is started from a download that did not arrive whole.
// The check holds start-up for kUpdateCheckDeadlineMs at most.
#include <atomic>
#include <memory>
#include <string>

#include "app/UpdateInfo.h"
#include "app/resource.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinImage.h"
#include "skin/SkinProgressCtrl.h"

class CUpdateDlg : public CSkinDialog {
  DECLARE_DYNAMIC(CUpdateDlg)

 public:
  enum { IDD = IDD_UPDATE };
  // UM_DOWNLOAD_PROGRESS: wParam 1 with the percentage, wParam 2 with 1 (whole) or 0 (failed).
  // Both are posted: the dialog waits for the download thread when it closes, and a thread
  // waiting in SendMessage would then wait for ever.
  static constexpr UINT kDownloadProgress = WM_USER + 1010;

  explicit CUpdateDlg(CWnd* pParent = nullptr);
  ~CUpdateDlg() override;

  // Non-zero when an update is offered (g_UpdateInfo then holds it); 0 with no host
  // configured, on any failure, or when the service offers nothing usable.
  int CheckVersion();
  // Appends the body of an https GET on the configured host to `out`; non-zero on success.
  // Gives up, returning 0, when the body is longer than kMaxUpdateReply or has not come
  // whole within kUpdateCheckDeadlineMs.
  int HttpGetText(const char* url, CString& out);
  // Runs a download; `job` is its share of the DownloadJob.
  static unsigned __stdcall DownloadThread(void* job);

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nWidth, m_nHeight;
  SkinImage* m_pLeftImage;
  SkinImage* m_pLogoImage;
  CSkinButton m_btnUpdate;
  CSkinButton m_btnLater;
  CSkinProgressCtrl m_progress;
  CString m_strCheckUrl;
  char m_szVersion[512];

 protected:
  // Ends the client once the installer is started; a seam for tests.
  virtual void EndProcess();

  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg LRESULT OnBtnClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDownloadProgress(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void StartDownload();
  void StopDownload();

  std::string m_strHost;
  HANDLE m_hThread = nullptr;
  struct DownloadJob;
  std::shared_ptr<DownloadJob> m_download;  // while m_hThread runs
};
