// Names the installer and the uninstaller write, move or delete that are links
// to the user's files or folders elsewhere (a Unix symbolic link in the prefix:
// Wine shows one to a file as a plain file, and a write, a move or a delete
// through it acts on the file it leads to). Each program acts on the name in
// its own place only: what the link leads to stays as it was, and the window
// says what became of the install. And the suite still goes onto a mapped drive.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "SetupTestSupport.h"
#include "setup/installer/InstallerIds.h"
#include "setup/logic/Uninstall.h"
#include "setup/shared/SetupTexts.h"
#include "setup/shared/ShellFolders.h"
#include "setup/shared/ShortcutReader.h"
#include "setup/shared/UninstallEntry.h"
#include "setup/uninstaller/UninstallerIds.h"

using namespace setuptest;

namespace {

// "安装失败:无法写入文件(错误 0x400),原有文件未改动"
const std::string kWriteRefused =
    "\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC:\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE(\xB4\xED\xCE\xF3 0x400),"
    "\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE\xCE\xB4\xB8\xC4\xB6\xAF";
const std::string kInstallFailed = "\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC";  // 安装失败
// "文件已安装,但无法创建快捷方式"
const std::string kNoShortcuts =
    "\xCE\xC4\xBC\xFE\xD2\xD1\xB0\xB2\xD7\xB0,\xB5\xAB\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xBF\xEC\xBD\xDD\xB7\xBD\xCA\xBD";

std::string DesktopShortcut() {
  return zqsetup::ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + "\\" + zqsetup::kDisplayName + ".lnk";
}
std::string ProgramsFolder() { return zqsetup::ShellFolderPath(CSIDL_PROGRAMS) + "\\vivevir"; }

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

bool LeadsTo(const std::string& link, const std::string& target) {
  const std::string at = FinalPathOf(link);
  return !at.empty() && at == FinalPathOf(target);
}

// The target of a shortcut, or "" when it is none.
std::string ShortcutTarget(const std::string& path) {
  ShortcutReader reader;
  return FileExists(path) && reader.Load(path.c_str()) ? static_cast<const char*>(reader.GetPath()) : "";
}

// The update installer started in `folder`, to its end: the done page, with what it
// says of a problem ("" for none), or the progress page's refusal.
struct InstallEnd {
  bool done = false;
  std::string says;
};
InstallEnd InstallInto(const std::string& folder, const wchar_t* shot) {
  InstallEnd end;
  Program setup;
  HWND frame = StartUpdateInstaller(&setup, folder);
  EXPECT_NE(frame, nullptr) << "no installer window";
  if (!frame) return end;
  HWND page = nullptr;
  const bool ended = WaitFor(
      [&] {
        if ((page = VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER))) return end.done = true;
        page = VisiblePageWith(frame, IDC_PROGRESS);
        return page && TextOf(::GetDlgItem(page, IDC_STATUS)).rfind(kInstallFailed, 0) == 0;
      },
      kPatienceMs);
  EXPECT_TRUE(ended) << "neither done nor refused";
  if (!ended) return end;
  HWND button = ::GetDlgItem(page, end.done ? IDC_BTN_PRIMARY : IDC_CLOSE_BTN);
  // Once what the end set off has been handled: a refusal is not followed by a done page.
  EXPECT_TRUE(SettlePosted(button));
  if (!end.done) {
    EXPECT_EQ(VisiblePageWith(frame, IDC_BTN_SECOND, IDC_EDIT_FOLDER), nullptr) << "done after all";
  }
  end.says = TextOf(::GetDlgItem(page, IDC_STATUS));
  if (shot) {
    EXPECT_TRUE(WaitPainted(frame));
    EXPECT_TRUE(Screenshot(frame, shot));
  }
  ClickControl(button);  // 完成, or close
  EXPECT_TRUE(setup.WaitExit(kPatienceMs));
  return end;
}

