// Rows of the grouped list: groups in key order, each followed by its
// members while it is expanded.
#pragma once
#include <map>
#include <string>
#include <vector>

struct SortListRow {
  int nKey = 0;             // item data of the list item
  bool bExpanded = false;   // a group shows its members
  std::vector<std::string> cells;
};

struct SortListGroup {
  SortListRow row;
  std::vector<SortListRow> children;
};

class SortListModel {
 public:
  // Stores a group under its row's key, replacing an earlier one.
  void AddGroup(const SortListGroup& group);
  bool IsGroup(int key) const { return m_groups.count(key) != 0; }
  // Flips a group's expanded flag; FALSE when the key is not a group.
  bool Toggle(int key);
  bool IsExpanded(int key) const;
  // The rows as the list shows them.
  std::vector<const SortListRow*> VisibleRows() const;
  void Clear();

 private:
  std::map<int, SortListRow> m_groups;
  std::map<int, std::vector<SortListRow>> m_children;
};
