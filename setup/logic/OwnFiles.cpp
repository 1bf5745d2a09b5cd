#include "setup/logic/OwnFiles.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"
#include "setup/logic/Uninstall.h"

namespace zqsetup {

// Where the base is on disk: its final path, and where that cannot be read,
// whether the tags alone tell a link.
struct BaseOnDisk {
  std::string path;
  bool tagsTell = false;

  // `path`: the base's final path, as read.
  static BaseOnDisk Of(const FolderAccess& fs, const std::string& base, std::string path) {
    const bool tagsTell = path.empty() && fs.LinksCarryTags(base);
    return BaseOnDisk{std::move(path), tagsTell};
  }
  // Can a name below the base that is there be told from a link elsewhere?
  bool Tells() const { return !path.empty() || tagsTell; }
};

namespace {

std::string NameOf(const std::string& relative) { return TrimTrailingBackslashes(WithBackslashes(relative)); }

// A folder without its trailing backslashes, but a drive's root as "X:"
// ("X:" alone names the drive's current folder).
std::string BaseForm(const std::string& folder) {
  const std::string base = NameOf(folder);
  return base.size() == 2 && base[1] == ':' ? base + "\\" : base;
}

std::string Join(const std::string& folder, const std::string& name) {
  return name.empty() ? folder : JoinInstallPath(folder, name.c_str());
}

// Is the path's final form the base's final form joined with `name`? Where
// the base's own cannot be read, the tags have told where they do; where they
// do not either (Wine's links carry none), no name that is there is taken for
// the base's own.
bool InItsPlace(const FolderAccess& fs, const std::string& base, const BaseOnDisk& baseOnDisk,
                const std::string& name) {
  if (baseOnDisk.path.empty()) return baseOnDisk.tagsTell;
  const std::string onDisk = fs.FinalPathOf(Join(base, name));
  return !onDisk.empty() && NameKey(onDisk) == NameKey(Join(baseOnDisk.path, name));
}

// The judgement of `name` below `base` (both in their forms here). `baseOnDisk`
// gives where the base is on disk; with `wayKnown` the folders on the way were
// found the base's own already.
template <typename BaseOnDiskOf>
Place JudgeIn(const FolderAccess& fs, const std::string& base, const BaseOnDiskOf& baseOnDisk, const std::string& name,
              bool wayKnown) {
  FolderAccess::Entry entry;
  if (name.empty()) return fs.Lookup(base, &entry) ? Place::kOwn : Place::kFree;
  // The folders on the way: none a link by its tag, and the deepest one there
  // where it should be on disk (a link further up moves it, and Wine's links
  // may carry no tag).
  std::string deepest;
  for (std::string up = TargetFolderOf(name); !wayKnown && !up.empty(); up = TargetFolderOf(up)) {
    if (!fs.Lookup(Join(base, up), &entry)) continue;
    if (entry.link) return Place::kElsewhere;
    if (deepest.empty()) deepest = up;
  }
  if (!fs.Lookup(Join(base, name), &entry))
    return deepest.empty() || InItsPlace(fs, base, baseOnDisk(), deepest) ? Place::kFree : Place::kElsewhere;
  if (entry.link) return Place::kElsewhere;
  // A symbolic link to a file shows as a plain file under Wine: only its final
  // path tells; one that cannot be read below a readable base is not taken
  // for the folder's own.
  return InItsPlace(fs, base, baseOnDisk(), name) ? Place::kOwn : Place::kElsewhere;
}

constexpr int kStagingNames = 10000;
// A file just written, or the one it replaces, may be held a moment (the shell
// reading a new shortcut, a scanner): up to 3 s.
constexpr int kInUseTries = 12;
constexpr unsigned kInUseWaitMs = 250;

std::string StagedName(const std::string& name, int n) {
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "~%04d", n);
  return name + suffix;
}

}  // namespace

bool IsLinkReparse(std::uint32_t attributes, std::uint32_t tag) {
  constexpr std::uint32_t kReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT
  constexpr std::uint32_t kMountPoint = 0xA0000003, kSymlink = 0xA000000C;
  return (attributes & kReparsePoint) && (tag == kMountPoint || tag == kSymlink);
}

FileContent FileContent::Of(std::string bytes) {
  FileContent content;
  auto text = std::make_shared<const std::string>(std::move(bytes));
  content.fill = [text](const Writer& write) { return text->empty() || write(text->data(), text->size()); };
  return content;
}

