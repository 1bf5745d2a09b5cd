#include "setup/installer/FinishingSteps.h"

#include <shlguid.h>
#include <shlobj.h>

#include <cstdio>
#include <utility>

#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"
#include "setup/shared/RecordFile.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/UninstallEntry.h"
#include "setup/shared/WinFolderAccess.h"

using namespace zqsetup;

InstallLinks::~InstallLinks() {
  for (IShellLinkA*& link : m_links) {
    if (link) link->Release();
    link = nullptr;
  }
}

void InstallLinks::CreateShortcuts(const std::string& installDir) {
  const std::string folder = TrimTrailingBackslashes(installDir);
  const char* const targets[2] = {kClientExe, kUninstallerExe};
  const char* const descriptions[2] = {"运行%s", "卸载%s"};
  for (int i = 0; i < 2; ++i) {
    if (m_links[i]) m_links[i]->Release();
    m_links[i] = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&m_links[i])))) {
      m_links[i] = nullptr;
      continue;
    }
    char description[128];
    std::snprintf(description, sizeof description, descriptions[i], kDisplayName);
    m_links[i]->SetWorkingDirectory(folder.c_str());
    m_links[i]->SetPath(JoinInstallPath(folder, targets[i]).c_str());
    m_links[i]->SetDescription(description);
  }
}

namespace {

// The link as the bytes of its file: written through the setup's one place
// for files, never saved by the link object onto a name that may lead elsewhere.
bool LinkFileBytes(IShellLinkA* link, std::string* bytes) {
  IPersistStream* persist = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)))) return false;
  IStream* stream = nullptr;
  bool ok = SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)) && SUCCEEDED(persist->Save(stream, TRUE));
  persist->Release();
  HGLOBAL memory = nullptr;
  STATSTG stat = {};
  ok = ok && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(::GetHGlobalFromStream(stream, &memory));
  if (ok) {
    const char* data = static_cast<const char*>(::GlobalLock(memory));
    ok = data != nullptr;
    if (ok) bytes->assign(data, static_cast<std::size_t>(stat.cbSize.QuadPart));
    ::GlobalUnlock(memory);
  }
  if (stream) stream->Release();
  return ok;
}

// Where a link file goes: the shell folder, and the name below it.
struct LinkPlace {
  std::string folder, name;
};
LinkPlace LinkPlaceOf(int csidl, const std::string& fileName, bool inProductFolder) {
  return {ShellFolderPath(csidl), inProductFolder ? std::string(kProductFolder) + "\\" + fileName : fileName};
}

}  // namespace

BOOL InstallLinks::SaveShortcut(int csidl, int link, const std::string& fileName, BOOL inProductFolder) {
  if (link < 0 || link > 1 || !m_links[link]) return FALSE;
  const LinkPlace place = LinkPlaceOf(csidl, fileName, inProductFolder);
  if (place.folder.empty()) return FALSE;
  std::string bytes;
  if (!LinkFileBytes(m_links[link], &bytes)) return FALSE;
  // A vivevir that leads elsewhere (a folder link to the user's) gets nothing;
  // a link file's name that leads elsewhere is replaced itself.
  WinFolderAccess fs;
  OwnFiles files(fs, place.folder);
  return (!inProductFolder || files.MakeFolders(kProductFolder, nullptr)) &&
         files.Replace(place.name, FileContent::Of(std::move(bytes)));
}

FinishedInstall RunFinishingSteps(const std::string& installDir, const std::vector<std::string>& payloadNames) {
  std::vector<std::string> earlier;
  ReadRecordFile(installDir, &earlier);
  WriteRecordFile(installDir, MergeNames(payloadNames, earlier));
  InstallLinks links;
  links.CreateShortcuts(installDir);
  const std::string clientLink = std::string(kDisplayName) + ".lnk";
  const BOOL programsClient = links.SaveShortcut(CSIDL_PROGRAMS, 0, clientLink, TRUE);
  const BOOL programsUninstaller = links.SaveShortcut(CSIDL_PROGRAMS, 1, kUninstallLink, TRUE);
  const BOOL desktopClient = links.SaveShortcut(CSIDL_DESKTOPDIRECTORY, 0, clientLink, FALSE);
  WriteUninstallEntry(installDir);
  FinishedInstall finished;
  // As saved: a link file put in place is the suite's, also where no final path
  // could tell it from a link afterwards.
  finished.links = programsClient && programsUninstaller && desktopClient;
  std::vector<std::string> recorded;
  finished.entry = ReadUninstallValue("UninstallString") == UninstallCommand(installDir) &&
                   ReadUninstallValue("DisplayName") == kDisplayName && ReadRecordFile(installDir, &recorded);
  return finished;
}
