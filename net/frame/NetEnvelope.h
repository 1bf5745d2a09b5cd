#pragma once
// The envelope that every frame body holds, and the values the client puts in its headers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "NetProtoBuf.pb.h"

using NetEnvelope = ZQ::ZQ_Net_Pack;
using NetPack = ZQ::ZQ_Net_Pack_Net_Pack;
using MsgBody = ZQ::ZQ_Net_Pack_Net_Pack_Min_Net_MsgBody;

// m_cMsgType values.
namespace MsgType {
constexpr int kRequest = 0;
constexpr int kHeartbeat = 3;
constexpr int kPush = 9;
constexpr int kSubscription = 10;
constexpr int kPushAlt = 11;
constexpr int kIgnored = 13;
}  // namespace MsgType

// Ask types with a fixed role in the link.
namespace AskType {
constexpr int kHeartbeat = 10006;
constexpr int kQuotePush = 10007;
constexpr int kSubscribe = 20001;
constexpr int kUnsubscribe = 20002;
}  // namespace AskType

// Ask sequences start here; the heartbeat, built first, always carries it.
constexpr std::uint64_t kFirstAskSequence = 1000;

// Sets all eleven header fields the way the client sends them; the send time is now.
void FillMsgBody(MsgBody* body, int msgType, int askType, int discard,
                 std::uint64_t serverSequence, std::uint64_t askSequence);
void FillNetPack(NetPack* pack, const MsgBody& body, const std::string& msg);
// False, adding nothing, when the pack serializes to nothing. An entry already under
// `key` stays as it is.
bool AddNetPack(NetEnvelope* envelope, const NetPack& pack, std::uint32_t key);
void PackMessage(NetEnvelope* envelope, const MsgBody& body, const std::string& msg,
                 std::uint32_t key);

// The frame body of one outgoing message: an envelope with it under key 0, serialized.
// For a `secret` message (a password or its digest) no copy of it but the result is
// left unwiped.
std::string BuildEnvelopeBody(const MsgBody& body, const std::string& msg, bool secret = false);
// Wipes the messages an envelope holds (before it is freed).
void WipeEnvelopeMessages(NetEnvelope* envelope);

// Parses a received body. False when the bytes are not a valid envelope; `envelope`
// then holds whatever parsed and should not be dispatched.
bool ParseEnvelope(const char* data, std::size_t size, NetEnvelope* envelope);
