// The return-rate curve pane of the finance sub-pages: a titled plot frame,
// in mode 1 a percent axis around 1.0, and a strip of period tabs.
#pragma once
#include <vector>

#include "CurveAxis.h"
#include "skin/SkinDialog.h"
#include "skin/SkinTabCtrl.h"

class CLineDlg : public CSkinDialog {
  DECLARE_DYNAMIC(CLineDlg)

 public:
  // Takes its 29 sample points from the shared sample source.
  CLineDlg(int mode, CWnd* parent = nullptr);
  // Creates the pane as a child window of `parent`.
  BOOL CreatePane(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;
  void CalcBounds();

  int m_nMode;
  CString m_strTitle;
  CSkinTabCtrl m_tabs;
  std::vector<admin::CurvePoint> m_points;
  admin::CurveBounds m_bounds;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
