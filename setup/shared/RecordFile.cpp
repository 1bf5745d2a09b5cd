/*
 * Reads and writes the install folder's record through OwnFiles on the real file system;
 * RecordText makes the text and ParseRecord checks it.
 */
#include "setup/shared/RecordFile.h"

#include "setup/logic/InstallRecord.h"
#include "setup/logic/OwnFiles.h"
#include "setup/shared/WinFolderAccess.h"

namespace zqsetup {

bool ReadRecordFile(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  WinFolderAccess fs;
  std::string text;
  return OwnFiles(fs, folder).Read(kRecordFile, kMaxRecordBytes, &text) && ParseRecord(text, names);
}

bool WriteRecordFile(const std::string& folder, const std::vector<std::string>& names) {
  WinFolderAccess fs;
  FileContent content = FileContent::Of(RecordText(names));
  // Asks OwnFiles to flush the new record as it is written.
  content.flush = true;
  return OwnFiles(fs, folder).Replace(kRecordFile, content);
}

}  // namespace zqsetup
