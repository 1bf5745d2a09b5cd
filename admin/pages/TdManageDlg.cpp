/*
 * Channel-management page: a dialog on CDlgControlItem built from the IDD_TD_MANAGE template, with
 * no controls or handlers of its own.
 */
#include "TdManageDlg.h"

#include "admin_pages_ids.h"

IMPLEMENT_DYNAMIC(CTdManageDlg, CDlgControlItem)

CTdManageDlg::CTdManageDlg(CWnd* parent) : CDlgControlItem(IDD_TD_MANAGE, parent) {}
