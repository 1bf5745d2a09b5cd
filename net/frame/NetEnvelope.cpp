/*
 * Fills the message header and pack, inserts packs into the envelope's map, and serializes one
 * message as a frame body. Received bodies come back through ParseEnvelope. BuildEnvelopeBody
 * places the message under key 0 and, on the secret path, fills the map entry directly so that the
 * only copy left unwiped is the returned string.
 */
#include "NetEnvelope.h"

#include <climits>
#include <ctime>

#include "SecureClear.h"

void FillMsgBody(MsgBody* body, int msgType, int askType, int discard,
                 std::uint64_t serverSequence, std::uint64_t askSequence) {
  body->set_m_lasktype(static_cast<std::uint32_t>(askType));
  body->set_m_lserversequence(serverSequence);
  body->set_m_lasksequence(askSequence);
  body->set_m_cmsgacktype(1);
  body->set_m_cmsgtype(msgType);
  body->set_m_ssendcount(1);
  body->set_m_lexpiretime(0);
  body->set_m_isendtimeapp(static_cast<std::uint64_t>(std::time(nullptr)));
  body->set_m_lresult(0);
  body->set_m_lback(0);
  body->set_m_idiscard(discard);
}

void FillNetPack(NetPack* pack, const MsgBody& body, const std::string& msg) {
  *pack->mutable_m_msgbody() = body;
  pack->set_m_msg(msg);
}

bool AddNetPack(NetEnvelope* envelope, const NetPack& pack, std::uint32_t key) {
  // A pack with all fields at their defaults serializes to zero bytes; for example, a default
  // NetPack() is refused here.
  if (pack.ByteSizeLong() == 0) return false;
  envelope->mutable_m_net_pack()->insert({key, pack});
  return true;
}

void PackMessage(NetEnvelope* envelope, const MsgBody& body, const std::string& msg,
                 std::uint32_t key) {
  NetPack pack;
  FillNetPack(&pack, body, msg);
  AddNetPack(envelope, pack, key);
}

std::string BuildEnvelopeBody(const MsgBody& body, const std::string& msg, bool secret) {
  NetEnvelope envelope;
  if (!secret) {
    PackMessage(&envelope, body, msg, 0);
    return envelope.SerializeAsString();
  }
  // Built in place: PackMessage's intermediate pack would be a copy freed unwiped.
  FillNetPack(&(*envelope.mutable_m_net_pack())[0], body, msg);
  std::string bytes = envelope.SerializeAsString();
  // The serialized string is a separate copy, so wiping the envelope does not change the returned
  // bytes.
  WipeEnvelopeMessages(&envelope);
  return bytes;
}

void WipeEnvelopeMessages(NetEnvelope* envelope) {
  for (auto& entry : *envelope->mutable_m_net_pack()) SecureClear(entry.second.mutable_m_msg());
}

bool ParseEnvelope(const char* data, std::size_t size, NetEnvelope* envelope) {
  // ParseFromArray takes an int size, so a larger body is refused rather than having its length
  // cut down.
  if (size > static_cast<std::size_t>(INT_MAX)) return false;
  return envelope->ParseFromArray(data, static_cast<int>(size));
}
