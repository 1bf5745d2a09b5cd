// The catalog registers every schema file at start-up and the messages keep
// the exact wire form that the servers speak.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "NQR_ASK_ALLSTOCK_CQ.pb.h"
#include "NQR_ASK_ALLSTOCK_FINANCE.pb.h"
#include "NQR_ASK_KLINE_MIN.pb.h"

namespace gp = google::protobuf;

namespace {

// The generated pool holds the descriptor of each schema file compiled into this binary, and
// lookups by file or message name go through it.
const gp::DescriptorPool& Pool() { return *gp::DescriptorPool::generated_pool(); }

// Every file in the schema directory, as the build found it; the envelope is one of them.
std::vector<std::string> SchemaFiles() {
  // The list is expanded at compile time from the include, one string per schema file; the first
  // test pins its length at 85.
  return {
#include "schema_files.inc"
  };
}

// Walks a message and its nested types depth-first, parent before children, appending to `out`.
// Map fields get a synthesized nested entry type from protobuf; skipping those keeps the counts to
// the messages the schema declares.
void CollectMessages(const gp::Descriptor* d, std::vector<const gp::Descriptor*>* out) {
  if (d->options().map_entry()) return;
  out->push_back(d);
  for (int i = 0; i < d->nested_type_count(); ++i) CollectMessages(d->nested_type(i), out);
}

// The "ZQ." prefix works because the first test checks that each file is in package ZQ. An unknown
// name or missing prototype gives nullptr; otherwise the caller owns a fresh, empty, mutable
// instance.
std::unique_ptr<gp::Message> NewMessage(const std::string& name) {
  const gp::Descriptor* d = Pool().FindMessageTypeByName("ZQ." + name);
  if (!d) return nullptr;
  const gp::Message* proto = gp::MessageFactory::generated_factory()->GetPrototype(d);
  return std::unique_ptr<gp::Message>(proto ? proto->New() : nullptr);
}

// Every message and record of the catalog's files (the envelope's left out).
std::vector<const gp::Descriptor*> CatalogMessages() {
  std::vector<const gp::Descriptor*> messages;
  for (const std::string& name : SchemaFiles()) {
    // The envelope is skipped by its file name, so its messages never enter the field and reply
    // counts below.
    if (name == "NetProtoBuf.proto") continue;
    const gp::FileDescriptor* file = Pool().FindFileByName(name);
    if (!file) continue;  // the registration test reports it
    for (int i = 0; i < file->message_type_count(); ++i) CollectMessages(file->message_type(i), &messages);
  }
  return messages;
}

// Each byte becomes two lowercase digits, high nibble first; for example byte 250 gives "fa".
// Iterating as unsigned char keeps bytes of 128 and above from shifting as negatives.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Spaces are dropped first, then each pair of digits is read in base 16, so "0a 00" gives the
// bytes 10 and 0. A trailing odd digit is ignored by the i + 1 bound, and a non-hex pair makes
// std::stoi throw.
std::string Unhex(const std::string& hex) {
  std::string out;
  std::string clean;
  for (char c : hex)
    if (c != ' ') clean += c;
  for (size_t i = 0; i + 1 < clean.size(); i += 2) out += char(std::stoi(clean.substr(i, 2), nullptr, 16));
  return out;
}

// Text-format literal of a 32-byte NUL-padded stock code.
std::string Code32(const std::string& code) {
  // Each missing byte up to 32 is written as the escape \000, so "USAAPL" (6 characters) gets 26
  // of them. A code of 32 characters or more gets no padding.
  std::string s = "\"" + code;
  for (size_t i = code.size(); i < 32; ++i) s += "\\000";
  return s + "\"";
}
// Twelve hex digits plus 52 zeros make 64 digits, that is 32 bytes, the same length Code32 pads
// to.
const std::string kAaplHex32 = "55534141504c" + std::string(52, '0');

}  // namespace

