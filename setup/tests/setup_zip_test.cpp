// The zip wrapper and the extraction, without windows: hostile names, file
// attributes and times, the shipped payload byte for byte, the error paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SetupTestSupport.h"
#include "TestZip.h"
#include "setup/installer/InstallerMessages.h"
#include "setup/installer/PayloadExtractor.h"
#include "setup/installer/ZipReader.h"

using namespace setuptest;

namespace {

const std::string kBase = "C:\\zqtest";
const std::string kInstall = kBase + "\\inst";

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveTree(kBase);
    ::CreateDirectoryA(kBase.c_str(), nullptr);
  }
  void TearDown() override { RemoveTree(kBase); }
};

ExtractOutcome Extract(const std::string& zip, std::vector<int>* progress = nullptr) {
  return ExtractPayload(zip.data(), static_cast<unsigned>(zip.size()), kInstall + "\\",
                        [progress](int p) {
                          if (progress) progress->push_back(p);
                        });
}

std::uint64_t Ticks(const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

TEST_F(ZipTest, HostileNamesAreRefusedBeforeAnythingIsWritten) {
  const std::vector<std::string> hostile = {
      "../x",  "a\\..\\..\\b", "..\\", "\\\\host\\share\\x", "//host/share/x", "x/../../../../y/../../z",
      "a/../../b", std::string("ok\0../../x", 10), std::string(300, 'n'), "x/a:b", "..",
      "CON", "res/NUL/x.png", "aux.txt", "com1", "LPT9.log", "CONOUT$", "TAVRIN~1.EXE", "a\x81:b",
  };
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    const std::string zip = BuildTestZip({{"first.txt", "written first?"}, {name, "escaped"}});
    const ExtractOutcome outcome = Extract(zip);
    EXPECT_EQ(outcome.result, kZipUnsafeName);
    EXPECT_EQ(outcome.failedIndex, 1);
    EXPECT_FALSE(FolderExists(kInstall)) << "written before the check";
    // Nothing outside either: the machine's root and the folder above.
    for (const char* outside : {"C:\\x", "C:\\b", "C:\\c", "C:\\z", "C:\\zqtest\\x", "C:\\zqtest\\b"})
      EXPECT_FALSE(FileExists(outside)) << outside;
    EXPECT_TRUE(ListFiles(kBase).empty());
  }
}

// Entries the file system would take for one file: the second is refused
// before anything is written.
TEST_F(ZipTest, EntriesEqualButForCaseAreRefused) {
  TestZipEntry folder{"Res/", ""};
  folder.external = 0x10;
  const std::vector<std::vector<TestZipEntry>> archives = {
      {{"a.txt", "1"}, {"A.TXT", "2"}},
      {{"res/x.png", "1"}, {"RES\\X.PNG", "2"}},
      {{"\xA3\xC1.txt", "1"}, {"\xA3\xE1.txt", "2"}},  // fullwidth A and a
      {{"res", "1"}, {"res/x.png", "2"}},                 // a file where a folder goes
      {{"res/x.png", "1"}, {"Res", "2"}},
      {folder, {"res", "2"}},
  };
  for (const auto& entries : archives) {
    SCOPED_TRACE(entries[1].name);
    const ExtractOutcome outcome = Extract(BuildTestZip(entries));
    EXPECT_EQ(outcome.result, kZipUnsafeName);
    EXPECT_EQ(outcome.failedIndex, 1);
    EXPECT_FALSE(FolderExists(kInstall));
  }
  // Folders may repeat in another case: they are one folder.
  ASSERT_EQ(Extract(BuildTestZip({folder, {"res/x.png", "x"}, {"Res/y.png", "y"}})).result, kZipOk);
  EXPECT_EQ(ListFiles(kInstall).size(), 2u);
}

