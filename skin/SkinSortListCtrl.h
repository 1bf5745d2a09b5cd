// The skinned list for groups and their members: the list keeps the rows
// and shows a group's members while the group is expanded.
#pragma once
#include "skin/SkinListCtrl.h"
#include "skin/SortListRows.h"

class CSkinSortListCtrl : public CSkinListCtrl {
  DECLARE_DYNAMIC(CSkinSortListCtrl)

 public:
  // Stores a group (replacing one of the same key); no redraw.
  void AddGroup(const SortListGroup& group) { m_model.AddGroup(group); }
  // Deletes every item and inserts the visible rows again.
  void RebuildRows();
  using CSkinListCtrl::InsertRow;
  int InsertRow(int nItem, const SortListRow& row);
  const SortListModel& Model() const { return m_model; }

 protected:
  SkinImage* ToggleImage(int item) override;
  void OnToggleClick(int item) override;
  int& LastHoverRow() override;
  afx_msg BOOL OnEraseBkgnd(CDC*) { return FALSE; }
  DECLARE_MESSAGE_MAP()

  SortListModel m_model;
};
