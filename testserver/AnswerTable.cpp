/*
 * Implements the table's duplicate check and lookup, plus two helpers that work on any registered
 * message class through protobuf reflection.
 */
#include "AnswerTable.h"

#include <stdexcept>

// emplace leaves an existing entry in place and returns false, which is what turns a duplicate
// into the throw.
void AnswerTable::Add(int askType, AnswerEntry entry) {
  if (!entries_.emplace(askType, std::move(entry)).second)
    throw std::logic_error("ask type " + std::to_string(askType) + " has two answers");
}

const AnswerEntry* AnswerTable::Find(int askType) const {
  auto it = entries_.find(askType);
  return it == entries_.end() ? nullptr : &it->second;
}

// Sets whichever spellings of the error-code and info fields the reply class has. A class with
// neither spelling gets an empty reply.
std::string BuildErrorReply(const AnswerEntry& entry, int errCode, const std::string& info) {
  std::unique_ptr<google::protobuf::Message> reply(entry.reply->New());
  const auto* descriptor = reply->GetDescriptor();
  const auto* reflection = reply->GetReflection();
  for (const char* name : {"m_ErrCode", "m_iErrCode"}) {
    if (const auto* field = descriptor->FindFieldByName(name)) reflection->SetInt32(reply.get(), field, errCode);
  }
  for (const char* name : {"m_Info", "m_strInfo"}) {
    if (const auto* field = descriptor->FindFieldByName(name)) reflection->SetString(reply.get(), field, info);
  }
  return reply->SerializeAsString();
}

std::string RequestJson(const AnswerEntry* entry, const std::string& payload) {
  if (!entry || !entry->request) return std::string();
  std::unique_ptr<google::protobuf::Message> request(entry->request->New());
  if (!request->ParseFromString(payload)) return std::string();
  // The text printer is cheap per call, where the JSON printer rebuilds type tables.
  const std::string text = request->ShortDebugString();
  // Wraps the text form in quotes, escaping only quote and backslash; all other characters pass
  // through unchanged.
  std::string json = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') json += '\\';
    json += c;
  }
  return json + "\"";
}