// Folder plus name past the system's limit is refused before anything is
// written; the longest folder the archive fits under still works.
TEST_F(ZipTest, FolderTooLongForANameWritesNothing) {
  const std::string zip = BuildTestZip({{"Tavrin.exe", "exe"}, {"res/Button/x.png", "png"}});
  const std::size_t longest = ReadPayloadFacts(zip.data(), unsigned(zip.size())).maxFolderBytes;
  EXPECT_EQ(longest, 247u - 1 - 10);
  const std::string fits = kBase + "\\" + std::string(longest - kBase.size() - 1, 'd');
  const std::string tooLong = fits + "e";
  const ExtractOutcome refused = ExtractPayload(zip.data(), unsigned(zip.size()), tooLong + "\\", nullptr);
  EXPECT_EQ(refused.result, kZipPathTooLong);
  EXPECT_EQ(refused.failedIndex, 1);
  EXPECT_FALSE(FolderExists(tooLong));
  ASSERT_EQ(ExtractPayload(zip.data(), unsigned(zip.size()), fits + "\\", nullptr).result, kZipOk);
  EXPECT_TRUE(FileExists(fits + "\\res\\Button\\x.png"));

  // The installer's own payload: what the custom page compares a folder with.
  std::string payload;
  ASSERT_TRUE(ReadWholeFile(Env("ZQ_PAYLOAD_ZIP"), &payload));
  const zqsetup::PayloadFacts facts = ReadPayloadFacts(payload.data(), unsigned(payload.size()));
  EXPECT_GT(facts.maxFolderBytes, 150u);
  EXPECT_LT(facts.maxFolderBytes, 247u);
  EXPECT_NE(std::find(facts.names.begin(), facts.names.end(), "Tavrin.exe"), facts.names.end());
  EXPECT_EQ(ReadPayloadFacts("garbage", 7).maxFolderBytes, 0u);
  EXPECT_TRUE(ReadPayloadFacts("garbage", 7).names.empty());
}

// A GBK folder whose character ends in the byte 0x5C (運 DF 5C): the files
// land inside it and no folder is made from half a character.
TEST_F(ZipTest, FolderWithTrailByteBackslash) {
  const std::string zip = BuildTestZip({{"res/Button/x.png", "png"}, {"Tavrin.exe", "exe"}});
  for (const std::string& folder : {kBase + "\\\xDF\x5C\\inst", kBase + "\\\xD5\x5C\xE5\x5C"}) {
    SCOPED_TRACE(folder);
    RemoveTree(kBase);
    ::CreateDirectoryA(kBase.c_str(), nullptr);
    ASSERT_EQ(ExtractPayload(zip.data(), unsigned(zip.size()), folder + "\\", nullptr).result, kZipOk);
    std::string data;
    ASSERT_TRUE(ReadWholeFile(folder + "\\Tavrin.exe", &data));
    EXPECT_EQ(data, "exe");
    EXPECT_TRUE(FileExists(folder + "\\res\\Button\\x.png"));
    // One folder below the base and two files in all: nothing beside them.
    std::vector<std::string> top;
    WIN32_FIND_DATAA f;
    HANDLE h = ::FindFirstFileA((kBase + "\\*").c_str(), &f);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
      if (std::string(f.cFileName) != "." && std::string(f.cFileName) != "..") top.push_back(f.cFileName);
    } while (::FindNextFileA(h, &f));
    ::FindClose(h);
    EXPECT_EQ(top.size(), 1u);
    EXPECT_EQ(ListFiles(kBase).size(), 2u);
  }
}

TEST_F(ZipTest, ReducedNamesLandInsideTheFolder) {
  const std::string zip = BuildTestZip({{"/abs", "1"}, {"C:\\drive.txt", "2"}, {"a/b/../c", "3"}});
  ASSERT_EQ(Extract(zip).result, kZipOk);
  std::vector<std::string> files = ListFiles(kBase);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"inst/abs", "inst/c", "inst/drive.txt"}));
}

TEST_F(ZipTest, RefusedInstallFolderWritesNothing) {
  const std::string zip = BuildTestZip({{"a.txt", "a"}});
  for (const char* folder : {"", "C:\\", "relative\\x", "C:\\windows\\"}) {
    EXPECT_EQ(ExtractPayload(zip.data(), unsigned(zip.size()), folder, nullptr).result, kZipBadFolder) << folder;
  }
  EXPECT_FALSE(FileExists("C:\\a.txt"));
}

