/*
 * Enumerates directory matches with a one-entry lookahead: FindFile prefetches the first match
 * into m_next, and each FindNextFile moves it into m_current before prefetching the next, so
 * FindNextFile must run before the first match can be read.
 */
#include "mfc/filefind.h"

#include <algorithm>
#include <cstring>

BOOL CFileFind::FindFile(const char* pattern) {
  Close();
  const CString path(pattern ? pattern : "*.*");
  // With no separator both searches give -1, so "*.txt" leaves m_root empty.
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  m_root = path.Left(slash + 1);
  m_find = ::FindFirstFileA(path, &m_next);
  m_hasNext = m_find != INVALID_HANDLE_VALUE;
  return m_hasNext;
}

BOOL CFileFind::FindNextFile() {
  if (!m_hasNext) return FALSE;
  m_current = m_next;
  m_hasNext = ::FindNextFileA(m_find, &m_next) != 0;
  return m_hasNext;
}

void CFileFind::Close() {
  if (m_find != INVALID_HANDLE_VALUE) ::FindClose(m_find);
  m_find = INVALID_HANDLE_VALUE;
  m_hasNext = false;
}

BOOL CFileFind::IsDots() const {
  return IsDirectory() && (std::strcmp(m_current.cFileName, ".") == 0 || std::strcmp(m_current.cFileName, "..") == 0);
}
