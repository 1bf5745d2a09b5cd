// Does what the user typed select a stock? The key matches when it occurs in the
// stock's code, or when it walks through the stock's GBK name: Chinese characters in
// order, a Latin letter standing for a character whose pinyin begins with it (or for
// the letter itself, ASCII or full-width), and a few digits read in Chinese.
#pragma once
#include <cstdint>
#include <string>

class CRomSpell {
 public:
  static constexpr int kRows = 36;  // a..z, then the digits 0..9

  CRomSpell();
  virtual ~CRomSpell();

  // 0 or 10 when the key matches (0: at the start of the code or name, or a walk
  // that skipped nothing), -1 when it does not or an argument is unusable. Lengths
  // are byte lengths; the code's is accepted and not used.
  int Match(const char* name, const int* nameLength, const char* code, const int* codeLength, const char* key,
            const int* keyLength) const;

  // For row `index` (0..35) and the two bytes at `pair`: 0 when they occur anywhere in
  // the row's aliases, else the byte offset of their first occurrence at an even offset
  // of the row's characters; -1 when there is none or the index is out of range.
  int CheckInitial(int index, const char* pair) const;

  const std::string& Row(int index) const { return m_table[index]; }
  const std::string& Alias(int index) const { return m_alias[index]; }

 private:
  // Match's test of CheckInitial(index, pair) >= 0 for the letter rows, by table.
  bool HasInitial(int index, const char* pair) const;

  std::string m_table[kRows];
  std::string m_alias[kRows];
};
