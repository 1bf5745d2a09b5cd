#pragma once
// The server list: "config/tradeip" of an XML file in the start-up directory, one child
// element per server holding "address:port".
#include <list>
#include <string>

#include <boost/property_tree/ptree.hpp>

class ConfigFile {
 public:
  // Reads `fileName` in the process's start-up directory.
  explicit ConfigFile(const std::string& fileName);
  // Reads `fileName` in `directory`.
  ConfigFile(const std::string& directory, const std::string& fileName);
  virtual ~ConfigFile() = default;

  // The text of every child of config/tradeip in document order, untrimmed; empty when
  // the file could not be read, is not well-formed or lacks that path (and from then on).
  std::list<std::string> GetTradeIPs();

 private:
  void Load(const std::string& directory, const std::string& fileName);

  boost::property_tree::ptree tree_;
  char path_[256] = {};
  bool loaded_ = false;
};
