// Unpacks the payload into the install folder: every entry name is checked
// before anything is written, then the entries are extracted in order.
#pragma once
#include <functional>
#include <string>

#include "setup/installer/ZipReader.h"

struct ExtractOutcome {
  ZipResult result = kZipOk;  // kZipOk when every entry was written
  int failedIndex = -1;       // the entry that failed or was refused
};

// `progress` gets the percent after each entry (at most 99); the caller
// reports the 100. Nothing is written when the folder or a name is refused.
ExtractOutcome ExtractPayload(const void* data, unsigned size, const std::string& installDir,
                              const std::function<void(int)>& progress);

// The extraction thread's work: unpacks into `installDir` and posts to `page`
// UM_EXTRACT_PROGRESS after each entry (at most 99) and 100 at the end, or
// UM_EXTRACT_FAILED with the result and the entry's index.
void ExtractAndReport(HWND page, const void* data, unsigned size, const std::string& installDir);

// The installer's own payload: resource "ZIP" 139 of this module, locked in place.
bool FindOwnPayload(const void** data, unsigned* size);
