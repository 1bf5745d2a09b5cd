// Names of archive entries: the reductions the installer has always applied,
// and the check that what remains stays inside the install folder.
#pragma once
#include <string>
#include <string_view>

namespace zqsetup {

// Longest name the zip wrapper takes, terminating NUL included.
constexpr std::size_t kMaxEntryName = 260;

// `raw` is the name as stored (its full length, NULs included). Drops drive
// prefixes and leading separators and skips past "\..\"-style runs; then
// refuses (FALSE, `out` cleared) a name that is empty, too long, holds a NUL
// or a control character, starts with two separators (UNC), has a ':' or one
// of <>"|?*, or still has a ".." (or dots-only) component.
bool SanitizeEntryName(std::string_view raw, std::string* out);

}  // namespace zqsetup