Place JudgePlace(const FolderAccess& fs, const std::string& folder, const std::string& relative) {
  const std::string base = BaseForm(folder);
  return JudgeIn(fs, base, [&] { return BaseOnDisk::Of(fs, base, fs.FinalPathOf(base)); }, NameOf(relative), false);
}

bool IsOwnPlace(const FolderAccess& fs, const std::string& folder, const std::string& relative) {
  return JudgePlace(fs, folder, relative) != Place::kElsewhere;
}

Removal RemoveOwnFile(FolderAccess& fs, const std::string& folder, const std::string& relative) {
  return OwnFiles(fs, folder).Remove(relative);
}

OwnFiles::OwnFiles(FolderAccess& fs, const std::string& base) : m_fs(fs), m_base(BaseForm(base)) {}

Place OwnFiles::Judge(const std::string& relative) const {
  const std::string name = NameOf(relative);
  // Made here exclusively, in a folder found its own, or a folder found its
  // own here: whatever its final path says.
  if (m_staged.count(NameKey(name)) || m_ownFolders.count(NameKey(name))) {
    FolderAccess::Entry entry;
    if (!m_fs.Lookup(PathOf(name), &entry)) return Place::kFree;
    return entry.link ? Place::kElsewhere : Place::kOwn;
  }
  const std::string way = TargetFolderOf(name);
  return JudgeIn(m_fs, m_base, [this] { return WhereBaseIs(); }, name,
                 way.empty() || m_ownFolders.count(NameKey(way)) != 0);
}

BaseOnDisk OwnFiles::WhereBaseIs() const {
  // The final path is kept once it is read (the base may be made meanwhile).
  if (m_baseOnDisk.empty()) m_baseOnDisk = m_fs.FinalPathOf(m_base);
  return BaseOnDisk::Of(m_fs, m_base, m_baseOnDisk);
}

void OwnFiles::KnowOwnFolder(const std::string& name) const { m_ownFolders.insert(NameKey(name)); }

std::string OwnFiles::PathOf(const std::string& relative) const { return Join(m_base, NameOf(relative)); }

bool OwnFiles::Read(const std::string& relative, std::size_t maxBytes, std::string* bytes) const {
  bytes->clear();
  return Judge(relative) == Place::kOwn && m_fs.ReadFile(PathOf(relative), maxBytes, bytes);
}

bool OwnFiles::MakeFolders(const std::string& relative, std::vector<std::string>* made) {
  FolderAccess::Entry entry;
  // The base and what is above it: the folder the user chose, by whatever
  // path; its checks judged it where it is on disk.
  if (!m_fs.Lookup(m_base, &entry)) {
    // Each folder below the drive's root, by character: a trail byte may be 0x5C.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < m_base.size(); i += IsGbkLeadByte(m_base[i]) && i + 1 < m_base.size() ? 2 : 1)
      if (m_base[i] == '\\' && i > 2) ends.push_back(i);
    ends.push_back(std::string::npos);
    for (std::size_t at : ends) {
      const std::string part = m_base.substr(0, at);
      if (!m_fs.Lookup(part, &entry)) {
        if (!m_fs.MakeFolder(part)) return false;
        if (made) made->push_back(part);
      } else if (!entry.folder) {
        return false;
      }
    }
  } else if (!entry.folder) {
    return false;
  }
  const std::string name = NameOf(relative);
  std::vector<std::string> way;
  for (std::string up = name; !up.empty(); up = TargetFolderOf(up)) way.insert(way.begin(), up);
  for (const std::string& part : way) {
    if (m_ownFolders.count(NameKey(part))) continue;
    switch (Judge(part)) {
      case Place::kElsewhere:
        return false;
      case Place::kFree:
        if (!m_fs.MakeFolder(PathOf(part))) return false;
        if (made) made->push_back(PathOf(part));
        break;
      case Place::kOwn:
        if (!m_fs.Lookup(PathOf(part), &entry) || !entry.folder) return false;
        break;
    }
    KnowOwnFolder(part);
  }
  return true;
}

bool OwnFiles::CreateNew(const std::string& relative, const FileContent& content) {
  return Judge(relative) == Place::kFree && m_fs.CreateNewFile(PathOf(relative), content) == Creation::kMade;
}