TEST_F(ZipTest, FoldersAttributesAndTimes) {
  TestZipEntry folder{"res/Button/", ""};
  folder.external = 0x10;
  TestZipEntry nested{"res/Button/x.png", "png"};
  TestZipEntry plain{"plain.txt", "plain"};
  TestZipEntry unixReadOnly{"ro.txt", "ro"};
  unixReadOnly.host = 3;
  unixReadOnly.external = 0100444u << 16;
  TestZipEntry stamped{"ut.txt", "ut"};
  stamped.localExtra = ExtendedTimestampBlock(1, {1481000000});
  TestZipEntry hidden{"hidden.txt", "h"};
  hidden.external = 0x22;
  const std::string zip = BuildTestZip({folder, nested, plain, unixReadOnly, stamped, hidden});
  ASSERT_EQ(Extract(zip).result, kZipOk);

  EXPECT_TRUE(FolderExists(kInstall + "\\res\\Button"));
  std::string data;
  ASSERT_TRUE(ReadWholeFile(kInstall + "\\res\\Button\\x.png", &data));
  EXPECT_EQ(data, "png");

  const FILETIME dos = LocalToUtc(2016, 12, 6, 9, 30, 0);
  const struct {
    const char* name;
    DWORD attributes;
    std::uint64_t write;
  } cases[] = {
      {"plain.txt", FILE_ATTRIBUTE_ARCHIVE, Ticks(dos)},
      {"ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, Ticks(dos)},
      {"ut.txt", FILE_ATTRIBUTE_ARCHIVE, 116444736000000000ull + 1481000000ull * 10000000ull},
      {"hidden.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, Ticks(dos)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WIN32_FILE_ATTRIBUTE_DATA info = {};
    ASSERT_TRUE(::GetFileAttributesExA((kInstall + "\\" + c.name).c_str(), GetFileExInfoStandard, &info));
    EXPECT_EQ(info.dwFileAttributes & 0x37, c.attributes);
    EXPECT_EQ(Ticks(info.ftLastWriteTime), c.write);
    // Only the write time comes from a "UT" block with flags 1.
    EXPECT_EQ(Ticks(info.ftLastAccessTime), Ticks(dos));
  }
}

// An install as an earlier run left it, with a file of the user's beside it.
void InstallOldVersion() {
  ASSERT_EQ(Extract(BuildTestZip({{"Tavrin.exe", "old exe"}, {"res/b.png", "old b"}})).result, kZipOk);
  ASSERT_TRUE(WriteWholeFile(kInstall + "\\mine.txt", "mine"));
}

// The folder holds exactly these files with these contents: no staging copy,
// no backup, nothing half-written.
void ExpectFolderHolds(const std::vector<std::pair<std::string, std::string>>& want) {
  std::vector<std::string> files = ListFiles(kInstall);
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (const auto& w : want) names.push_back(w.first);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(files, names);
  for (const auto& [name, data] : want) {
    std::string got;
    EXPECT_TRUE(ReadWholeFile(kInstall + "\\" + name, &got)) << name;
    EXPECT_EQ(got, data) << name;
  }
}

const std::vector<std::pair<std::string, std::string>> kOldInstall = {
    {"Tavrin.exe", "old exe"}, {"res/b.png", "old b"}, {"mine.txt", "mine"}};
const std::vector<std::pair<std::string, std::string>> kNewInstall = {
    {"Tavrin.exe", "new exe"}, {"res/b.png", "new b"}, {"res/c.png", "new c"}, {"mine.txt", "mine"}};

// The update's entries in the shipped order: images first, the client after them.
std::string NewVersion(bool damagedLast = false) {
  std::string zip = BuildTestZip({{"res/b.png", "new b"}, {"res/c.png", "new c"}, {"Tavrin.exe", "new exe"}});
  if (damagedLast) zip[zip.find("new exe")] = 'N';
  return zip;
}

// A file of the install held open without sharing, as a scanner or a second
// client would, until it goes or, once asked to, `ms` milliseconds from then.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    m_file = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~FileLock() {
    if (m_release.joinable()) m_release.join();
    else ::CloseHandle(m_file);
  }
  bool Held() const { return m_file != INVALID_HANDLE_VALUE; }
  void ReleaseIn(DWORD ms) {
    m_release = std::thread([this, ms] {
      ::Sleep(ms);
      ::CloseHandle(m_file);
    });
  }

 private:
  HANDLE m_file;
  std::thread m_release;
};

// Extracts `zip` into the install; `staged` runs once every entry is written beside its
// place, as the run starts putting them in place (the last progress report).
ExtractOutcome ExtractStaged(const std::string& zip, const std::function<void()>& staged,
                             const std::atomic<bool>* stop = nullptr) {
  std::size_t reports = 0;
  return ExtractPayload(
      zip.data(), static_cast<unsigned>(zip.size()), kInstall + "\\",
      [&](int) {
        if (++reports == 3) staged();  // the three entries of NewVersion
      },
      stop);
}

TEST_F(ZipTest, AFailedUpdateLeavesTheOldInstallWhole) {
  InstallOldVersion();
  // The last entry is damaged: the images before it must not stay replaced.
  const ExtractOutcome outcome = Extract(NewVersion(true));
  EXPECT_EQ(outcome.result, kZipInflateFailed);
  EXPECT_EQ(outcome.failedIndex, 2);
  ExpectFolderHolds(kOldInstall);

  ASSERT_EQ(Extract(NewVersion()).result, kZipOk);
  ExpectFolderHolds(kNewInstall);
}

