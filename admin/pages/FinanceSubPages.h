// The finance page's three sub-pages: the super account's finances, a
// group's summary and one user's account. Each holds two curve panes (return
// rate and total assets) and a sample list.
#pragma once
#include "LineDlg.h"
#include "skin/SkinButton.h"
#include "skin/SkinDateTimeCtrl.h"
#include "skin/SkinEdit.h"
#include "skin/SkinImage.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinTabCtrl.h"

// The super-account sub-page: the summary panel at the top left with the two curves under it, and
// the record tabs, export button and list to the right.
class CSuperAccountDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CSuperAccountDlg)

 public:
  explicit CSuperAccountDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Paints the finance summary under the child controls.
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  CSkinListCtrl m_list;
  CSkinTabCtrl m_tabs;
  CSkinButton m_btnExport;
  // Each pane's constructor takes its mode, and the mode fixes the pane's title and sample points.
  CLineDlg m_returnRate, m_totalAssets;
  const int m_nSummaryHeight, m_nLeftWidth;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// The group sub-page: the tabs, search box and list on the left, and the curve column on the right
// edge.
class CGroupManagerDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CGroupManagerDlg)

 public:
  explicit CGroupManagerDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CSkinTabCtrl m_tabs;
  CSkinListCtrl m_list;
  CSkinEdit m_search;
  CLineDlg m_totalAssets, m_returnRate;
  const int m_nRightWidth;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// The user-account sub-page: the same summary and curves as the super-account page, plus date
// pickers, a query button and a connector image drawn between the pickers.
class CUserAccountDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CUserAccountDlg)

 public:
  explicit CUserAccountDlg(CWnd* parent = nullptr);
  ~CUserAccountDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  CSkinTabCtrl m_groupTabs;
  CSkinEdit m_search;
  CSkinTabCtrl m_recordTabs;
  CSkinButton m_btnExport;
  CSkinDateTimeCtrl m_startDate, m_endDate;
  CSkinButton m_btnQuery;
  CSkinListCtrl m_list;
  CLineDlg m_totalAssets, m_returnRate;
  // Null until the first OnInitDialog. The held reference is released in both OnDestroy and the
  // destructor.
  SkinImage* m_pConnector = nullptr;
  const int m_nSummaryHeight, m_nRowHeight, m_nLeftWidth;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
