#pragma once
// What the test server answers, one function per ask type, looked up in a map. The
// request and reply classes of each entry let the server decode requests for its log
// and build error replies of the right class.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

struct AnswerEntry {
  const google::protobuf::Message* request = nullptr;  // prototypes (default instances)
  const google::protobuf::Message* reply = nullptr;
  std::function<std::string(const std::string& requestPayload)> answer;  // the reply payload
};

class AnswerTable {
 public:
  // One answer per ask type: a second one would silently replace the first, so it is
  // refused (std::logic_error) and the server does not start.
  template <class Req, class Res>
  void Register(int askType, std::function<std::string(const Req&)> answer) {
    Add(askType, AnswerEntry{&Req::default_instance(), &Res::default_instance(),
                             [answer](const std::string& payload) {
                               Req request;
                               request.ParseFromString(payload);
                               return answer(request);
                             }});
  }
  // Lets `more` add to the reply of the answer registered for the ask type (an empty
  // reply when there is none).
  template <class Req, class Res>
  void Extend(int askType, std::function<void(const Req&, Res*)> more) {
    const AnswerEntry* earlier = Find(askType);
    std::function<std::string(const std::string&)> before = earlier ? earlier->answer : nullptr;
    entries_[askType] = AnswerEntry{&Req::default_instance(), &Res::default_instance(),
                                    [before, more](const std::string& payload) {
                                      Req request;
                                      request.ParseFromString(payload);
                                      Res reply;
                                      if (before) reply.ParseFromString(before(payload));
                                      more(request, &reply);
                                      return reply.SerializeAsString();
                                    }};
  }
  const AnswerEntry* Find(int askType) const;

 private:
  void Add(int askType, AnswerEntry entry);

  std::map<int, AnswerEntry> entries_;
};

// A reply of the entry's class carrying only an error code and a UTF-8 text.
std::string BuildErrorReply(const AnswerEntry& entry, int errCode, const std::string& info);

// The decoded request as a JSON string holding protobuf's text form, or "" when the
// class is unknown or the bytes do not parse.
std::string RequestJson(const AnswerEntry* entry, const std::string& payload);
