// The password form: three rows (old, new, again) of a picture, a label and a
// password edit, and 保存. The typed passwords are read by no code.
#pragma once
#include <array>

#include "PageLayout.h"
#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"

class CModifyPwdDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CModifyPwdDlg)

 public:
  explicit CModifyPwdDlg(CWnd* parent = nullptr);
  ~CModifyPwdDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void DrawBackground(CDC* pDC, int cx, int cy) override;

  CStatic m_labels[3];
  CSkinEdit m_edits[3];  // 1037, 1029, 1032
  CSkinButton m_btnSave;
  std::array<SkinImage*, 3> m_rowImages{};
  const int m_nRowGap = 40;
  admin::PasswordRows m_rows;

 protected:
  void ReleaseImages();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
