#include "setup/shared/ShellFolders.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "setup/shared/AnsiText.h"

namespace zqsetup {
namespace {

// The paths of every known folder the shell's folder manager lists (those
// with a path, whether or not the folder exists yet).
void AddKnownFolders(std::vector<std::string>* folders) {
  // The extraction thread has no COM of its own.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IKnownFolderManager* manager = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_IKnownFolderManager,
                                   reinterpret_cast<void**>(&manager)))) {
    KNOWNFOLDERID* ids = nullptr;
    UINT count = 0;
    if (SUCCEEDED(manager->GetFolderIds(&ids, &count))) {
      for (UINT i = 0; i < count; ++i) {
        wchar_t* path = nullptr;
        if (SUCCEEDED(::SHGetKnownFolderPath(ids[i], KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) {
          const std::string narrow = WideToAnsi(path);
          if (!narrow.empty()) folders->push_back(narrow);
        }
        ::CoTaskMemFree(path);
      }
      ::CoTaskMemFree(ids);
    }
    manager->Release();
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
}

}  // namespace

std::string ShellFolderPath(int csidl) {
  char path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
  return path;
}

ProtectedFolderList ProtectedFolders() {
  ProtectedFolderList list;
  // Every CSIDL value: the ones without a path are skipped.
  for (int csidl = 0; csidl < 0x80; ++csidl) {
    std::string path = ShellFolderPath(csidl);
    if (!path.empty()) list.folders.push_back(path);
  }
  AddKnownFolders(&list.folders);
  char temp[MAX_PATH] = {};
  const DWORD n = ::GetTempPathA(sizeof temp, temp);
  if (n > 0 && n < sizeof temp) list.folders.push_back(temp);
  for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86}) {
    std::string path = ShellFolderPath(csidl);
    if (!path.empty()) list.trees.push_back(path);
  }
  return list;
}

}  // namespace zqsetup
