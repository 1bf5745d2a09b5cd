/*
 * Tests ConfigFile against real files. A fixture writes one XML file into the working directory
 * before each read and deletes it after each test. A table of documents checks what GetTradeIPs
 * returns, including that a second call gives the same list. Two more tests cover the one-argument
 * constructor's default directory and the cases where nothing can be read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <list>
#include <string>

#include "ConfigFile.h"

namespace {

class ConfigFileTest : public ::testing::Test {
 protected:
  const std::string name_ = "config_file_test.xml";
  // The temporary stream is flushed and closed at the end of the statement, before any constructor
  // reads the file.
  void Write(const std::string& text) { std::ofstream(name_, std::ios::binary) << text; }
  void TearDown() override { std::remove(name_.c_str()); }
};

TEST_F(ConfigFileTest, ReadsEveryChildOfTradeIpInOrder) {
  const struct {
    const char* what;
    std::string xml;
    std::list<std::string> entries;
  } cases[] = {
      {"shipped form",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config><tradeip><IP>10.0.0.1:8001</IP>"
       "<IP>10.0.0.2:8002</IP></tradeip></config>",
       {"10.0.0.1:8001", "10.0.0.2:8002"}},
      {"any element name, blanks kept", "<config><tradeip><Srv> 1.2.3.4:5 </Srv></tradeip></config>",
       {" 1.2.3.4:5 "}},
      {"a comment counts as an entry", "<config><tradeip><IP>1.1.1.1:1</IP><!--x--></tradeip></config>",
       {"1.1.1.1:1", "x"}},
      {"no tradeip", "<config><other>1</other></config>", {}},
      {"not well-formed", "<config><tradeip><IP>1.1.1.1:1</tradeip>", {}},
  };
  for (const auto& c : cases) {
    Write(c.xml);
    // Passing "." reads the file the fixture has just written in the working directory.
    ConfigFile config(".", name_);
    EXPECT_EQ(config.GetTradeIPs(), c.entries) << c.what;
    // A second call must repeat the first, so failed reads stay empty rather than recovering.
    EXPECT_EQ(config.GetTradeIPs(), c.entries) << c.what << ", read again";
  }
}

TEST_F(ConfigFileTest, StartUpDirectoryIsTheDefault) {
  Write("<config><tradeip><IP>10.0.0.9:9</IP></tradeip></config>");
  // The file sits in the working directory, which the one-argument constructor is expected to
  // search.
  EXPECT_EQ(ConfigFile(name_).GetTradeIPs(), std::list<std::string>{"10.0.0.9:9"});
}

TEST_F(ConfigFileTest, MissingFileOrPathTooLongGivesNoServers) {
  EXPECT_TRUE(ConfigFile(".", "no_such_file.xml").GetTradeIPs().empty());
  Write("<config><tradeip><IP>10.0.0.9:9</IP></tradeip></config>");
  // The name would not fit the 256-byte path: it must not be cut down to another file.
  EXPECT_TRUE(ConfigFile("." + std::string(260, '/'), name_).GetTradeIPs().empty());
}

}  // namespace
