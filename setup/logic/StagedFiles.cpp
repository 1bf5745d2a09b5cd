#include "setup/logic/StagedFiles.h"

namespace zqsetup {
namespace {

// A file the update replaces may still be held by the client that started
// it and is on its way out, or by a scanner.
constexpr unsigned kInUseWaitMs = 5000;
constexpr unsigned kInUseRetryMs = 250;

}  // namespace

StagedFiles::StagedFiles(FolderAccess& fs, const std::string& folder) : m_fs(fs), m_files(fs, folder) {}

bool StagedFiles::MakeFolders(const std::string& relative) { return m_files.MakeFolders(relative, &m_madeFolders); }

bool StagedFiles::Stage(const std::string& relative, FileContent content, int tag) {
  const std::uint32_t attributes = content.attributes;
  content.attributes = 0;
  const std::string copy = m_files.CreateStaged(relative, content);
  if (copy.empty()) return false;
  m_staged.push_back(StagedFile{tag, attributes, relative, copy, std::string()});
  return true;
}

Placing StagedFiles::PlaceOne(StagedFile* f, const std::function<bool()>& stopped) {
  if (m_files.Judge(f->target) == Place::kOwn) {
    for (unsigned waited = 0;; waited += kInUseRetryMs) {
      MoveResult moved = MoveResult::kFailed;
      f->backup = m_files.MoveAside(f->target, &moved);
      if (!f->backup.empty()) break;
      if (moved != MoveResult::kInUse) return Placing::kFailed;
      if (stopped && stopped()) return Placing::kStopped;
      if (waited >= kInUseWaitMs) return Placing::kInUse;
      m_fs.Wait(kInUseRetryMs);
    }
  }
  if (m_files.Move(f->copy, f->target, false) != MoveResult::kMoved) return Placing::kFailed;
  f->placed = true;
  m_files.SetAttributes(f->target, f->attributes);
  return Placing::kPlaced;
}

Placing StagedFiles::Place(const std::function<bool()>& stopped, int* failedTag) {
  for (StagedFile& f : m_staged) {
    const Placing placing = PlaceOne(&f, stopped);
    if (placing != Placing::kPlaced) {
      *failedTag = f.tag;
      return placing;
    }
  }
  return Placing::kPlaced;
}

bool StagedFiles::Undo() {
  bool restored = true;
  for (auto f = m_staged.rbegin(); f != m_staged.rend(); ++f) {
    if (f->placed) {
      m_files.SetAttributes(f->target, 0);
      if (m_files.Move(f->target, f->copy, false) == MoveResult::kMoved) f->placed = false;
    }
    if (!f->placed && !f->backup.empty() && m_files.Move(f->backup, f->target, false) == MoveResult::kMoved)
      f->backup.clear();
    if (!f->placed) m_files.Remove(f->copy);
    if (f->placed || !f->backup.empty()) restored = false;
  }
  for (auto d = m_madeFolders.rbegin(); d != m_madeFolders.rend(); ++d) m_files.RemoveMadeFolder(*d);
  return restored;
}

void StagedFiles::DropBackups() {
  for (const StagedFile& f : m_staged)
    if (!f.backup.empty()) m_files.Remove(f.backup);
}

}  // namespace zqsetup
