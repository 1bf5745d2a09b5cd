// The channel-management page: an empty skinned page.
#pragma once
#include "skin/SkinDialog.h"

class CTdManageDlg : public CDlgControlItem {
  DECLARE_DYNAMIC(CTdManageDlg)

 public:
  explicit CTdManageDlg(CWnd* parent = nullptr);
};
