// One message of the exchange with external programs: the XML element "Data" whose attributes
// ("size", "type", "time", "timestep", "encoding", "byteorder", "location", and "boundary" of
// received packets) describe up to maxValues real values, encoded in its text.
//
// A sender clears it, sets the attributes and the values, and calls sendDataPacket, which
// copies the attributes onto the element (a new one after those an earlier send left there),
// encodes the values and checks the packet; the communicator then sends toXml(). A receiver
// clears a packet and fills it from a message with readFromXml, which refuses anything it
// cannot trust; getBoundary, getTime and values() then tell what came.
//
// Encodings: "ascii" writes every value with 12 significant digits in the shorter of fixed and
// exponent notation, separated by ";" (1.5, 2 and 0.1 give "1.5;2;0.1"), at most
// maxTextLength characters; "binary" the values' 8 little-endian bytes each, in base64 (raw
// bytes cannot travel in XML text).
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Korvella {

class DataPacket {
public:
  static constexpr std::size_t maxValues = 9999;
  static constexpr std::size_t maxTextLength = 99998;

  DataPacket() : values_(maxValues, 0.0) {}

  // No attributes, the values in use zero, no text; the data length and the attributes an
  // earlier send put on the element stay.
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
  // The encoded values.
  const std::string& getText() const { return text_; }
  const std::string& getTagName() const { return tagName_; }

  // Encodes the values in use as the text and checks the packet; every fault is an error.
  void sendDataPacket();
  // The element as sent: its attributes in the order they came onto it, the text; no
  // declaration, no indentation.
  std::string toXml() const;

  // Fills the packet from a received message (attributes already set keep their values). The
  // answer is empty when the packet can be used, else what is wrong with it: no XML, no or a
  // faulty "size" (1 to maxValues), no "encoding", "boundary" or "time", a time that is no
  // finite number, a value count other than the size, an ascii value that is empty or no
  // number (blanks around it aside), a value that is not finite, a binary text shorter than
  // the size asks.
  std::string readFromXml(const std::string& message);

  // The attribute; an absent one is an error (level 1) and gives "".
  std::string getAttribute(const std::string& name) const;
  std::string getBoundary() const { return getAttribute("boundary"); }
  double getTime() const { return toDouble(getAttribute("time")); }
  // The number a text begins with; 0 for a text that does not begin with one.
  static double toDouble(const std::string& text);

  // The packet for the network log: "XML-tag: " and the element's name, the attributes
  // ("Attribute: <name> Value: <value>", a line each), "Data", "Length: <n>", "Values:", the
  // values a line each, an empty line.
  void print(std::ostream& out) const;

private:
  void checkPacket() const;

  std::vector<double> values_;
  int length_ = 0;
  std::map<std::string, std::string> attributes_;
  std::vector<std::pair<std::string, std::string>> elementAttributes_;
  std::string tagName_ = "Data";
  std::string text_;
};

}  // namespace Korvella
