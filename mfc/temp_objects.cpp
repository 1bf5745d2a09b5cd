#include "mfc/temp_objects.h"

#include <vector>

namespace zq::mfc {
namespace {
thread_local std::vector<std::unique_ptr<TempObject>> t_temporaries;
thread_local int t_depth = 0;
}  // namespace

void KeepTemporary(std::unique_ptr<TempObject> object) { t_temporaries.push_back(std::move(object)); }

DispatchScope::DispatchScope() { ++t_depth; }

DispatchScope::~DispatchScope() {
  if (--t_depth == 0) {
    // Destructors of temporaries never dispatch, but move out first anyway.
    std::vector<std::unique_ptr<TempObject>> done;
    done.swap(t_temporaries);
  }
}

}  // namespace zq::mfc
