#include "setup/shared/WinFolderAccess.h"

#include <windows.h>

#include <vector>

namespace zqsetup {
namespace {

FolderAccess::Entry EntryOf(const WIN32_FIND_DATAA& found) {
  FolderAccess::Entry entry;
  entry.name = found.cFileName;
  entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return entry;
}

}  // namespace

bool WinFolderAccess::Lookup(const std::string& path, Entry* entry) const {
  // A search pattern would match another name.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  ::FindClose(find);
  *entry = EntryOf(found);
  return true;
}

std::string WinFolderAccess::FinalPathOf(const std::string& path) const {
  if (path.empty()) return std::string();
  // A folder opens only with backup semantics.
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShare, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  constexpr DWORD kForm = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  std::vector<char> buffer(MAX_PATH);
  DWORD n = ::GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()), kForm);
  if (n >= buffer.size()) {  // the size it needs, with the NUL
    buffer.resize(n);
    n = ::GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()), kForm);
  }
  ::CloseHandle(file);
  if (n == 0 || n >= buffer.size()) return std::string();
  // "\\?\C:\..." and "\\?\UNC\server\share\...".
  const std::string text(buffer.data(), n);
  if (text.compare(0, 8, "\\\\?\\UNC\\") == 0) return "\\\\" + text.substr(8);
  if (text.compare(0, 4, "\\\\?\\") == 0) return text.substr(4);
  return text;
}

std::vector<FolderAccess::Entry> WinFolderAccess::List(const std::string& folder) const {
  std::vector<Entry> entries;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") entries.push_back(EntryOf(found));
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  return entries;
}

bool WinFolderAccess::RemoveFile(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return true;
  if (a & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesA(path.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
  if (::DeleteFileA(path.c_str())) return true;
  if (a & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesA(path.c_str(), a);
  return ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void WinFolderAccess::RemoveEmptyFolder(const std::string& path) { ::RemoveDirectoryA(path.c_str()); }

}  // namespace zqsetup
