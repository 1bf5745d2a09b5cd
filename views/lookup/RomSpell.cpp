#include "RomSpell.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Level-2 rows, generated (tools/romspell/gen_level2.py).
struct Level2Row {
  char letter;
  const char* bytes;
};
#define ZQ_LEVEL2_ROW(letter, bytes) {letter, bytes},
const Level2Row kLevel2[] = {
#include "RomSpellLevel2.inc"
};
#undef ZQ_LEVEL2_ROW

// The level-1 characters (ordered by pinyin in GB2312) of each initial.
struct Level1Range {
  char letter;
  unsigned first, last;
};
const Level1Range kLevel1[] = {
    {'a', 0xB0A1, 0xB0C4}, {'b', 0xB0C5, 0xB2C0}, {'c', 0xB2C1, 0xB4ED}, {'d', 0xB4EE, 0xB6E9},
    {'e', 0xB6EA, 0xB7A1}, {'f', 0xB7A2, 0xB8C0}, {'g', 0xB8C1, 0xB9FD}, {'h', 0xB9FE, 0xBBF6},
    {'j', 0xBBF7, 0xBFA5}, {'k', 0xBFA6, 0xC0AB}, {'l', 0xC0AC, 0xC2E7}, {'m', 0xC2E8, 0xC4C2},
    {'n', 0xC4C3, 0xC5B5}, {'o', 0xC5B6, 0xC5BD}, {'p', 0xC5BE, 0xC6D9}, {'q', 0xC6DA, 0xC8BA},
    {'r', 0xC8BB, 0xC8F5}, {'s', 0xC8F6, 0xCBF9}, {'t', 0xCBFA, 0xCDD9}, {'w', 0xCDDA, 0xCEF3},
    {'x', 0xCEF4, 0xD1B8}, {'y', 0xD1B9, 0xD4D0}, {'z', 0xD4D1, 0xD7F9},
};

// Polyphonic level-1 characters moved between rows.
struct Adjustment {
  char letter;
  bool add;
  unsigned code;
};
const Adjustment kAdjustments[] = {
    {'b', true, 0xBABB /*夯*/},  {'b', false, 0xB0C7 /*扒*/}, {'b', false, 0xB0D2 /*耙*/}, {'b', false, 0xB0F2 /*膀*/},
    {'c', true, 0xD4F8 /*曾*/},  {'c', true, 0xD6D8 /*重*/},  {'c', false, 0xB2D8 /*藏*/}, {'c', false, 0xB3D7 /*匙*/},
    {'c', false, 0xB4B1 /*幢*/}, {'d', false, 0xB5AF /*弹*/}, {'d', false, 0xB5D4 /*翟*/}, {'d', false, 0xB6DA /*囤*/},
    {'e', true, 0xC5B6 /*哦*/},  {'f', false, 0xB8AC /*脯*/}, {'g', true, 0xBFA9 /*咯*/},  {'g', true, 0xBFFE /*傀*/},
    {'g', false, 0xB8F2 /*蛤*/}, {'h', true, 0xB8F2 /*蛤*/},  {'h', true, 0xD0D0 /*行*/},  {'h', false, 0xBABB /*夯*/},
    {'h', false, 0xBBE1 /*会*/}, {'j', true, 0xC6DA /*期*/},  {'j', false, 0xBCF7 /*槛*/}, {'k', true, 0xBBE1 /*会*/},
    {'k', true, 0xBCF7 /*槛*/},  {'k', false, 0xBFA9 /*咯*/}, {'k', false, 0xBFFE /*傀*/}, {'o', false, 0xC5B6 /*哦*/},
    {'p', true, 0xB0C7 /*扒*/},  {'p', true, 0xB0D2 /*耙*/},  {'p', true, 0xB0F2 /*膀*/},  {'p', true, 0xB2B4 /*泊*/},
    {'p', true, 0xB8AC /*脯*/},  {'q', false, 0xC6DC /*栖*/}, {'s', true, 0xB3D7 /*匙*/},  {'s', true, 0xD6C5 /*峙*/},
    {'t', true, 0xB5AF /*弹*/},  {'t', true, 0xB6DA /*囤*/},  {'x', true, 0xC6DC /*栖*/},  {'x', false, 0xD0D0 /*行*/},
    {'z', true, 0xB2D8 /*藏*/},  {'z', true, 0xB4B1 /*幢*/},  {'z', true, 0xB5D4 /*翟*/},  {'z', false, 0xD4F8 /*曾*/},
    {'z', false, 0xD6C5 /*峙*/},
};

