// Tests' file system in memory for the setup's decisions and its one place
// for file changes. Folders and files by full path, found without regard to
// ASCII case as Windows finds them. A held file cannot be deleted or moved
// (another program has it open); what lies below a link stands for the files
// of the folder it leads to. A link given its target, a mapped drive and an
// 8.3 alias lead on to it when a path is followed to its end (FinalPathOf), as
// they do on Windows. A symbolic link to a file behaves as under Wine: a plain
// file to look at; reading, deleting or moving from it reach the file it
// leads to; a new file is never made at its name; a move onto it with
// replace replaces the link itself. A dangling one too, as under Wine: no
// look finds it, yet no file or folder is made at its name, and a move onto
// it, also without replace, replaces it.
#pragma once
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/logic/FolderAccess.h"
#include "setup/logic/InstallPaths.h"
#include "setup/logic/InstallRecord.h"

namespace zqsetup {

class MemoryFolders : public FolderAccess {
 public:
  void AddFile(const std::string& path, bool held = false, const std::string& content = std::string()) {
    AddParents(path);
    nodes_[NameKey(path)] = {path, false, false, false, held, content};
  }
  void AddFolder(const std::string& path, bool link = false) {
    AddParents(path);
    nodes_[NameKey(path)] = {path, true, link, link, false, std::string()};
  }
  // An 8.3 alias: looking up `alias` finds the node at `path`.
  void AddAlias(const std::string& alias, const std::string& path) { aliases_[NameKey(alias)] = NameKey(path); }
  // A junction or symbolic link at `path` that leads to the folder `target`.
  void AddLinkTo(const std::string& path, const std::string& target) {
    AddFolder(path, true);
    leads_[NameKey(path)] = NameKey(target);
  }
  // The same as Wine shows it: a folder with no tag that says it is a link.
  void AddUntaggedLinkTo(const std::string& path, const std::string& target) {
    AddFolder(path);
    nodes_[NameKey(path)].reparse = true;
    leads_[NameKey(path)] = NameKey(target);
  }
  // A symbolic link at `path` to the file `target`, as Wine shows one, or
  // with its tag as Windows does.
  void AddFileLinkTo(const std::string& path, const std::string& target, bool tagged = false) {
    AddFile(path);
    nodes_[NameKey(path)].link = nodes_[NameKey(path)].reparse = tagged;
    leads_[NameKey(path)] = NameKey(target);
  }
  // A drive letter ("M:") mapped onto `target`, as subst maps one.
  void MapDrive(const std::string& drive, const std::string& target) { leads_[NameKey(drive)] = NameKey(target); }
  // The file system names `path`, at its end, as `final`: Wine names a folder
  // by a drive letter mapped onto it, as that drive's root.
  void NameAs(const std::string& path, const std::string& final) { finalNames_[NameKey(path)] = final; }
  // Wine without a drive letter that reaches `folder` (the home folder of a
  // prefix without Z:): it and everything below it are named at their end by
  // their Unix path, `unixName` ("\\?\unix\...") and the rest.
  void NameOutsideDrives(const std::string& folder, const std::string& unixName) {
    outside_[NameKey(folder)] = unixName;
  }
  // A name there whose final path cannot be read (no access to it).
  void Seal(const std::string& path) { sealed_.push_back(NameKey(path)); }
  // A volume the mount manager does not know (a RAM disk, a mounted image): no
  // final path of anything on it can be read.
  void NoFinalPaths() { noFinalPaths_ = true; }
  // A volume whose links carry no tag, and which says so: Wine's.
  void UntaggedLinks() { untaggedLinks_ = true; }
  // A reparse point that is no link (a cloud file's placeholder): an ordinary
  // file or folder where it stands, which only its tag tells from a link.
  void AddPlaceholder(const std::string& path, bool folder, const std::string& content = std::string()) {
    AddParents(path);
    nodes_[NameKey(path)] = {path, folder, false, true, false, folder ? std::string() : content};
  }
  // A symbolic link at `path` to a file that is not there, as Wine shows one.
  void AddDanglingLink(const std::string& path) {
    AddParents(path);
    dangling_.insert(Follow(NameKey(path)));
  }
  bool HasDanglingLink(const std::string& path) const { return dangling_.count(Follow(NameKey(path))) != 0; }