std::string OwnFiles::CreateStaged(const std::string& relative, const FileContent& content) {
  const std::string name = NameOf(relative);
  FolderAccess::Entry entry;
  for (int n = 0; n < kStagingNames; ++n) {
    const std::string staged = StagedName(name, n);
    // A name there is passed over; none is made below a folder that leads elsewhere.
    if (Judge(staged) != Place::kFree) {
      if (m_fs.Lookup(PathOf(staged), &entry)) continue;
      break;
    }
    // Exclusive: a name taken that no look finds (a dangling link under Wine) is passed over too.
    const Creation made = m_fs.CreateNewFile(PathOf(staged), content);
    if (made == Creation::kTaken) continue;
    if (made == Creation::kFailed) break;
    m_staged.insert(NameKey(staged));
    return staged;
  }
  return std::string();
}

std::string OwnFiles::MoveAside(const std::string& relative, MoveResult* result) {
  *result = MoveResult::kFailed;
  if (Judge(relative) != Place::kOwn) return std::string();
  // Its name is made first, then taken over: a move without replace is no
  // exclusive making under Wine, which lets it replace a dangling link.
  const std::string aside = CreateStaged(relative, FileContent::Of(std::string()));
  if (aside.empty()) return std::string();
  *result = m_fs.Rename(PathOf(relative), PathOf(aside), true);
  if (*result == MoveResult::kMoved) return aside;
  Remove(aside);
  return std::string();
}

bool OwnFiles::Replace(const std::string& relative, const FileContent& content) {
  const std::string name = NameOf(relative);
  // Below the base, only in folders of its own; a folder at the name stays.
  FolderAccess::Entry entry;
  if (!IsOwnPlace(TargetFolderOf(name)) || (m_fs.Lookup(PathOf(name), &entry) && entry.folder)) return false;
  const std::string staged = CreateStaged(name, content);
  if (staged.empty()) return false;
  // The rename replaces the name itself, a link there too, never what it leads to.
  MoveResult moved = m_fs.Rename(PathOf(staged), PathOf(name), true);
  for (int tries = 0; moved == MoveResult::kInUse && tries < kInUseTries; ++tries) {
    m_fs.Wait(kInUseWaitMs);
    moved = m_fs.Rename(PathOf(staged), PathOf(name), true);
  }
  if (moved == MoveResult::kMoved) {
    m_staged.erase(NameKey(staged));
    return true;
  }
  Remove(staged);
  return false;
}

MoveResult OwnFiles::Move(const std::string& from, const std::string& to, bool replace) {
  if (Judge(from) != Place::kOwn) return MoveResult::kFailed;
  switch (Judge(to)) {
    case Place::kElsewhere:
      return MoveResult::kFailed;
    case Place::kOwn:
      if (!replace) return MoveResult::kTaken;
      break;
    case Place::kFree:
      break;
  }
  return m_fs.Rename(PathOf(from), PathOf(to), replace);
}

bool OwnFiles::SetAttributes(const std::string& relative, std::uint32_t attributes) {
  return Judge(relative) == Place::kOwn && m_fs.SetAttributes(PathOf(relative), attributes);
}

Removal OwnFiles::Remove(const std::string& relative) {
  switch (Judge(relative)) {
    case Place::kFree:
      break;
    case Place::kElsewhere:
      // Kept where it is told to lead elsewhere; where it cannot be told, it
      // stays as a file that could not be removed.
      return WhereBaseIs().Tells() ? Removal::kKept : Removal::kFailed;
    case Place::kOwn:
      if (!m_fs.RemoveFile(PathOf(relative))) return Removal::kFailed;
      break;
  }
  m_staged.erase(NameKey(NameOf(relative)));
  return Removal::kGone;
}

void OwnFiles::RemoveEmptyFolder(const std::string& relative) {
  m_ownFolders.erase(NameKey(NameOf(relative)));
  FolderAccess::Entry entry;
  const std::string path = PathOf(relative);
  if (Judge(relative) == Place::kOwn && m_fs.Lookup(path, &entry) && entry.folder) m_fs.RemoveEmptyFolder(path);
}

void OwnFiles::RemoveMadeFolder(const std::string& fullPath) {
  const std::string path = TrimTrailingBackslashes(fullPath);
  const std::string prefix = NameKey(TrimTrailingBackslashes(m_base) + "\\");
  if (NameKey(path).compare(0, prefix.size(), prefix) == 0) {
    RemoveEmptyFolder(path.substr(prefix.size()));
    return;
  }
  // The base or a folder above it: judged in the folder that holds it.
  const std::string parent = TargetFolderOf(path);
  if (parent.empty()) return;
  OwnFiles(m_fs, parent).RemoveEmptyFolder(path.substr(parent.size() + 1));
}

}  // namespace zqsetup
