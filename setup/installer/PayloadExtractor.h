// Unpacks the payload into the install folder in three steps: every entry is
// checked before anything is written, then each is written to a staging copy
// beside its target, and only when all are written and checked are they moved
// into place. A failure or a stop removes the copies and leaves the folder as
// it was.
#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "setup/installer/ZipReader.h"
#include "setup/shared/InstallFolder.h"

struct ExtractOutcome {
  ZipResult result = kZipOk;  // kZipOk when every entry is in place
  int failedIndex = -1;       // the entry that failed or was refused
  bool restored = true;       // after a failure: every file that was there is back as it was
};

// `progress` gets the percent after each entry written (at most 99); the
// caller reports the 100. `stop`, when set while entries are written or a
// file in the way is waited for, ends the run with kZipStopped and nothing
// changed. A file in the way that stays in use for 5 s ends it with kZipInUse.
ExtractOutcome ExtractPayload(const void* data, unsigned size, const std::string& installDir,
                              const std::function<void(int)>& progress, const std::atomic<bool>* stop = nullptr);

// The extraction thread's work: unpacks into `installDir` and posts to `page`
// UM_EXTRACT_PROGRESS after each entry (at most 99) and 100 at the end, or
// UM_EXTRACT_FAILED with the result and the entry's index.
void ExtractAndReport(HWND page, const void* data, unsigned size, const std::string& installDir,
                      const std::atomic<bool>* stop = nullptr);

// The installer's own payload: resource "ZIP" 139 of this module, locked in place.
bool FindOwnPayload(const void** data, unsigned* size);

// The payload's entry names and the longest install folder (bytes, trailing
// backslash not counted) that every path the programs build below it fits
// under; no names and 0 when the block holds no readable archive or a name is refused.
zqsetup::PayloadFacts ReadPayloadFacts(const void* data, unsigned size);
// The same for the installer's own payload, read once.
const zqsetup::PayloadFacts& OwnPayloadFacts();
