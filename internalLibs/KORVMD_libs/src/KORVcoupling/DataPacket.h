// One message of the exchange with external programs: named attributes ("size", "type",
// "time", "timestep", "encoding", "byteorder", "location", and "boundary" of received packets)
// and up to maxValues real values. A sender clears it, sets the attributes and the values, and
// calls sendDataPacket, which turns the values into the packet's text and checks the packet;
// the communicator then sends it (NetworkCommunicator::sendXmlData).
//
// The "ascii" encoding writes every value with 12 significant digits in the shorter of fixed
// and exponent notation, separated by ";" (1.5, 2 and 0.1 give "1.5;2;0.1").
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Korvella {

class DataPacket {
public:
  static constexpr std::size_t maxValues = 9999;

  DataPacket() : values_(maxValues, 0.0) {}

  // No attributes, the values in use zero, no text; the data length stays.
  void clear();
  void setSize(const std::string& size) { attributes_["size"] = size; }
  void setType(const std::string& type) { attributes_["type"] = type; }
  void setTime(const std::string& time) { attributes_["time"] = time; }
  void setTimestep(const std::string& step) { attributes_["timestep"] = step; }
  void setEncoding(const std::string& encoding) { attributes_["encoding"] = encoding; }
  void setByteOrder(const std::string& order) { attributes_["byteorder"] = order; }
  void setLocation(const std::string& location) { attributes_["location"] = location; }
  // The number of values in use (at most maxValues).
  void setDataLength(int length);
  int getDataLength() const { return length_; }
  std::vector<double>& values() { return values_; }
  const std::vector<double>& values() const { return values_; }

  // In ascending name order.
  const std::map<std::string, std::string>& getAttributes() const { return attributes_; }
  // The payload text that sendDataPacket made.
  const std::string& getText() const { return text_; }

  // Encodes the values in use as the text and checks the packet; every fault is an error.
  void sendDataPacket();

private:
  void checkPacket() const;

  std::vector<double> values_;
  int length_ = 0;
  std::map<std::string, std::string> attributes_;
  std::string text_;
};

}  // namespace Korvella
