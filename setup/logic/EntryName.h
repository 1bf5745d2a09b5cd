// Names of archive entries: the reductions the installer has always applied,
// and the check that what remains stays inside the install folder.
#pragma once
#include <string>
#include <string_view>

namespace zqsetup {

// Longest name the zip wrapper takes, terminating NUL included.
constexpr std::size_t kMaxEntryName = 260;

// The system's path limits, in characters without the terminating NUL: a
// whole path (MAX_PATH), and a folder that CreateDirectory makes (MAX_PATH - 12).
constexpr std::size_t kMaxPathChars = 259;
constexpr std::size_t kMaxFolderChars = 247;
// What a staging copy adds to its target's name: "~" and four digits.
constexpr std::size_t kStagingSuffixLength = 5;

// `raw` is the name as stored (its full length, NULs included). Drops drive
// prefixes and leading separators and skips past "\..\"-style runs; then
// refuses (FALSE, `out` cleared) a name that is empty, too long, holds a NUL
// or a control character, starts with two separators (UNC), has a ':' or one
// of <>"|?*, is not GBK (a lead byte without a trail byte, 0xFF), or has a
// component that is "..", dots only, ends in a dot or blank, is a device name
// (CON, NUL, COM1, LPT1, AUX, PRN, CONIN$, CONOUT$, with any extension) or has
// "~" before a digit (a short-name alias, and the form of staging copies).
bool SanitizeEntryName(std::string_view raw, std::string* out);

// Characters of a GBK text: a lead byte and its trail byte count as one.
std::size_t GbkLength(std::string_view text);

// The longest install folder (characters, without its trailing backslash)
// under which entry `name` (sanitised) and its staging copy keep within the
// path limits; 0 when no folder is short enough.
std::size_t MaxFolderLengthFor(std::string_view name);

}  // namespace zqsetup