TEST_F(ZipTest, AFreshInstallThatFailsLeavesNothing) {
  const std::string zip = NewVersion(true);
  EXPECT_EQ(Extract(zip).result, kZipInflateFailed);
  EXPECT_FALSE(FolderExists(kInstall));
  EXPECT_TRUE(ListFiles(kBase).empty());
}

// The client held past 5 s: the run gives up and nothing is replaced. Held
// for less, the run waits for it and replaces everything.
TEST_F(ZipTest, AFileInUseIsWaitedForFiveSeconds) {
  InstallOldVersion();
  {
    FileLock lock(kInstall + "\\Tavrin.exe");  // until the run has ended
    ASSERT_TRUE(lock.Held());
    DWORD placing = 0;
    const ExtractOutcome outcome = ExtractStaged(NewVersion(), [&] { placing = ::GetTickCount(); });
    EXPECT_GE(::GetTickCount() - placing, 5000u);
    EXPECT_EQ(outcome.result, kZipInUse);
    EXPECT_EQ(outcome.failedIndex, 2);
  }
  ExpectFolderHolds(kOldInstall);

  // Let go 1.5 s after the run begins to put the files in place.
  FileLock lock(kInstall + "\\Tavrin.exe");
  ASSERT_TRUE(lock.Held());
  DWORD placing = 0;
  EXPECT_EQ(ExtractStaged(NewVersion(),
                          [&] {
                            placing = ::GetTickCount();
                            lock.ReleaseIn(1500);
                          })
                .result,
            kZipOk);
  EXPECT_GE(::GetTickCount() - placing, 1400u);  // it waited for the lock, not around it
  ExpectFolderHolds(kNewInstall);
}

// Stopped (the user closed the installer): while entries are written, or
// while a file in use is waited for, the run ends with nothing changed.
TEST_F(ZipTest, AStoppedRunChangesNothing) {
  InstallOldVersion();
  std::atomic<bool> stop{false};
  const std::string zip = NewVersion();
  ExtractOutcome outcome = ExtractPayload(zip.data(), unsigned(zip.size()), kInstall + "\\",
                                          [&stop](int) { stop = true; }, &stop);
  EXPECT_EQ(outcome.result, kZipStopped);
  EXPECT_EQ(outcome.failedIndex, 1);
  ExpectFolderHolds(kOldInstall);

  stop = false;
  {
    // Held past the run: a run that waited it out would end in use, not stopped. The
    // stop comes while the run waits for the lock.
    FileLock lock(kInstall + "\\Tavrin.exe");
    ASSERT_TRUE(lock.Held());
    std::thread stopper;
    outcome = ExtractStaged(
        zip,
        [&] {
          stopper = std::thread([&stop] {
            ::Sleep(1000);
            stop = true;
          });
        },
        &stop);
    if (stopper.joinable()) stopper.join();
  }
  EXPECT_EQ(outcome.result, kZipStopped);
  ExpectFolderHolds(kOldInstall);

  // A fresh install stopped leaves no folder behind.
  RemoveTree(kInstall);
  stop = false;
  outcome = ExtractPayload(zip.data(), unsigned(zip.size()), kInstall + "\\", [&stop](int) { stop = true; }, &stop);
  EXPECT_EQ(outcome.result, kZipStopped);
  EXPECT_FALSE(FolderExists(kInstall));
}