TEST(Catalog, EveryFileIsRegisteredAndEveryClassExists) {
  std::vector<std::string> files = SchemaFiles();
  // 85 files, 237 messages and records: both counts are pinned, so adding or dropping a schema
  // file or message fails here until the numbers are updated.
  ASSERT_EQ(files.size(), 85u);
  std::vector<const gp::Descriptor*> catalog;
  for (const std::string& name : files) {
    const gp::FileDescriptor* file = Pool().FindFileByName(name);
    ASSERT_NE(file, nullptr) << name << " is not registered";
    EXPECT_EQ(file->package(), "ZQ") << name;
    if (name == "NetProtoBuf.proto") continue;
    // The envelope is still checked for registration and package above; only its messages stay out
    // of the catalog count.
    for (int i = 0; i < file->message_type_count(); ++i) CollectMessages(file->message_type(i), &catalog);
  }
  EXPECT_EQ(catalog.size(), 237u);
  // A non-null prototype from the generated factory shows that a compiled class is linked for the
  // descriptor, not just the descriptor itself.
  for (const gp::Descriptor* d : catalog)
    EXPECT_NE(gp::MessageFactory::generated_factory()->GetPrototype(d), nullptr) << d->full_name();
}

TEST(Catalog, OddNamesStandAsTheServersSpellThem) {
  struct Case {
    const char* file;
    std::vector<std::string> messages;  // full names below the package, in declaration order
  };
  const std::vector<Case> cases = {
      {"NQR_ASK_STOCK_INDEX.proto", {"ZQ_NQR_ASK_ALL_STOCKINDEX_REQ", "ZQ_NQR_ASK_ALL_STOCKINDEX_RES"}},
      {"NQR_ASK_USATRA_UPDATE_USER_INF.proto",
       {"ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_REQ", "ZQ_NQR_ASK_USTRA_UPDATE_USER_INF_RES"}},
      {"NQR_ASK_STOCKEX_FINANCE.proto",
       {"ZQ_NQR_ASK_STOCKEX_FINANCE_REQ", "ZQ_NQR_ASK_STOCKEX_FINANCE_RES", "ZQ_NQR_ASK_STOCKEX_FINANCE_UPDATE_REQ",
        "ZQ_NQR_ASK_STOCKEX_FINANCE_UPDATE_RES"}},
      {"NQR_ASK_STOCKEX_STOCKNAME.proto",
       {"ZQ_NQR_ASK_STOCKEX_STOCKNAME_REQ", "ZQ_NQR_ASK_STOCKEX_STOCKNAME_RES",
        "ZQ_NQR_ASK_STOCKEX_STOCKNAME_UPDATE_REQ", "ZQ_NQR_ASK_STOCKEX_STOCKNAME_UPDATE_RES"}},
      {"NQR_ASK_STOCKEX_SYSTEMSUBCRIBE.proto",
       {"ZQ_NQR_ASK_STOCKEX_SYSTEMSUBCRIBE_REQ", "ZQ_NQR_ASK_STOCKEX_SYSTEMSUBCRIBE_RES",
        "ZQ_NQR_ASK_STOCKEX_SYSTEMSUBCRIBE_UPDATE_REQ", "ZQ_NQR_ASK_STOCKEX_SYSTEMSUBCRIBE_UPDATE_RES"}},
      {"NQR_ASK_STOCKEX_USCQ.proto",
       {"ZQ_NQR_ASK_STOCKEX_USCQ_REQ", "ZQ_NQR_ASK_STOCKEX_USCQ_RES", "ZQ_NQR_ASK_STOCKEX_USCQ_UPDATE_REQ",
        "ZQ_NQR_ASK_STOCKEX_USCQ_UPDATE_RES"}},
      {"NQR_STOCK_PANKOU.proto", {"ZQ_NQR_STOCK_PANKOU"}},
  };
  // Names are compared by index, so both the spelling and the declaration order of the top-level
  // messages must match.
  for (const Case& c : cases) {
    const gp::FileDescriptor* file = Pool().FindFileByName(c.file);
    ASSERT_NE(file, nullptr) << c.file;
    ASSERT_EQ(file->message_type_count(), int(c.messages.size())) << c.file;
    for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(file->message_type(int(i))->name(), c.messages[i]);
  }

  const std::vector<std::string> records = {
      "ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_RES.ZQNQR_PACK_USA_TRAD_USER_EX",
      "ZQ_NQR_ASK_USACLEAR_GETTRANSFER_ASSETS_RES.ZQ_NQR_ASK_USACLEAR_GETTRANSFER_ASSETS",
      "ZQ_NQR_ASK_USACLEAR_GET_STOCK_SPLIT_RES.ZQ_NQR_ASK_USACLEAR_GET_STOCK_SPLIT",
      "ZQ_NQR_ASK_USACLEAR_GET_TRADUSER_RES.ZQ_NQR_ASK_USACLEAR_GET_TRADUSER",
      "ZQ_NQR_ASK_TICK_RES.ZQ_NQR_STOCK_PANKOU",
      "ZQ_NQR_ASK_TICK_RES.ZQ_NQR_TICKDATA",
  };
  // Nested records are found by their dotted full name, parent message first.
  for (const std::string& r : records) EXPECT_NE(Pool().FindMessageTypeByName("ZQ." + r), nullptr) << r;

  // The two ex-rights replies name their result fields with a type letter.
  for (const char* name : {"ZQ_NQR_ASK_STOCKEX_USCQ_RES", "ZQ_NQR_ASK_STOCKEX_USCQ_UPDATE_RES",
                           "ZQ_NQR_ASK_TIME_USCQ_RES"}) {
    const gp::Descriptor* d = Pool().FindMessageTypeByName(std::string("ZQ.") + name);
    ASSERT_NE(d, nullptr) << name;
    // The result pair is looked up by field numbers 1 and 2, so these replies must also declare it
    // first.
    const gp::FieldDescriptor* info = d->FindFieldByNumber(1);
    const gp::FieldDescriptor* code = d->FindFieldByNumber(2);
    ASSERT_TRUE(info && code) << name;
    EXPECT_EQ(info->name(), "m_strInfo");
    EXPECT_EQ(info->type(), gp::FieldDescriptor::TYPE_BYTES);
    EXPECT_EQ(code->name(), "m_iErrCode");
    EXPECT_EQ(code->type(), gp::FieldDescriptor::TYPE_INT32);
  }
}