// A file of the user's: made with `data`, or a copy of `copyOf` as the first install made it.
struct UsersFile {
  std::string path, data, copyOf;
};
// A name of the programs' that leads to a file or folder of the user's (Windows paths on C:).
struct Link {
  std::string at, to;
  bool stays;  // still the link at the end; otherwise the program's own file replaced it
};
struct Step {
  bool uninstall;                 // else the update installer in the folder
  bool refused;                   // the installer refused before writing anything
  std::string says;               // the done page's problem or the refusal; the uninstaller's note
  std::vector<std::string> left;  // after an uninstall, in the folder
  const wchar_t* shot;
};
struct Case {
  const char* name;
  std::string folder;
  bool installedFirst;  // the links are made into an install, else before the first
  std::vector<UsersFile> files;
  std::vector<Link> links;
  std::vector<Step> steps;
  std::string leadsTo;  // when set, the folder is a link to this one, made first
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A folder whose path is longer than about 268 characters, past what Wine's
// GetFinalPathNameByHandle can name: 200 and 100 characters below C:\deep.
std::string LongFolder(const std::string& tag) {
  return "C:\\deep" + tag + "\\" + std::string(200, 'a') + "\\" + std::string(100, 'b');
}

// Each of these names, when written, moved or deleted through its link, changed or
// took the user's file: the batch file's text went into it and ran from it; the record's
// fresh copy carried it into the folder as the record; a shortcut was saved over it
// or beside it; an update moved it aside, wrote its own file there and deleted it.
std::vector<Case> Cases() {
  const std::string desktop = DesktopShortcut(), programs = ProgramsFolder();
  const std::string clientLink = std::string(zqsetup::kDisplayName) + ".lnk";
  const std::string document = "a document of 32 bytes, my own.\n";
  const Step installed = {false, false, "", {}, nullptr};  // done, with nothing to say
  return {
      {"BatchFileLeadsToAUsersFile", "C:\\ln1", true,
       {{"C:\\userdata\\c11_notes.txt", "notes of the 11th", ""}},
       {{"C:\\ln1\\del.bat", "C:\\userdata\\c11_notes.txt", false}},
       {{true, false, "", {}, L"link_uninstall_batch.png"}}},
      // The record's fresh copy passes over the name (its staging name as written now).
      {"FreshRecordLeadsToAUsersFile", "C:\\ln2", true,
       {{"C:\\userdata\\u5_new.txt", "the user's new list", ""}},
       {{"C:\\ln2\\zqsetup.lst~0000", "C:\\userdata\\u5_new.txt", true}},
       {installed, {true, false, zqsetup::kFolderKeptText, {"zqsetup.lst~0000"}, L"link_uninstall_record.png"}}},
      {"DesktopShortcutLeadsToAUsersDocumentAtInstall", "C:\\ln3", false,
       {{"C:\\userdata\\doc3.txt", document, ""}},
       {{desktop, "C:\\userdata\\doc3.txt", false}},
       {installed}},
      {"DesktopShortcutLeadsToAUsersDocumentAtUpdate", "C:\\ln4", true,
       {{"C:\\userdata\\doc4.txt", document, ""}},
       {{desktop, "C:\\userdata\\doc4.txt", false}},
       {installed}},
      {"ProgramsFolderLeadsToAUsersFolderAtInstall", "C:\\ln5", false,
       {{"C:\\userdata\\progs5\\" + std::string(zqsetup::kUninstallLink), "my own link", ""}},
       {{programs, "C:\\userdata\\progs5", true}},
       {{false, false, kNoShortcuts, {}, L"link_install_programs.png"}}},
      {"ProgramsFolderLeadsToAUsersFolderAtUpdate", "C:\\ln6", true,
       {{"C:\\userdata\\progs7\\" + std::string(zqsetup::kUninstallLink), "my own link", ""}},
       {{programs, "C:\\userdata\\progs7", true}},
       {{false, false, kNoShortcuts, {}, nullptr}}},
      {"AFolderOfThePayloadLeadsToAUsersFolderAtUpdate", "C:\\ln7", true,
       {{"C:\\userdata\\upd8\\left.png", "my left picture", ""}},
       {{"C:\\ln7\\Res\\update", "C:\\userdata\\upd8", true}},
       {{false, true, kWriteRefused, {}, L"link_update_refused.png"}}},
      // The record itself: the update refuses it as it refuses every name of the suite's that
      // leads elsewhere, not as a folder of the user's files.
      {"RecordLeadsToAUsersFileAtUpdate", "C:\\ln9", true,
       {{"C:\\userdata\\rec9.txt", "the user's own list", ""}},
       {{"C:\\ln9\\zqsetup.lst", "C:\\userdata\\rec9.txt", true}},
       {{false, true, kWriteRefused, {}, L"link_update_record.png"}}},
      // The folder a link to one whose final path is longer than Wine's final-path buffer
      // takes: there too a name's final path tells where it leads.
      {"ClientWritesLeadToAUsersFileInALongFolderAtUninstall", "C:\\ln10", true,
       {{"C:\\userdata\\c10_notes.txt", "notes of the 10th", ""}},
       {{"C:\\ln10\\config.ini", "C:\\userdata\\c10_notes.txt", true}},
       {{true, false, zqsetup::kFolderKeptText, {"config.ini"}, L"link_uninstall_long.png"}},
       LongFolder("10")},
      {"ClientLeadsToAUsersFileInALongFolderAtUpdate", "C:\\ln11", true,
       {{"C:\\userdata\\c11_program.exe", "the user's own program", ""}},
       {{"C:\\ln11\\Tavrin.exe", "C:\\userdata\\c11_program.exe", true}},
       {{false, true, kWriteRefused, {}, nullptr}},
       LongFolder("11")},
      {"AFolderOfThePayloadLeadsToAUsersFolderInALongFolder", "C:\\ln12", true,
       {{"C:\\userdata\\upd12\\left.png", "my left picture", ""}},
       {{"C:\\ln12\\Res\\update", "C:\\userdata\\upd12", true}},
       {{false, true, kWriteRefused, {}, nullptr}},
       LongFolder("12")},
      {"ProgramsFolderLeadsToTheUsersCopiesOfTheShortcutsAtUninstall", "C:\\ln8", true,
       {{"C:\\userdata\\progs\\" + clientLink, "", programs + "\\" + clientLink},
        {"C:\\userdata\\progs\\" + std::string(zqsetup::kUninstallLink), "",
         programs + "\\" + zqsetup::kUninstallLink}},
       {{programs, "C:\\userdata\\progs", true}},
       {{true, false, "", {}, L"link_uninstall_programs.png"}}},
  };
}

class SetupLinks : public ::testing::TestWithParam<Case> {
 protected:
  // The links that still are go, so that the next case starts from plain names.
  void TearDown() override {
    const Case& c = GetParam();
    for (const Link& l : c.links)
      if (LeadsTo(l.at, l.to)) {
        EXPECT_TRUE(UnlinkInPrefix(PrefixPathOf(l.at), l.at)) << l.at;
      }
    if (!c.leadsTo.empty() && FolderExists(c.folder)) {
      EXPECT_TRUE(UnlinkInPrefix(PrefixPathOf(c.folder), c.folder)) << c.folder;
    }
  }
};

void Uninstall(const Case& c, const Step& step) {
  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, c.folder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  ASSERT_EQ(RemoveAndWait(wnd), kDone);
  EXPECT_EQ(TextOf(::GetDlgItem(wnd, IDC_NOTE)), step.says);
  if (step.shot) {
    EXPECT_TRUE(Screenshot(wnd, step.shot));
  }
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
  EXPECT_EQ(Sorted(ListFiles(c.folder)), Sorted(step.left));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  EXPECT_FALSE(FileExists(DesktopShortcut()));
}

void Install(const Case& c, const Step& step) {
  const std::vector<std::string> before = Sorted(ListFiles(c.folder));
  std::string client, record;
  ReadWholeFile(c.folder + "\\Tavrin.exe", &client);
  const InstallEnd end = InstallInto(c.folder, step.shot);
  EXPECT_EQ(end.done, !step.refused);
  EXPECT_EQ(end.says, step.says);
  std::string got;
  if (step.refused) {
    EXPECT_EQ(Sorted(ListFiles(c.folder)), before);
    EXPECT_TRUE(ReadWholeFile(c.folder + "\\Tavrin.exe", &got) && got == client) << "the client as it was";
    return;
  }
  // A record of the suite, the entry, and a shortcut to the client on the desktop.
  EXPECT_TRUE(ReadWholeFile(c.folder + "\\zqsetup.lst", &got) && got.find("\r\nTavrin.exe\r\n") != std::string::npos)
      << got;
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "\"" + c.folder + "\\zqunsetup.exe\"");
  EXPECT_EQ(ShortcutTarget(DesktopShortcut()), c.folder + "\\Tavrin.exe");
}

