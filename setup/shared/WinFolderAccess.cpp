#include "setup/shared/WinFolderAccess.h"

#include <windows.h>
#include <winternl.h>

#include <vector>

#include "setup/logic/FinalPathText.h"
#include "setup/logic/InstallPaths.h"

namespace zqsetup {
namespace {

FolderAccess::Entry EntryOf(const WIN32_FIND_DATAA& found) {
  FolderAccess::Entry entry;
  entry.name = found.cFileName;
  entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // By its tag: a cloud file's placeholder is a reparse point too, and an
  // ordinary file. (Wine's links carry no tag; OwnFiles tells them by where they lead.)
  entry.link = IsLinkReparse(found.dwFileAttributes, found.dwReserved0);
  entry.reparse = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return entry;
}

// A folder opens only with backup semantics.
HANDLE OpenToLook(const std::string& path) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShare, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr);
}

// The name of the file's object at full length. Wine's GetFinalPathNameByHandle
// reads it into a buffer of MAX_PATH characters and fails (error 234) on any
// final path longer than about 268 characters; the object's name is that same
// "\??\C:\..." (or "\??\unix\...") path. On Windows it is a device name,
// which FinalPathFromText refuses.
std::string ObjectNameOf(HANDLE file) {
  std::vector<char> buffer(sizeof(OBJECT_NAME_INFORMATION) + 32768 * sizeof(WCHAR));
  ULONG length = 0;
  if (!NT_SUCCESS(::NtQueryObject(file, ObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                                  &length)))
    return std::string();
  const UNICODE_STRING& name = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(buffer.data())->Name;
  const int chars = name.Length / sizeof(WCHAR);
  if (!name.Buffer || chars == 0) return std::string();
  const int bytes = ::WideCharToMultiByte(CP_ACP, 0, name.Buffer, chars, nullptr, 0, nullptr, nullptr);
  std::string text(bytes, '\0');
  if (bytes == 0 || !::WideCharToMultiByte(CP_ACP, 0, name.Buffer, chars, &text[0], bytes, nullptr, nullptr))
    return std::string();
  return text;
}

}  // namespace

bool WinFolderAccess::Lookup(const std::string& path, Entry* entry) const {
  // A search pattern would match another name.
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(path.c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    ::FindClose(find);
    *entry = EntryOf(found);
    return true;
  }
  // A search matches the stored name alone, and Wine stores a name too long
  // for its file system cut short, yet opens it by the long name: there all
  // the same, told from what it leads to rather than a tag.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  const std::size_t slash = LastSeparator(path, '\\');
  entry->name = slash == std::string::npos ? path : path.substr(slash + 1);
  entry->folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry->link = false;
  entry->reparse = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return true;
}

std::string WinFolderAccess::FinalPathOf(const std::string& path) const {
  if (path.empty()) return std::string();
  HANDLE file = OpenToLook(path);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  constexpr DWORD kForm = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  // "\\?\" and a path of up to MAX_PATH fit at once (a staging copy's path may
  // reach MAX_PATH); past that, the size it asks for and one more.
  std::vector<char> buffer(MAX_PATH + 8);
  DWORD n = ::GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()), kForm);
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = ::GetFinalPathNameByHandleA(file, buffer.data(), static_cast<DWORD>(buffer.size()), kForm);
  }
  const std::string text = n > 0 && n < buffer.size() ? std::string(buffer.data(), n) : ObjectNameOf(file);
  ::CloseHandle(file);
  return FinalPathFromText(text);
}

bool WinFolderAccess::LinksCarryTags(const std::string& path) const {
  HANDLE file = OpenToLook(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD flags = 0;
  const bool read = ::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  ::CloseHandle(file);
  // Wine's volumes say they keep none (flags 0xA). On Windows a volume without
  // them (FAT) holds no links at all, but that cannot be told from Wine's.
  return read && (flags & FILE_SUPPORTS_REPARSE_POINTS);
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

bool WinFolderAccess::ReadFile(const std::string& path, std::size_t maxBytes, std::string* bytes) const {
  bytes->clear();
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  bool read = ::GetFileSizeEx(file, &size) && size.QuadPart <= static_cast<LONGLONG>(maxBytes);
  if (read && size.QuadPart > 0) {
    bytes->resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    read = ::ReadFile(file, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &got, nullptr) && got == bytes->size();
  }
  ::CloseHandle(file);
  if (!read) bytes->clear();
  return read;
}

Creation WinFolderAccess::CreateNewFile(const std::string& path, const FileContent& content) {
  const DWORD attributes = content.attributes ? content.attributes : FILE_ATTRIBUTE_NORMAL;
  // CREATE_NEW fails on anything at the name, a dangling link too (error 80
  // under Wine, where no look finds one).
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::kTaken : Creation::kFailed;
  }
  bool ok = !content.fill || content.fill([file](const char* data, std::size_t size) {
    DWORD written = 0;
    return ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  });
  if (ok && (content.times[0] || content.times[1] || content.times[2])) {
    FILETIME times[3];
    for (int i = 0; i < 3; ++i) {
      times[i].dwLowDateTime = static_cast<DWORD>(content.times[i]);
      times[i].dwHighDateTime = static_cast<DWORD>(content.times[i] >> 32);
    }
    ::SetFileTime(file, &times[0], &times[1], &times[2]);
  }
  if (content.flush) ok = ::FlushFileBuffers(file) && ok;
  ok = ::CloseHandle(file) && ok;
  if (!ok) {
    // Made a moment ago by this call, exclusively: its own file.
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
  }
  return ok ? Creation::kMade : Creation::kFailed;
}

bool WinFolderAccess::MakeFolder(const std::string& path) { return ::CreateDirectoryA(path.c_str(), nullptr) != 0; }

MoveResult WinFolderAccess::Rename(const std::string& from, const std::string& to, bool replace) {
  const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  if (::MoveFileExA(from.c_str(), to.c_str(), flags)) return MoveResult::kMoved;
  switch (::GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return MoveResult::kTaken;
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
      return MoveResult::kInUse;
    default:
      return MoveResult::kFailed;
  }
}

bool WinFolderAccess::SetAttributes(const std::string& path, std::uint32_t attributes) {
  return ::SetFileAttributesA(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != 0;
}

bool WinFolderAccess::RemoveFile(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return true;
  if (!(a & FILE_ATTRIBUTE_READONLY))
    return ::DeleteFileA(path.c_str()) || ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  // Read-only belongs to the file, not to the name: a hard link's other names
  // have it too. It is cleared for the delete and set again through the same
  // handle before that goes, so those names keep it; this one goes at the
  // close. (Wine 8 has no FileDispositionInfoEx to delete past it: error 87.)
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = ::CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShare, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
  FILE_BASIC_INFO basic = {};  // times 0: left as they are
  basic.FileAttributes = (a & ~FILE_ATTRIBUTE_READONLY) ? (a & ~FILE_ATTRIBUTE_READONLY) : FILE_ATTRIBUTE_NORMAL;
  bool deleted = false;
  if (::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    deleted = ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    basic.FileAttributes = a;
    ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
  }
  ::CloseHandle(file);
  return deleted || ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void WinFolderAccess::RemoveEmptyFolder(const std::string& path) { ::RemoveDirectoryA(path.c_str()); }

void WinFolderAccess::Wait(unsigned milliseconds) { ::Sleep(milliseconds); }

}  // namespace zqsetup
