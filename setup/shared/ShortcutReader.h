// Reads a shell link's target through one IShellLinkA object.
#pragma once
#include <windows.h>
#include <shobjidl.h>

#include "mfc/mfc.h"

class ShortcutReader {
 public:
  // COM must be initialised on the thread; the link object is made here.
  ShortcutReader();
  ~ShortcutReader() { Release(); }
  ShortcutReader(const ShortcutReader&) = delete;
  ShortcutReader& operator=(const ShortcutReader&) = delete;

  // Loads and resolves (no user interface) the link file at `path`.
  BOOL Load(const CString& path);
  // The loaded link's target; empty when the last load failed.
  CString GetPath();
  // The loaded link's working folder; empty when the last load failed.
  CString GetWorkingDirectory();
  void Release();

 private:
  BOOL m_bOk = FALSE;
  IShellLinkA* m_pLink = nullptr;
  CString m_strPath;
};