// TYPE_MESSAGE is allowed only when the field is repeated, checked just below. Any string, bool,
// float, enum or fixed-width field fails, and the total field count is pinned at 1213.
TEST(Catalog, FieldTypesAreTheCatalogsOnly) {
  // Only bytes, double, int32, int64, uint32, uint64 and repeated records travel.
  const std::set<gp::FieldDescriptor::Type> allowed = {
      gp::FieldDescriptor::TYPE_BYTES, gp::FieldDescriptor::TYPE_DOUBLE, gp::FieldDescriptor::TYPE_INT32,
      gp::FieldDescriptor::TYPE_INT64, gp::FieldDescriptor::TYPE_UINT32, gp::FieldDescriptor::TYPE_UINT64,
      gp::FieldDescriptor::TYPE_MESSAGE};
  int fields = 0;
  for (const gp::Descriptor* d : CatalogMessages()) {
    for (int i = 0; i < d->field_count(); ++i) {
      const gp::FieldDescriptor* f = d->field(i);
      ++fields;
      EXPECT_TRUE(allowed.count(f->type())) << f->full_name();
      if (f->type() == gp::FieldDescriptor::TYPE_MESSAGE) {
        EXPECT_TRUE(f->is_repeated()) << f->full_name();
      }
    }
  }
  EXPECT_EQ(fields, 1213);
}

