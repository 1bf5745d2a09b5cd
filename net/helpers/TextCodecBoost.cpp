// Native build: iconv through boost.locale.
#include <boost/locale/encoding.hpp>

#include "TextCodec.h"

std::string Utf8ToGbk(const std::string& utf8) {
  // The skip method drops input that does not convert instead of throwing.
  return boost::locale::conv::between(utf8, "GBK", "UTF-8", boost::locale::conv::skip);
}

std::string GbkToUtf8(const std::string& gbk) {
  // The reverse direction, with the same skipping.
  return boost::locale::conv::between(gbk, "UTF-8", "GBK", boost::locale::conv::skip);
}
