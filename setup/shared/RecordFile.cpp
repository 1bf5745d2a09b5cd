#include "setup/shared/RecordFile.h"

#include <windows.h>

#include "setup/logic/FolderIdentity.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/shared/WinFolderAccess.h"

namespace zqsetup {

bool ReadRecordFile(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  HANDLE file = ::CreateFileA(JoinInstallPath(folder, kRecordFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text;
  LARGE_INTEGER size = {};
  bool read = ::GetFileSizeEx(file, &size) && size.QuadPart <= static_cast<LONGLONG>(kMaxRecordBytes);
  if (read) {
    text.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    read = text.empty() || (::ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &got, nullptr) &&
                            got == text.size());
  }
  ::CloseHandle(file);
  return read && ParseRecord(text, names);
}

bool WriteRecordFile(const std::string& folder, const std::vector<std::string>& names) {
  const std::string path = JoinInstallPath(folder, kRecordFile);
  const std::string freshName = std::string(kRecordFile) + ".new";
  const std::string fresh = JoinInstallPath(folder, freshName.c_str());
  const std::string text = RecordText(names);
  HANDLE file = ::CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size() && ::FlushFileBuffers(file);
  ok = ::CloseHandle(file) && ok;
  ok = ok && ::MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    WinFolderAccess fs;
    RemoveOwnFile(fs, folder, freshName);
  }
  return ok;
}

}  // namespace zqsetup
