/*
 * Wraps one IShellLinkA object. The constructor makes it, Load binds it to a link file through
 * IPersistFile and resolves it, and the getters read from it only while the last load succeeded.
 * Once Release has run, every later load fails.
 */
#include "setup/shared/ShortcutReader.h"

#include <shlguid.h>

#include <string>

ShortcutReader::ShortcutReader() {
  m_bOk = SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void**>(&m_pLink)));
  if (!m_bOk) m_pLink = nullptr;
}

BOOL ShortcutReader::Load(const CString& path) {
  m_bOk = FALSE;
  if (!m_pLink) return FALSE;
  IPersistFile* file = nullptr;
  if (FAILED(m_pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return FALSE;
  // IPersistFile::Load takes a wide name, so the path is converted along with its NUL; a failed
  // conversion leaves an empty name.
  const int n = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  std::wstring wide(n > 0 ? n : 1, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], n);
  m_bOk = SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
          SUCCEEDED(m_pLink->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH));
  file->Release();
  if (m_bOk) m_strPath = path;
  return m_bOk;
}

CString ShortcutReader::GetPath() {
  char target[MAX_PATH] = {};
  if (!m_bOk || FAILED(m_pLink->GetPath(target, sizeof target, nullptr, SLGP_RAWPATH))) return CString();
  return target;
}

CString ShortcutReader::GetWorkingDirectory() {
  char folder[MAX_PATH] = {};
  if (!m_bOk || FAILED(m_pLink->GetWorkingDirectory(folder, sizeof folder))) return CString();
  return folder;
}

void ShortcutReader::Release() {
  if (m_pLink) m_pLink->Release();
  m_pLink = nullptr;
  m_bOk = FALSE;
}
