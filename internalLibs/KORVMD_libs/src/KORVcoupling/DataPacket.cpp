#include "KORVcoupling/DataPacket.h"

#include "KORVcore/MessageReporter.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace Korvella {

void DataPacket::clear() {
  attributes_.clear();
  std::fill(values_.begin(), values_.begin() + length_, 0.0);
  text_.clear();
}

void DataPacket::setDataLength(int length) {
  if (length < 0 || static_cast<std::size_t>(length) > maxValues) {
    getMessageReporter().report(1, "A data packet holds at most " + std::to_string(maxValues) +
                                       " values, not " + std::to_string(length) + ".");
    return;
  }
  length_ = length;
}

void DataPacket::sendDataPacket() {
  const auto encoding = attributes_.find("encoding");
  if (encoding == attributes_.end()) {
    getMessageReporter().report(
        1, "internal error in sendDataPacket(). no XML attribute 'encoding' found.");
    return;
  }
  if (encoding->second != "ascii") {
    getMessageReporter().report(1, "internal error in sendDataPacket().  XML attribute 'encoding'" +
                                       encoding->second + " is unknown.");
    return;
  }
  std::ostringstream text;
  text.precision(12);
  for (std::size_t i = 0; i < static_cast<std::size_t>(length_); ++i)
    text << (i > 0 ? ";" : "") << values_[i];
  text_ = text.str();
  checkPacket();
}

void DataPacket::checkPacket() const {
  MessageReporter& reporter = getMessageReporter();
  const auto value = [this](const char* name) -> const std::string* {
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? nullptr : &found->second;
  };
  const std::string invalid = "internal error in parseXML(). DataPacket invalid: no '";
  const std::string* size = value("size");
  if (size == nullptr || std::atoi(size->c_str()) <= 0)
    reporter.report(1, invalid + "size' attribut could be found!");
  for (const char* name : {"type", "time", "timestep"})
    if (value(name) == nullptr) reporter.report(1, invalid + name + "' attribut could be found!");
  const std::string* order = value("byteorder");
  if (order != nullptr && *order != "little_endian")
    reporter.report(1, "internal error in parseXML(). only 'little_endian' is supported as byte "
                       "ordering scheme. byte_order = " + *order);
}

}  // namespace Korvella