TEST(Catalog, ByteExamplesBothWays) {
  struct Case {
    const char* message;
    std::string fields;  // text format
    std::string hex;
  };
  // Zero-valued proto3 scalars are not written, so the TICK case matches the CJMX bytes and an
  // m_UserID of 0 gives no bytes. The long piece after m_KlineType comes from m_Page: -1, because
  // protobuf writes a negative int32 as a ten-byte varint.
  const std::vector<Case> cases = {
      {"ZQ_NQR_ASK_KLINE_MIN_REQ",
       "m_StockID: " + Code32("USAAPL") + " m_KlineType: 1 m_Page: -1 m_SingleSize: 250",
       "0a20" + kAaplHex32 + "1001" + "20ffffffffffffffffff01" + "28fa01"},
      {"ZQ_NQR_ASK_STOCK_CJMX_REQ", "m_StockID: " + Code32("USAAPL"), "0a20" + kAaplHex32},
      {"ZQ_NQR_ASK_TICK_REQ", "m_StockID: " + Code32("USAAPL") + " m_iFlag: 0", "0a20" + kAaplHex32},
      {"ZQ_NQR_ASK_SUBSCRIBE_STOCK_REQ", "m_StockID: \"USAAPL\"", "0a0655534141504c"},
      {"ZQ_NQR_ASK_UNSUBSCRIBE_STOCK_REQ", "m_StockID: \"USAAPL\"", "0a0655534141504c"},
      {"ZQ_NQR_ASK_ALL_STOCKNAME_REQ", "", ""},
      {"ZQ_NQR_ASK_ALLSTOCK_CQ_RES", "m_ErrCode: 0", "1000"},
      {"ZQ_NQR_ASK_ALLSTOCK_FINANCE_RES", "m_Info: \"\" m_ErrCode: 0", "0a001000"},
      {"ZQ_NQR_ASK_ALLSTOCK_CQ_RES", "m_ErrCode: 0 m_CQDataAy { m_StockID: \"\" m_CQData: \"\" }", "10001a040a001200"},
      {"ZQ_NQR_ASK_USATRA_UPDATE_TRAD_STOCKID_REQ", "m_UserID: 5 m_OperType: 1 m_Pack { m_StockID: \"AB\" }",
       "080510011a040a024142"},
      {"ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ", "m_UserID: 300", "08ac02"},
      {"ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_SETTOTAL_REQ", "m_UserID: 300", "08ac02"},
      {"ZQ_NQR_ASK_USATRA_USER_MANGAGE_LIST_REQ", "m_UserID: 0", ""},
      {"ZQ_NQR_ASK_USACLEAR_QUERY_HISENTRUST_REQ", "m_SingleSize: 1000", "28e807"},
      {"ZQ_NQR_ASK_USACLEAR_QUERY_HISTURNOVER_REQ", "m_Page: 0 m_SingleSize: 10000", "28904e"},
      {"ZQ_NQR_ASK_USACLEAR_QUERY_FUNDBILL_REQ", "m_Page: -1", "20ffffffffffffffffff01"},
      {"ZQ_NQR_ASK_USACLEAR_QUERY_HISNET_RES", "m_Pack { }", "0a00"},
      {"ZQ_NQR_ASK_USACLEAR_UPDATE_TRAD_STOCKID_REQ", "m_Pack { m_StockID: \"AB\" } m_OperatType: 2",
       "0a040a0241421002"},
      {"ZQ_NQR_ASK_USACLEAR_TRAD_STOCKID_REQ", "m_ServerID: 1", "0801"},
      {"ZQ_NQR_ASK_USACLEAR_TRAD_STOCKID_RES", "m_Pack { m_ColteralRatio: 1 }", "0a0921000000000000f03f"},
      {"ZQ_NQR_ASK_USACLEAR_GET_TRADUSER_RES", "m_Pack { m_UserAttr: 1 m_LeveRage: 1 }",
       "0a0d980101a101000000000000f03f"},
      // A double of +0 is left off the wire; -0 (the runtime in use compares bits) and NaN travel.
      {"ZQ_NQR_ASK_USACLEAR_TRAD_STOCKID_RES", "m_Pack { m_ColteralRatio: 0 }", "0a00"},
      {"ZQ_NQR_ASK_USACLEAR_TRAD_STOCKID_RES", "m_Pack { m_ColteralRatio: -0 }", "0a09210000000000000080"},
      {"ZQ_NQR_ASK_USACLEAR_TRAD_STOCKID_RES", "m_Pack { m_ColteralRatio: nan }", "0a0921000000000000f87f"},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the message name and its text-format fields.
    SCOPED_TRACE(std::string(c.message) + " {" + c.fields + "}");
    std::unique_ptr<gp::Message> built = NewMessage(c.message);
    ASSERT_NE(built, nullptr);
    // Empty text parses to a message with no fields set.
    ASSERT_TRUE(gp::TextFormat::ParseFromString(c.fields, built.get()));
    EXPECT_EQ(Hex(built->SerializeAsString()), c.hex);

    std::unique_ptr<gp::Message> read = NewMessage(c.message);
    // The second direction parses the expected bytes and writes them again; getting the same hex
    // back shows that nothing was dropped, reordered or re-encoded.
    ASSERT_TRUE(read->ParseFromString(Unhex(c.hex)));
    EXPECT_EQ(Hex(read->SerializeAsString()), c.hex);
    // Any case whose text contains "nan" or "-0" skips the equality check. For NaN, an exact
    // double comparison never finds two values equal.
    if (c.fields.find("nan") == std::string::npos && c.fields.find("-0") == std::string::npos) {
      EXPECT_TRUE(gp::util::MessageDifferencer::Equals(*built, *read));
    }
  }
}