void AppendCode(std::string* row, unsigned code) {
  row->push_back(static_cast<char>(code >> 8));
  row->push_back(static_cast<char>(code & 0xFF));
}

// A full-width form: A3 then the ASCII code plus 0x80.
void AppendFullWidth(std::string* row, char c) {
  row->push_back(static_cast<char>(0xA3));
  row->push_back(static_cast<char>(static_cast<unsigned char>(c) + 0x80));
}

bool IsRemoved(char letter, unsigned code) {
  for (const Adjustment& a : kAdjustments)
    if (a.letter == letter && !a.add && a.code == code) return true;
  return false;
}

std::string LetterRow(char letter) {
  std::string row;
  for (const Level1Range& range : kLevel1) {
    if (range.letter != letter) continue;
    for (unsigned code = range.first; code <= range.last; ++code) {
      const unsigned low = code & 0xFF;
      if (low < 0xA1 || low > 0xFE || IsRemoved(letter, code)) continue;
      AppendCode(&row, code);
    }
    for (const Adjustment& a : kAdjustments)
      if (a.letter == letter && a.add) AppendCode(&row, a.code);
    for (const Level2Row& level2 : kLevel2)
      if (level2.letter == letter) row += level2.bytes;
    return row;
  }
  // No initial uses the letter (i, u, v): the letter itself stands in.
  const char upper = static_cast<char>(letter - 'a' + 'A');
  row = {letter, upper};
  AppendFullWidth(&row, letter);
  AppendFullWidth(&row, upper);
  return row;
}

std::string LetterAlias(char letter) {
  const char upper = static_cast<char>(letter - 'a' + 'A');
  std::string alias = {letter, upper};
  AppendFullWidth(&alias, letter);
  AppendFullWidth(&alias, upper);
  // Digits whose Chinese reading begins with the letter; four letters repeat themselves.
  const char* digits = "";
  bool again = false;
  switch (letter) {
    case 'b': digits = "8", again = true; break;
    case 'e': digits = "2", again = true; break;
    case 'j': digits = "9", again = true; break;
    case 'l': digits = "60"; break;
    case 'q': digits = "7", again = true; break;
    case 's': digits = "34"; break;
    case 'w': digits = "5"; break;
    case 'y': digits = "1"; break;
    default: break;
  }
  for (const char* d = digits; *d; ++d) {
    alias.push_back(*d);
    AppendFullWidth(&alias, *d);
  }
  if (again) alias.push_back(letter);
  return alias;
}

