/*
 * Parses an XML file once, at construction, into a property tree and serves the server list from
 * it. Load builds the full path, parses the file and records success in loaded_. GetTradeIPs reads
 * only while that flag is set, and clears it when a lookup fails, so later calls return empty
 * without retrying.
 */
#include "ConfigFile.h"

#include <cstdio>

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/xml_parser.hpp>

namespace {
#ifdef _WIN32
const char kPathFormat[] = "%s\\%s";
#else
const char kPathFormat[] = "%s/%s";
#endif
}  // namespace

ConfigFile::ConfigFile(const std::string& fileName) {
  Load(boost::filesystem::initial_path().string(), fileName);
}

ConfigFile::ConfigFile(const std::string& directory, const std::string& fileName) {
  Load(directory, fileName);
}

void ConfigFile::Load(const std::string& directory, const std::string& fileName) {
  const int length = std::snprintf(path_, sizeof path_, kPathFormat, directory.c_str(), fileName.c_str());
  // A cut path would name some other file: treat it as unreadable.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof path_) return;
  try {
    boost::property_tree::read_xml(path_, tree_);
    loaded_ = true;
  } catch (const std::exception&) {
    loaded_ = false;
  }
}

std::list<std::string> ConfigFile::GetTradeIPs() {
  std::list<std::string> entries;
  if (!loaded_) return entries;
  try {
    // get_child throws when config.tradeip is absent. Each child's text is taken exactly as
    // stored.
    for (const auto& child : tree_.get_child("config.tradeip")) entries.push_back(child.second.data());
  } catch (const std::exception&) {
    loaded_ = false;
    entries.clear();
  }
  return entries;
}
