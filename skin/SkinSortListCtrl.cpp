/*
 * Shows the rows of a SortListModel in the skinned list. Each row's key is stored as its item
 * data, and the column-0 toggle image shows whether a group is expanded. A toggle click that
 * changes the model rebuilds every row.
 */
#include "skin/SkinSortListCtrl.h"

IMPLEMENT_DYNAMIC(CSkinSortListCtrl, CSkinListCtrl)

BEGIN_MESSAGE_MAP(CSkinSortListCtrl, CSkinListCtrl)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int& CSkinSortListCtrl::LastHoverRow() {
  static int last = -1;
  return last;
}

int CSkinSortListCtrl::InsertRow(int nItem, const SortListRow& row) {
  if (row.cells.empty()) return -1;
  const int index = CSkinListCtrl::InsertRow(nItem, row.cells[0].c_str());
  if (index < 0) return index;
  for (size_t i = 1; i < row.cells.size(); ++i) SetItemText(index, static_cast<int>(i), row.cells[i].c_str());
  // The key passes through unsigned, so a negative key comes back unchanged when GetItemData is
  // cast to int.
  SetItemData(index, static_cast<DWORD_PTR>(static_cast<unsigned>(row.nKey)));
  return index;
}

void CSkinSortListCtrl::RebuildRows() {
  SetRedraw(FALSE);
  DeleteAllItems();
  int next = 0;
  for (const SortListRow* row : m_model.VisibleRows())
    if (InsertRow(next, *row) >= 0) ++next;
  SetRedraw(TRUE);
  Invalidate();
}

SkinImage* CSkinSortListCtrl::ToggleImage(int item) {
  const int key = static_cast<int>(GetItemData(item));
  if (!m_model.IsGroup(key)) return nullptr;
  return m_model.IsExpanded(key) ? m_pImgCheck : m_pImgUncheck;
}

void CSkinSortListCtrl::OnToggleClick(int item) {
  if (m_model.Toggle(static_cast<int>(GetItemData(item)))) RebuildRows();
}