// Byte offset of the first occurrence of `needle` (n bytes) in hay[from, size), or -1.
int Find(const char* hay, int size, int from, const char* needle, int n) {
  if (n < 1 || from < 0) return -1;
  for (int i = from; i + n <= size; ++i) {
    if (hay[i] == needle[0] && std::memcmp(hay + i, needle, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

bool High(char c) { return static_cast<unsigned char>(c) > 0x80; }

// For every pair of bytes, the letter rows in which CheckInitial finds it: built once,
// read-only afterwards, so Match does one lookup per name position.
class InitialMasks {
 public:
  explicit InitialMasks(const CRomSpell& spell) : masks_(65536, 0) {
    for (int index = 0; index < 26; ++index) {
      const std::uint32_t bit = 1u << index;
      const std::string& alias = spell.Alias(index);
      for (size_t i = 0; i + 1 < alias.size(); ++i) masks_[Key(alias[i], alias[i + 1])] |= bit;
      const std::string& row = spell.Row(index);
      for (size_t i = 0; i + 1 < row.size(); i += 2) masks_[Key(row[i], row[i + 1])] |= bit;
    }
  }
  bool Has(int index, const char* pair) const { return (masks_[Key(pair[0], pair[1])] >> index) & 1u; }

 private:
  static unsigned Key(char a, char b) {
    return static_cast<unsigned>(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
  }
  std::vector<std::uint32_t> masks_;
};

const InitialMasks& Masks(const CRomSpell& spell) {
  static const InitialMasks masks(spell);  // every CRomSpell holds the same rows
  return masks;
}

}  // namespace

CRomSpell::CRomSpell() {
  for (int i = 0; i < 26; ++i) {
    m_table[i] = LetterRow(static_cast<char>('a' + i));
    m_alias[i] = LetterAlias(static_cast<char>('a' + i));
  }
  for (int d = 0; d < 10; ++d) {
    std::string& row = m_table[26 + d];
    row.push_back(static_cast<char>('0' + d));
    AppendFullWidth(&row, static_cast<char>('0' + d));
  }
  Masks(*this);
}

CRomSpell::~CRomSpell() = default;

int CRomSpell::CheckInitial(int index, const char* pair) const {
  if (index < 0 || index >= kRows || !pair) return -1;
  const std::string& alias = m_alias[index];
  if (Find(alias.data(), static_cast<int>(alias.size()), 0, pair, 2) >= 0) return 0;
  const std::string& row = m_table[index];
  for (int at = Find(row.data(), static_cast<int>(row.size()), 0, pair, 2); at >= 0;
       at = Find(row.data(), static_cast<int>(row.size()), at + 1, pair, 2)) {
    if (at % 2 == 0) return at;  // an odd offset straddles two characters
  }
  return -1;
}

bool CRomSpell::HasInitial(int index, const char* pair) const {
  return index >= 0 && index < 26 && Masks(*this).Has(index, pair);
}

int CRomSpell::Match(const char* name, const int* nameLength, const char* code, const int*, const char* key,
                     const int* keyLength) const {
  if (!name || !nameLength || *nameLength < 1 || !key || !keyLength || *keyLength < 1) return -1;
  const int nameLen = *nameLength, keyLen = *keyLength;

  char codeBuf[32] = {};
  int codeLen = 0;
  while (code && codeLen < 31 && code[codeLen]) {
    codeBuf[codeLen] = code[codeLen];
    ++codeLen;
  }
  const int inCode = Find(codeBuf, codeLen, 0, key, keyLen);
  if (inCode >= 0) return inCode == 0 ? 0 : 10;

  if (keyLen > nameLen) return -1;
  if (std::memcmp(name, key, static_cast<size_t>(keyLen)) == 0) return 0;

  int pos = 0;
  while (pos < nameLen && name[pos] == ' ') ++pos;
  if (pos == nameLen) return -1;
  int result = 0;
  int k = 0;
  char pair[3] = {};
  auto pairAt = [&](int at) {
    pair[0] = name[at];
    pair[1] = at + 1 < nameLen ? name[at + 1] : '\0';
    return pair;
  };

  for (;;) {
    while (k < keyLen && key[k] == ' ') ++k;
    if (k >= keyLen) return -1;

    if (k < keyLen - 1 && High(key[k]) && High(key[k + 1])) {
      // A Chinese character, typed as such.
      const int f = Find(name, nameLen, pos, key + k, 2);
      if (f < 0) return -1;
      if (f != pos) {
        if (f % 2 != 0) return -1;
        result = 10;
      }
      k += 2;
      if (k >= keyLen) return result;
      pos = f + 2;
      if (pos >= nameLen) return -1;
      continue;
    }

    char c = key[k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const int f = Find(name, nameLen, pos, &c, 1);
    // Only letters have an initial; digits and signs match as plain bytes.
    const int idx = (c >= 'A' && c <= 'Z') ? c - 'A' : -1;

    if (f >= 0 && !HasInitial(idx, pairAt(pos))) {
      // The key's byte occurs as plain text and the character at pos does not carry it.
      k += 1;
      if (k >= keyLen) return result;
      if (f + 1 >= nameLen) return -1;
      pos = f;
      if (f != 0) {
        if (f % 2 != 0) return -1;
        result = 10;
      }
      continue;
    }

    bool matched = false;
    for (int off = pos; off < nameLen - 1;) {
      if (HasInitial(idx, pairAt(off))) {
        pos = off + 2;
        if (f >= 0 && f < pos) pos = f;
        if (k == keyLen - 1) return result;
        if (pos >= nameLen) return -1;
        k += 1;
        matched = true;
        break;
      }
      off += (High(name[off]) && High(name[off + 1])) ? 2 : 1;
      result = 10;
    }
    if (!matched) return -1;
  }
}