TEST_F(ZipTest, ThePayloadIsWrittenByteForByte) {
  std::string zip;
  ASSERT_TRUE(ReadWholeFile(Env("ZQ_PAYLOAD_ZIP"), &zip));
  const auto manifest = PayloadManifest();
  ASSERT_GT(manifest.size(), 50u);

  std::vector<int> progress;
  const ExtractOutcome outcome = Extract(zip, &progress);
  ASSERT_EQ(outcome.result, kZipOk) << "entry " << outcome.failedIndex;
  ASSERT_FALSE(progress.empty());
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 99);
  EXPECT_GE(progress.back(), 90);

  const std::uint64_t fixedDate = Ticks(LocalToUtc(2016, 12, 6, 0, 0, 0));
  for (const auto& [name, source] : manifest) {
    SCOPED_TRACE(name);
    std::string want, got;
    ASSERT_TRUE(ReadWholeFile(source, &want));
    ASSERT_TRUE(ReadWholeFile(kInstall + "\\" + name, &got));
    EXPECT_TRUE(want == got);
    WIN32_FILE_ATTRIBUTE_DATA info = {};
    ASSERT_TRUE(::GetFileAttributesExA((kInstall + "\\" + name).c_str(), GetFileExInfoStandard, &info));
    EXPECT_EQ(info.dwFileAttributes & 0x37, DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(Ticks(info.ftLastWriteTime), fixedDate);
  }
  // Nothing beyond the payload (Res\ and res\ are one folder here).
  std::vector<std::string> names;
  for (const auto& m : manifest) {
    std::string lower = m.first;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(lower);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(ListFiles(kInstall).size(), names.size());
}

// What the progress page receives from the extraction thread.
std::vector<std::pair<UINT, WPARAM>> Reported(const std::string& zip, const std::string& folder) {
  HWND sink = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ExtractAndReport(sink, zip.data(), unsigned(zip.size()), folder);
  std::vector<std::pair<UINT, WPARAM>> messages;
  MSG msg;
  while (::PeekMessageA(&msg, sink, 0, 0, PM_REMOVE))
    if (msg.message == UM_EXTRACT_PROGRESS || msg.message == UM_EXTRACT_FAILED)
      messages.emplace_back(msg.message, msg.wParam);
  ::DestroyWindow(sink);
  return messages;
}

TEST_F(ZipTest, ProgressRunsToNinetyNineThenOneHundred) {
  std::string zip;
  ASSERT_TRUE(ReadWholeFile(Env("ZQ_PAYLOAD_ZIP"), &zip));
  const auto messages = Reported(zip, kInstall);
  ASSERT_GE(messages.size(), 2u);
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    EXPECT_EQ(messages[i].first, UM_EXTRACT_PROGRESS);
    EXPECT_LE(messages[i].second, 99u);
    if (i) {
      EXPECT_GE(messages[i].second, messages[i - 1].second);
    }
  }
  EXPECT_EQ(messages.back(), std::make_pair(UM_EXTRACT_PROGRESS, WPARAM(100)));

  // A hostile archive: one failure message, no progress, no 100.
  const auto refused = Reported(BuildTestZip({{"ok.txt", "1"}, {"../x", "2"}}), kBase + "\\other");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], std::make_pair(UM_EXTRACT_FAILED, WPARAM(kZipUnsafeName)));
}

TEST_F(ZipTest, WrapperErrorPaths) {
  const std::string garbage(1000, 'x');
  EXPECT_EQ(OpenZipFromMemory(garbage.data(), unsigned(garbage.size())), nullptr);
  EXPECT_EQ(OpenZipFromMemory(nullptr, 0), nullptr);
  EXPECT_EQ(CloseZip(nullptr), kZipBadArgument);
  ZipHandle other = {2, nullptr};
  EXPECT_EQ(CloseZip(&other), kZipWrongKind);

  std::string payload;
  ASSERT_TRUE(ReadWholeFile(Env("ZQ_PAYLOAD_ZIP"), &payload));
  const std::string truncated = payload.substr(0, payload.size() / 2);
  EXPECT_EQ(OpenZipFromMemory(truncated.data(), unsigned(truncated.size())), nullptr);

  const std::string zip = BuildTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}});
  ZipHandle* h = OpenZipFromMemory(zip.data(), unsigned(zip.size()));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->reader->Open(zip.data(), unsigned(zip.size())), kZipAlreadyOpen);
  ZipEntry e;
  EXPECT_EQ(h->reader->GetEntry(&e, -1), kZipOk);
  EXPECT_EQ(e.index, 2);
  EXPECT_EQ(h->reader->GetEntry(&e, -2), kZipBadArgument);
  EXPECT_EQ(h->reader->GetEntry(&e, 2), kZipBadArgument);
  EXPECT_EQ(h->reader->Extract("C:\\zqtest\\x.txt", 2), kZipBadArgument);
  // Backwards after forwards, and the cache.
  EXPECT_EQ(h->reader->GetEntry(&e, 1), kZipOk);
  EXPECT_STREQ(e.name, "b.txt");
  EXPECT_EQ(h->reader->GetEntry(&e, 0), kZipOk);
  EXPECT_STREQ(e.name, "a.txt");
  EXPECT_EQ(h->reader->GetEntry(&e, 0), kZipOk);
  EXPECT_EQ(h->reader->Extract("C:\\zqtest\\sub\\a.txt", 0), kZipOk);
  EXPECT_EQ(h->reader->Extract("C:\\zqtest\\nofolder\\*\\b.txt", 1), kZipNoArchive);
  EXPECT_EQ(CloseZip(h), kZipOk);

  // A damaged entry is not reported as written.
  std::string damaged = zip;
  damaged[damaged.find("alpha")] = 'A';
  ExtractOutcome outcome = Extract(damaged);
  EXPECT_EQ(outcome.result, kZipInflateFailed);
  EXPECT_EQ(outcome.failedIndex, 0);
}

}  // namespace
