/*
 * Parses script text line by line into a map from ask type to reaction. ReadLine turns one line
 * into an ask type and a reaction. ReadScript skips blank and comment lines and stops at the first
 * line it cannot read.
 */
#include "ScriptFile.h"

#include <sstream>

namespace {

bool ReadLine(const std::string& line, int* askType, Reaction* r) {
  std::istringstream in(line);
  std::string kind;
  // Words after the recognised ones are ignored, so "7 reply extra" reads as a plain reply.
  if (!(in >> *askType >> kind)) return false;
  if (kind == "reply") r->kind = Reaction::Reply;
  else if (kind == "never") r->kind = Reaction::Never;
  else if (kind == "twice") r->kind = Reaction::Twice;
  else if (kind == "unknown-seq") r->kind = Reaction::UnknownSequence;
  else if (kind == "malformed") r->kind = Reaction::Malformed;
  else if (kind == "close") r->kind = Reaction::CloseLink;
  else if (kind == "delay") { r->kind = Reaction::Delay; if (!(in >> r->delayMs) || r->delayMs < 0) return false; }
  else if (kind == "several") { r->kind = Reaction::Several; if (!(in >> r->copies) || r->copies < 1) return false; }
  else if (kind == "error") {
    r->kind = Reaction::Error;
    if (!(in >> r->errCode)) return false;
    // The rest of the line, with leading blanks dropped, becomes the info; with no text it stays
    // empty.
    std::getline(in >> std::ws, r->info);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ReadScript(const std::string& text, std::map<int, Reaction>* reactions, std::string* error) {
  std::istringstream in(text);
  std::string line;
  // Skipped lines still count, so the number in a message is the line number in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int askType = 0;
    Reaction reaction;
    if (!ReadLine(line, &askType, &reaction)) {
      *error = "script line " + std::to_string(number) + " not understood: " + line;
      return false;
    }
    (*reactions)[askType] = reaction;
  }
  return true;
}
