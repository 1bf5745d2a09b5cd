/*
 * Checks that bytes parse as a run of protobuf wire-format fields by reading each tag and skipping
 * its value, without knowing the message type.
 */
#include "AskCallback.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

bool IsWellFormedMessage(const std::string& bytes) {
  using google::protobuf::internal::WireFormatLite;
  // CodedInputStream takes an int size, so larger inputs are refused rather than cut short.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  while (in.CurrentPosition() < static_cast<int>(bytes.size())) {
    const std::uint32_t tag = in.ReadTag();
    if (tag == 0 || WireFormatLite::GetTagFieldNumber(tag) == 0) return false;
    if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_END_GROUP) return false;
    if (!WireFormatLite::SkipField(&in, tag)) return false;
  }
  return true;
}
