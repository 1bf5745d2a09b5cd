// The zip wrapper and the extraction, without windows: hostile names, file
// attributes and times, the shipped payload byte for byte, the error paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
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