  // Every file left, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& [key, node] : nodes_)
      if (!node.folder) files.push_back(node.path);
    return files;
  }
  bool Has(const std::string& path) const { return nodes_.count(NameKey(path)) != 0; }
  // The content of the file at `path` itself (no link followed); "?" when there is none.
  std::string ContentAt(const std::string& path) const {
    const auto it = nodes_.find(NameKey(path));
    return it == nodes_.end() || it->second.folder ? "?" : it->second.content;
  }
  bool LeadsElsewhere(const std::string& path) const { return leads_.count(NameKey(path)) != 0; }

  bool Lookup(const std::string& path, Entry* entry) const override {
    // Links on the way are followed, the name itself is not.
    std::string key = NameKey(TrimTrailingBackslashes(path));
    const std::string parent = ParentKey(key);
    if (aliases_.count(key)) key = aliases_.at(key);
    else if (!parent.empty()) key = Follow(parent) + key.substr(parent.size());
    if (aliases_.count(key)) key = aliases_.at(key);
    const auto it = nodes_.find(key);
    if (it == nodes_.end()) return false;
    *entry = EntryOf(it->second);
    return true;
  }
  std::string FinalPathOf(const std::string& path) const override {
    std::string key = Follow(NameKey(TrimTrailingBackslashes(path)));
    if (noFinalPaths_ || std::find(sealed_.begin(), sealed_.end(), key) != sealed_.end()) return std::string();
    if (finalNames_.count(key)) return finalNames_.at(key);
    if (key.size() == 2 && key[1] == ':') return key + "\\";  // a drive's root
    const auto it = nodes_.find(key);
    if (it == nodes_.end()) return std::string();
    for (const auto& [folder, unixName] : outside_)
      if (key.compare(0, folder.size(), folder) == 0 && (key.size() == folder.size() || key[folder.size()] == '\\'))
        return unixName + it->second.path.substr(folder.size());
    return it->second.path;
  }
  bool LinksCarryTags(const std::string&) const override { return !untaggedLinks_; }
  std::vector<Entry> List(const std::string& folder) const override {
    std::vector<Entry> entries;
    for (const auto& [key, node] : nodes_)
      if (ParentKey(key) == Follow(NameKey(TrimTrailingBackslashes(folder)))) entries.push_back(EntryOf(node));
    return entries;
  }
  bool ReadFile(const std::string& path, std::size_t maxBytes, std::string* bytes) const override {
    const auto it = nodes_.find(Follow(NameKey(path)));
    if (it == nodes_.end() || it->second.folder || it->second.content.size() > maxBytes) return false;
    *bytes = it->second.content;
    return true;
  }
  Creation CreateNewFile(const std::string& path, const FileContent& content) override {
    std::string key;
    if (!NewPlace(path, &key)) return key.empty() ? Creation::kFailed : Creation::kTaken;
    std::string bytes;
    const bool filled = !content.fill || content.fill([&](const char* data, std::size_t size) {
      bytes.append(data, size);
      return true;
    });
    if (!filled) return Creation::kFailed;
    nodes_[key] = {PathOfKey(key, path), false, false, false, false, bytes};
    return Creation::kMade;
  }
  bool MakeFolder(const std::string& path) override {
    std::string key;
    if (!NewPlace(path, &key)) return false;
    nodes_[key] = {PathOfKey(key, path), true, false, false, false, std::string()};
    return true;
  }
  MoveResult Rename(const std::string& from, const std::string& to, bool replace) override {
    const auto source = nodes_.find(Follow(NameKey(from)));
    if (source == nodes_.end() || source->second.folder) return MoveResult::kFailed;
    if (source->second.held) return MoveResult::kInUse;
    const std::string parent = ParentKey(NameKey(TrimTrailingBackslashes(to)));
    const std::string folder = Follow(parent);
    const auto holder = nodes_.find(folder);
    if (holder == nodes_.end() || !holder->second.folder) return MoveResult::kFailed;
    const std::string key = folder + NameKey(to).substr(parent.size());
    dangling_.erase(key);
    if (const auto there = nodes_.find(key); there != nodes_.end()) {
      if (!replace) return MoveResult::kTaken;
      if (there->second.folder) return MoveResult::kFailed;
      if (there->second.held) return MoveResult::kInUse;
      nodes_.erase(there);
      leads_.erase(key);  // the link itself is replaced
    }
    Node moved = source->second;
    moved.path = PathOfKey(key, to);
    nodes_.erase(source);
    nodes_[key] = moved;
    return MoveResult::kMoved;
  }
  bool SetAttributes(const std::string& path, std::uint32_t) override {
    return nodes_.count(Follow(NameKey(path))) != 0;
  }
  bool RemoveFile(const std::string& path) override {
    const auto it = nodes_.find(Follow(NameKey(path)));
    if (it == nodes_.end() || it->second.folder) return true;
    if (it->second.held) return false;
    nodes_.erase(it);
    return true;
  }
  // Each wait lets `onWait` change the folders (a holder lets a file go).
  void Wait(unsigned) override {
    ++waits;
    if (onWait) onWait(this);
  }
  void Hold(const std::string& path) { nodes_[Follow(NameKey(path))].held = true; }
  void Release(const std::string& path) { nodes_[Follow(NameKey(path))].held = false; }
  int waits = 0;
  void (*onWait)(MemoryFolders*) = nullptr;