// The links are made, the steps run, and the window says what each step should; then
// every file of the user's is there with its content, no file was added to a folder of
// theirs, and each link is still one unless the program's own file took its name.
TEST_P(SetupLinks, WhatTheyLeadToStaysAsItWas) {
  const Case& c = GetParam();
  if (!c.leadsTo.empty()) {
    // Made folder by folder; the last is past MAX_PATH, which the wide call takes.
    for (std::size_t at = c.leadsTo.find('\\', 3); at != std::string::npos; at = c.leadsTo.find('\\', at + 1))
      ::CreateDirectoryA(c.leadsTo.substr(0, at).c_str(), nullptr);
    ASSERT_TRUE(::CreateDirectoryW(std::wstring(c.leadsTo.begin(), c.leadsTo.end()).c_str(), nullptr));
    ASSERT_TRUE(FileLinkInPrefix(c.folder, c.leadsTo)) << c.folder;
  }
  if (c.installedFirst) {
    ASSERT_NO_FATAL_FAILURE(InstallByUpdate(c.folder));
  }
  std::vector<std::string> data;  // of each file
  for (const UsersFile& f : c.files) {
    const std::string folder = f.path.substr(0, f.path.rfind('\\'));
    ::CreateDirectoryA(folder.substr(0, folder.rfind('\\')).c_str(), nullptr);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    if (f.copyOf.empty()) ASSERT_TRUE(WriteWholeFile(f.path, f.data)) << f.path;
    else ASSERT_TRUE(::CopyFileA(f.copyOf.c_str(), f.path.c_str(), FALSE)) << f.copyOf;
    data.emplace_back();
    ASSERT_TRUE(ReadWholeFile(f.path, &data.back()) && !data.back().empty()) << f.path;
  }
  for (const Link& l : c.links) {
    if (FolderExists(l.at)) RemoveTree(l.at);
    else ::DeleteFileA(l.at.c_str());
    ASSERT_TRUE(FileLinkInPrefix(l.at, l.to)) << l.at;
    ASSERT_TRUE(LeadsTo(l.at, l.to)) << l.at;
  }

  for (const Step& step : c.steps) {
    if (step.uninstall) ASSERT_NO_FATAL_FAILURE(Uninstall(c, step));
    else ASSERT_NO_FATAL_FAILURE(Install(c, step));
  }

  for (std::size_t i = 0; i < c.files.size(); ++i) {
    std::string got;
    EXPECT_TRUE(ReadWholeFile(c.files[i].path, &got)) << c.files[i].path << " is gone";
    EXPECT_EQ(got, data[i]) << c.files[i].path;
  }
  for (const Link& l : c.links) {
    EXPECT_EQ(LeadsTo(l.at, l.to), l.stays) << l.at;
    if (!FolderExists(l.to)) continue;
    // Nothing new in a folder of the user's: no shortcut, no backup, no staging copy.
    std::vector<std::string> mine;
    for (const UsersFile& f : c.files)
      if (f.path.compare(0, l.to.size() + 1, l.to + "\\") == 0) mine.push_back(f.path.substr(l.to.size() + 1));
    EXPECT_EQ(Sorted(ListFiles(l.to)), Sorted(mine)) << l.to;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, SetupLinks, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A drive letter mapped onto a folder (subst on Windows, here a letter in
// dosdevices) is another path to that folder: the suite installed from it
// lands there whole, with its shortcuts, and its uninstall takes it again.
TEST(SetupLinkedPlaces, TheSuiteGoesOntoAMappedDrive) {
  char letter[] = "M:";
  for (const DWORD drives = ::GetLogicalDrives(); drives & (1u << (letter[0] - 'A'));) ++letter[0];
  const std::string drive(letter), dosDevice = "dosdevices/" + std::string(1, char(letter[0] - 'A' + 'a')) + ":";
  ASSERT_TRUE(::CreateDirectoryA("C:\\mapped", nullptr));
  ASSERT_TRUE(LinkInPrefix(dosDevice, "drive_c/mapped", drive + "\\"));
  const std::string folder = drive + "\\zq";

  const InstallEnd end = InstallInto(folder, L"link_install_mapped.png");
  EXPECT_TRUE(end.done);
  EXPECT_EQ(end.says, "");
  ExpectPayloadIn("C:\\mapped\\zq");
  EXPECT_TRUE(LeadsTo(ShortcutTarget(DesktopShortcut()), "C:\\mapped\\zq\\Tavrin.exe"));

  Program uninstall;
  HWND wnd = StartUninstaller(&uninstall, folder + "\\zqunsetup.exe");
  ASSERT_NE(wnd, nullptr);
  ASSERT_EQ(RemoveAndWait(wnd), kDone);
  ASSERT_NO_FATAL_FAILURE(FinishAndWaitForTheBatch(&uninstall, wnd));
  EXPECT_TRUE(ListFiles("C:\\mapped\\zq").empty()) << ::testing::PrintToString(ListFiles("C:\\mapped\\zq"));
  EXPECT_EQ(zqsetup::ReadUninstallValue("UninstallString"), "");
  EXPECT_FALSE(FileExists(DesktopShortcut()));
  EXPECT_TRUE(UnlinkInPrefix(dosDevice, drive + "\\"));
}

}  // namespace
