#include "setup/installer/FinishingSteps.h"

#include <shlguid.h>
#include <shlobj.h>

#include <cstdio>

#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/shared/RecordFile.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/UninstallEntry.h"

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

BOOL InstallLinks::SaveShortcut(int csidl, int link, const std::string& fileName, BOOL inProductFolder) {
  if (link < 0 || link > 1 || !m_links[link]) return FALSE;
  const std::string shellFolder = ShellFolderPath(csidl);
  if (shellFolder.empty()) return FALSE;
  std::string path = shellFolder + "\\";
  if (inProductFolder) {
    path += std::string(kProductFolder);
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((path + "\\*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) ::CreateDirectoryA(path.c_str(), nullptr);
    else ::FindClose(find);
    path += "\\";
  }
  path += fileName;
  IPersistFile* file = nullptr;
  if (FAILED(m_links[link]->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return FALSE;
  wchar_t wide[MAX_PATH * 2] = {};
  ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2 - 1);
  const BOOL saved = SUCCEEDED(file->Save(wide, TRUE));
  file->Release();
  return saved;
}

void RunFinishingSteps(const std::string& installDir, const std::vector<std::string>& payloadNames) {
  std::vector<std::string> earlier;
  ReadRecordFile(installDir, &earlier);
  WriteRecordFile(installDir, MergeNames(payloadNames, earlier));
  InstallLinks links;
  links.CreateShortcuts(installDir);
  const std::string clientLink = std::string(kDisplayName) + ".lnk";
  links.SaveShortcut(CSIDL_PROGRAMS, 0, clientLink, TRUE);
  links.SaveShortcut(CSIDL_PROGRAMS, 1, kUninstallLink, TRUE);
  links.SaveShortcut(CSIDL_DESKTOPDIRECTORY, 0, clientLink, FALSE);
  WriteUninstallEntry(installDir);
}

FinishedInstall CheckFinishedInstall(const std::string& installDir) {
  const std::string clientLink = std::string(kDisplayName) + ".lnk";
  const std::string programs = ShellFolderPath(CSIDL_PROGRAMS) + "\\" + kProductFolder + "\\";
  const std::string desktop = ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\";
  FinishedInstall finished;
  finished.links = true;
  for (const std::string& link : {programs + clientLink, programs + kUninstallLink, desktop + clientLink}) {
    const DWORD attributes = ::GetFileAttributesA(link.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) finished.links = false;
  }
  std::vector<std::string> recorded;
  finished.entry = ReadUninstallValue("UninstallString") == UninstallCommand(installDir) &&
                   ReadUninstallValue("DisplayName") == kDisplayName && ReadRecordFile(installDir, &recorded);
  return finished;
}
