#pragma once
// The settings dialog: title band, close button, three tabs on the left that switch the
// embedded pages, and "切换账号", which restarts the client.
#include <cstdint>
#include <vector>

#include "AboutSoftDlg.h"
#include "BasicSetDlg.h"
#include "KeySetDlg.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

class CSetBaseDlg : public CSkinDialog {
 public:
  explicit CSetBaseDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void ShowSubPage(std::uint16_t index);

  int m_nWidth = 0, m_nHeight = 0;
  CSkinButton m_btnClose;
  CTabButton m_tabBasic;
  CTabButton m_tabKey;
  CTabButton m_tabAbout;
  CSkinButton m_btnSwitch;
  int m_nStripWidth = 0;
  int m_nTitleHeight;
  CBasicSetDlg m_dlgBasicSet;
  CKeySetDlg m_dlgKeySet;
  CAboutSoftDlg m_dlgAboutSoft;
  std::vector<CDlgControlItem*> m_vecPages;
  std::uint16_t m_nCurPage = 0xFFFF;

 protected:
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg LRESULT OnBtnClick(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout();
  // Starts the running executable again by its full path.
  static void StartNewCopy();
};