  void RemoveEmptyFolder(const std::string& path) override {
    const std::string key = Follow(NameKey(TrimTrailingBackslashes(path)));
    for (const auto& [other, node] : nodes_)
      if (ParentKey(other) == key) return;
    nodes_.erase(key);
  }

 private:
  struct Node {
    std::string path;
    bool folder, link, reparse, held;
    std::string content;
  };
  // Whatever leads elsewhere on the way, from the left, until nothing does.
  std::string Follow(std::string key) const {
    const auto startsWith = [&](const auto& lead) {
      const std::string& from = lead.first;
      return key.compare(0, from.size(), from) == 0 && (key.size() == from.size() || key[from.size()] == '\\');
    };
    for (int hops = 0; hops < 16; ++hops) {
      const auto link = std::find_if(leads_.begin(), leads_.end(), startsWith);
      const auto alias = std::find_if(aliases_.begin(), aliases_.end(), startsWith);
      if (link != leads_.end()) key = link->second + key.substr(link->first.size());
      else if (alias != aliases_.end()) key = alias->second + key.substr(alias->first.size());
      else break;
    }
    return key;
  }
  // Where a new name at `path` goes: in the folder its parent leads to, and
  // only where nothing (not even a link) has the name; `key` stays empty when
  // there is no such folder.
  bool NewPlace(const std::string& path, std::string* key) const {
    const std::string asked = NameKey(TrimTrailingBackslashes(path));
    const std::string parent = ParentKey(asked);
    const std::string folder = Follow(parent);
    const auto holder = nodes_.find(folder);
    if (parent.empty() || holder == nodes_.end() || !holder->second.folder) return false;
    *key = folder + asked.substr(parent.size());
    return nodes_.count(*key) == 0 && dangling_.count(*key) == 0;
  }
  // The stored spelling of a new node: its folder's, and the name as asked.
  std::string PathOfKey(const std::string& key, const std::string& asked) const {
    const std::string name = TrimTrailingBackslashes(asked).substr(LastSeparator(TrimTrailingBackslashes(asked), '\\') + 1);
    return nodes_.at(ParentKey(key)).path + "\\" + name;
  }
  static std::string ParentKey(const std::string& key) {
    const std::size_t slash = LastSeparator(key, '\\');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
  }
  static Entry EntryOf(const Node& node) {
    Entry entry;
    const std::size_t slash = LastSeparator(node.path, '\\');
    entry.name = slash == std::string::npos ? node.path : node.path.substr(slash + 1);
    entry.folder = node.folder;
    entry.link = node.link;
    entry.reparse = node.reparse;
    return entry;
  }
  void AddParents(const std::string& path) {
    for (std::size_t at = LastSeparator(path, '\\'); at != std::string::npos && at > 2;
         at = LastSeparator(path.substr(0, at), '\\')) {
      const std::string up = path.substr(0, at);
      if (!nodes_.count(NameKey(up))) nodes_[NameKey(up)] = {up, true, false, false, false, std::string()};
    }
  }
  std::map<std::string, Node> nodes_;
  std::map<std::string, std::string> aliases_;  // keys of 8.3 names, and of what they name
  std::map<std::string, std::string> leads_;    // keys of links and drives, and of where they lead
  std::map<std::string, std::string> finalNames_;
  std::map<std::string, std::string> outside_;  // keys of folders no drive reaches, and their Unix names
  std::vector<std::string> sealed_;
  std::set<std::string> dangling_;  // keys where they are
  bool noFinalPaths_ = false;
  bool untaggedLinks_ = false;
};

}  // namespace zqsetup
