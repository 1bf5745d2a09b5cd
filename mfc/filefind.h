// Directory search (FindFirstFile / FindNextFile).
#pragma once
#include <windows.h>

#include "mfc/values.h"

class CFileFind {
 public:
  CFileFind() = default;
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;
  ~CFileFind() { Close(); }

  // Starts a search for `pattern` (default "*.*"); TRUE when something matched.
  BOOL FindFile(const char* pattern = nullptr);
  // Moves to the next match; FALSE when the current one is the last.
  BOOL FindNextFile();
  void Close();

  CString GetFileName() const { return CString(m_current.cFileName); }
  CString GetFilePath() const { return m_root + m_current.cFileName; }
  BOOL IsDirectory() const { return (m_current.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  BOOL IsDots() const;

 private:
  HANDLE m_find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA m_current{};
  WIN32_FIND_DATAA m_next{};
  bool m_hasNext = false;
  CString m_root;
};
