/*
 * Keeps group rows and their member rows in two maps keyed by the group's key, and rebuilds the
 * flat list of shown rows on each VisibleRows call.
 */
#include "skin/SortListRows.h"

void SortListModel::AddGroup(const SortListGroup& group) {
  // Both maps are overwritten, so a re-added group takes its expanded flag from the new row.
  m_groups[group.row.nKey] = group.row;
  m_children[group.row.nKey] = group.children;
}

bool SortListModel::Toggle(int key) {
  auto it = m_groups.find(key);
  if (it == m_groups.end()) return false;
  it->second.bExpanded = !it->second.bExpanded;
  return true;
}

bool SortListModel::IsExpanded(int key) const {
  auto it = m_groups.find(key);
  return it != m_groups.end() && it->second.bExpanded;
}

std::vector<const SortListRow*> SortListModel::VisibleRows() const {
  std::vector<const SortListRow*> rows;
  for (const auto& [key, group] : m_groups) {
    // The returned pointers point into the model, so they must not be used after Clear or after
    // AddGroup replaces that group.
    rows.push_back(&group);
    if (!group.bExpanded) continue;
    auto members = m_children.find(key);
    if (members == m_children.end()) continue;
    for (const SortListRow& member : members->second) rows.push_back(&member);
  }
  return rows;
}

void SortListModel::Clear() {
  m_groups.clear();
  m_children.clear();
}