// For proto2 replies, ParseFromString fails when a required field is absent, while
// ParsePartialFromString accepts the same empty input. The cases that follow show that the error
// code alone is enough for FINANCE but the info alone is not.
TEST(Catalog, Proto2ReplyWithoutItsRequiredFieldFailsToParse) {
  ZQ::ZQ_NQR_ASK_ALLSTOCK_CQ_RES cq;
  EXPECT_FALSE(cq.ParseFromString(""));
  EXPECT_TRUE(cq.ParsePartialFromString(""));
  ZQ::ZQ_NQR_ASK_ALLSTOCK_FINANCE_RES fin;
  EXPECT_FALSE(fin.ParseFromString(Unhex("0a00")));  // m_Info alone
  EXPECT_TRUE(fin.ParseFromString(Unhex("1000")));
  // A record missing one of its required fields fails the whole reply.
  EXPECT_FALSE(fin.ParseFromString(Unhex("10001a020a00")));
}

TEST(Catalog, Proto3ReadingEdges) {
  ZQ::ZQ_NQR_ASK_KLINE_MIN_REQ req;
  // An undeclared field number, and a declared one with another wire type, leave the declared
  // fields alone; the runtime in use keeps both as unknown fields and writes them after the known ones.
  ASSERT_TRUE(req.ParseFromString(Unhex("f80701" "1001" "110100000000000000")));
  EXPECT_EQ(req.m_klinetype(), 1);
  EXPECT_EQ(Hex(req.SerializeAsString()), "1001" "f80701" "110100000000000000");
  // A field sent twice takes the second value; a negative int32 reads back whole.
  ASSERT_TRUE(req.ParseFromString(Unhex("1001" "1002" "20ffffffffffffffffff01")));
  EXPECT_EQ(req.m_klinetype(), 2);
  EXPECT_EQ(req.m_page(), -1);
}

// Two rules are checked across the catalog: fields in declaration order carry the numbers 1, 2, 3
// and so on, and each top-level reply has a bytes info field followed by an int32 error code.
TEST(Catalog, RepliesCarryTheirResultAndFieldsAreNumberedWithoutGaps) {
  int replies = 0, infoErr = 0, strInfoErr = 0, resultFirst = 0;
  std::vector<std::string> gapped;
  for (const gp::Descriptor* d : CatalogMessages()) {
    for (int i = 0; i < d->field_count(); ++i) {
      // Any field whose number differs from its position plus one marks the message as gapped.
      // This also catches numbers that are declared out of order. The break lists each message
      // once.
      if (d->field(i)->number() != i + 1) {
        gapped.push_back(d->full_name());
        break;
      }
    }
    const std::string& n = d->name();
    // Nested records are left out even when their names end in "_RES"; only top-level messages
    // with that suffix count as replies.
    if (d->containing_type() || n.size() < 4 || n.compare(n.size() - 4, 4, "_RES") != 0) continue;
    ++replies;
    const gp::FieldDescriptor* info = d->FindFieldByName("m_Info");
    const gp::FieldDescriptor* err = d->FindFieldByName("m_ErrCode");
    // Replies without m_Info are tried with the m_strInfo / m_iErrCode spelling instead; each bool
    // adds 0 or 1 to its counter.
    if (!info) {
      info = d->FindFieldByName("m_strInfo");
      err = d->FindFieldByName("m_iErrCode");
      strInfoErr += info && err;
    } else {
      infoErr += err != nullptr;
    }
    // The ASSERT ends the test at the first reply that has neither pair.
    ASSERT_TRUE(info && err) << d->full_name();
    // For example, info at number 1 needs the error code at 2.
    EXPECT_EQ(err->number(), info->number() + 1) << d->full_name();
    EXPECT_EQ(info->type(), gp::FieldDescriptor::TYPE_BYTES);
    EXPECT_EQ(err->type(), gp::FieldDescriptor::TYPE_INT32);
    resultFirst += info->name() == "m_Info" && info->number() == 1;
  }
  EXPECT_EQ(replies, 87);
  EXPECT_EQ(infoErr, 84);
  EXPECT_EQ(strInfoErr, 3);
  EXPECT_EQ(resultFirst, 46);
  // Sorting makes the comparison independent of the order of the schema list.
  std::sort(gapped.begin(), gapped.end());
  EXPECT_EQ(gapped, (std::vector<std::string>{
                        "ZQ.ZQ_NQR_ASK_USACLEAR_GET_BROKER_COUNT_RES.ZQ_NQR_PACK_USA_BROKER_COUNT",
                        "ZQ.ZQ_NQR_ASK_USACLEAR_INSERT_HISENTRUST_REQ.ZQ_NQR_PACK_USA_ENTRUST",
                        "ZQ.ZQ_NQR_ASK_USATRA_QRYENTRUST_RES.ZQ_NQR_PACK_USENTRUST",
                    }));
}
