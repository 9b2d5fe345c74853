/*
 * Turns a packet's values into the text of one XML element and back. On the way out,
 * sendDataPacket merges attributes_ into elementAttributes_ and encodes the values in use into
 * text_, and toXml serialises just those two, so it shows the state of the last send. On the way
 * in, readFromXml fills attributes_, values_ and length_ straight from the message and touches
 * neither of them. The constructor gives values_ room for maxValues elements, and length_ says how
 * many of them count.
 */
#include "KORVcoupling/DataPacket.h"

#include "KORVcore/MessageReporter.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

namespace Korvella {

namespace {

const char* const base64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three bytes forms a 24-bit number that is cut into four 6-bit digits; bytes
// missing from the last group count as zero and show as '='. The single byte 0x4D gives the digits
// 19 and 16, hence "TQ==".
std::string toBase64(const unsigned char* bytes, std::size_t size) {
  std::string text;
  // Rounds up to whole groups: 8 bytes need (8 + 2) / 3 * 4 = 12 characters.
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const unsigned a = bytes[i];
    const unsigned b = i + 1 < size ? bytes[i + 1] : 0u;
    const unsigned c = i + 2 < size ? bytes[i + 2] : 0u;
    const unsigned triple = a << 16 | b << 8 | c;
    text += base64Digits[triple >> 18 & 63];
    text += base64Digits[triple >> 12 & 63];
    text += i + 1 < size ? base64Digits[triple >> 6 & 63] : '=';
    text += i + 2 < size ? base64Digits[triple & 63] : '=';
  }
  return text;
}

// The bytes of a base64 text (blanks between groups allowed); false for any other character.
bool fromBase64(const std::string& text, std::vector<unsigned char>& bytes) {
  bytes.clear();
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    // Padding carries no bits, so it is skipped like a blank; the fewer than 8 bits left over at
    // the end of the text are dropped.
    if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    const char* digit = std::strchr(base64Digits, c);
    // strchr also finds the terminating null of the digit table, so a null character in the text
    // has to be refused separately.
    if (digit == nullptr || c == '\0') return false;
    buffer = buffer << 6 | static_cast<unsigned>(digit - base64Digits);
    bits += 6;
    // At most 12 bits are pending here, so older ones may shift out of the top of buffer without
    // loss. For "TQ==", the digits 19 and 16 make 1232 with 12 bits; shifting right by the
    // remaining 4 gives 77, which is 0x4D.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>(buffer >> bits & 0xFF));
    }
  }
  return true;
}

// The 8 little-endian bytes of a value, and back.
void littleEndianBytes(double value, unsigned char* bytes) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Shifting the bit pattern instead of copying memory gives the same byte order on every host.
  for (int k = 0; k < 8; ++k) bytes[k] = static_cast<unsigned char>(bits >> (8 * k) & 0xFF);
}
double fromLittleEndianBytes(const unsigned char* bytes) {
  std::uint64_t bits = 0;
  // The cast must come before the shift: a byte would otherwise be promoted to int, which is too
  // narrow for shifts up to 56.
  for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(bytes[k]) << (8 * k);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The text up to its first whitespace character.
std::string firstWord(const char* text) {
  const std::string all = text;
  // Without whitespace the search gives npos and the whole text is returned; a text that starts
  // with whitespace gives an empty word.
  return all.substr(0, all.find_first_of(" \t\r\n"));
}

// The whole text, blanks around it aside, as a number (strtod's grammar: also "inf" and "nan",
// which the caller judges); false for an empty text and for any other character.
bool readNumber(const std::string& text, double& value) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  const std::string word = text.substr(first, last - first + 1);
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  // Comparing with the end of the word refuses a number followed by anything else, such as "1.5x"
  // or "1 2". The value may have been written even when the answer is false.
  return end == word.c_str() + word.size();
}

// Why a field of a packet is no value, after "value <n>".
std::string valueFault(const std::string& field) {
  if (field.find_first_not_of(" \t\r\n") == std::string::npos) return " is empty";
  return " is no number: '" + field.substr(0, 40) + "'";
}

// A count of values written in plain digits, 1 to the limit; 0 for anything else.
int plainCount(const std::string& text, std::size_t limit) {
  // Five digits at most keep atoi far from overflow. Signs and blanks are refused, while leading
  // zeros pass, so "012" counts as 12.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const int count = std::atoi(text.c_str());
  return count >= 1 && static_cast<std::size_t>(count) <= limit ? count : 0;
}

}  // namespace

void DataPacket::clear() {
  attributes_.clear();
  // Zeroes just the first length_ values. A larger length set afterwards brings elements into use
  // that this call did not touch.
  std::fill(values_.begin(), values_.begin() + length_, 0.0);
  text_.clear();
}

void DataPacket::setDataLength(int length) {
  if (length < 0 || static_cast<std::size_t>(length) > maxValues) {
    getMessageReporter().report(1, "A data packet holds at most " + std::to_string(maxValues) +
                                       " values, not " + std::to_string(length) + ".");
    // A refused length leaves the previous one in force.
    return;
  }
  length_ = length;
}

void DataPacket::sendDataPacket() {
  for (const auto& attribute : attributes_) {
    const std::string& name = attribute.first;
    const auto on = std::find_if(elementAttributes_.begin(), elementAttributes_.end(),
                                 [&](const auto& known) { return known.first == name; });
    // A known attribute is overwritten in place and so keeps its position; new ones are appended
    // in the name order of the map. An attribute that is no longer set stays on the element with
    // its last value.
    if (on != elementAttributes_.end())
      on->second = attribute.second;
    else
      elementAttributes_.emplace_back(name, attribute.second);
  }
  // Emptied before the encoding is looked at, so that a send that fails below leaves no text of an
  // earlier one behind.
  text_.clear();
  const auto encoding = attributes_.find("encoding");
  if (encoding == attributes_.end()) {
    getMessageReporter().report(
        1, "internal error in sendDataPacket(). no XML attribute 'encoding' found.");
    return;
  }
  const std::size_t count = static_cast<std::size_t>(length_);
  if (encoding->second == "binary") {
    std::vector<unsigned char> bytes(8 * count);
    for (std::size_t i = 0; i < count; ++i) littleEndianBytes(values_[i], &bytes[8 * i]);
    text_ = toBase64(bytes.data(), bytes.size());
  } else if (encoding->second == "ascii") {
    std::string text;
    char value[32];
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text += ';';
      // The longest result has 19 characters (sign, 12 digits, point, and an exponent such as
      // e-308), so the buffer always holds it and the returned length is the written length.
      text.append(value, static_cast<std::size_t>(std::snprintf(value, sizeof value, "%.12g",
                                                                values_[i])));
    }
    // The limit is within reach: 9999 values take 9998 separators, which leaves about 9 characters
    // for each value.
    if (text.size() > maxTextLength) {
      getMessageReporter().report(
          1, "internal error in sendDataPacket(): the " + std::to_string(count) +
                 " values of the packet need " + std::to_string(text.size()) +
                 " characters, more than the " + std::to_string(maxTextLength) + " it holds.");
      return;
    }
    text_ = std::move(text);
  } else {
    getMessageReporter().report(1, "internal error in sendDataPacket().  XML attribute 'encoding'" +
                                       encoding->second + " is unknown.");
    return;
  }
  // The check only reports; the encoded text stays in place whatever it finds.
  checkPacket();
}

std::string DataPacket::toXml() const {
  pugi::xml_document document;
  pugi::xml_node element = document.append_child(tagName_.c_str());
  for (const auto& [name, value] : elementAttributes_)
    element.append_attribute(name.c_str()) = value.c_str();
  // pugixml escapes markup characters in the text and the attribute values when it saves.
  element.append_child(pugi::node_pcdata).set_value(text_.c_str());
  std::ostringstream xml;
  document.save(xml, "", pugi::format_raw | pugi::format_no_declaration);
  return xml.str();
}

void DataPacket::checkPacket() const {
  MessageReporter& reporter = getMessageReporter();
  const auto value = [this](const char* name) -> const std::string* {
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? nullptr : &found->second;
  };
  const std::string invalid = "internal error in parseXML(). DataPacket invalid: no '";
  const std::string* size = value("size");
  // atoi gives 0 for a text without a leading number, so such a size is reported like an absent
  // one. The size is not compared with length_; the sender has to keep the two in step.
  if (size == nullptr || std::atoi(size->c_str()) <= 0)
    reporter.report(1, invalid + "size' attribut could be found!");
  for (const char* name : {"type", "time", "timestep"})
    if (value(name) == nullptr) reporter.report(1, invalid + name + "' attribut could be found!");
  const std::string* encoding = value("encoding");
  if (encoding != nullptr && *encoding != "binary" && *encoding != "ascii")
    reporter.report(1, "internal error in parseXML(). only 'binary' encoding is supported. "
                       "Encoding = " + *encoding);
  const std::string* order = value("byteorder");
  if (order != nullptr && *order != "little_endian")
    reporter.report(1, "internal error in parseXML(). only 'little_endian' is supported as byte "
                       "ordering scheme. byte_order = " + *order);
}

// Checks run from the outside in: XML, attributes, size, values, time. A refused message may
// already have changed the tag name, attributes and values, so the packet is usable only after an
// empty answer.
std::string DataPacket::readFromXml(const std::string& message) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(message.data(), message.size(), pugi::parse_default,
                           pugi::encoding_utf8);
  if (!parsed) return "no XML (" + std::string(parsed.description()) + ")";
  const pugi::xml_node root = document.document_element();
  if (!root) return "no XML element";
  // parse_default keeps no comments or processing instructions, so one that follows the root does
  // not count as a second element.
  if (root.next_sibling(root.name()) || root.next_sibling())
    return "more than one XML element in one message";
  tagName_ = root.name();
  for (const pugi::xml_attribute attribute : root.attributes())
    attributes_.emplace(firstWord(attribute.name()), firstWord(attribute.value()));
  const auto attribute = [this](const char* name) -> const std::string* {
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? nullptr : &found->second;
  };
  for (const char* name : {"size", "encoding", "boundary", "time"})
    if (attribute(name) == nullptr) return "no '" + std::string(name) + "' attribute";
  const int size = plainCount(*attribute("size"), maxValues);
  if (size == 0)
    return "the size '" + *attribute("size") + "' is no number of values from 1 to " +
           std::to_string(maxValues);
  const std::string text = root.child_value();
  if (*attribute("encoding") == "ascii") {
    // One field more than separators: "1.5;2;0.1" has two separators and three fields. An empty
    // text counts as one field, which then fails as empty.
    const auto fields = static_cast<std::size_t>(std::count(text.begin(), text.end(), ';')) + 1;
    if (fields != static_cast<std::size_t>(size))
      return std::to_string(fields) + " values for the size " + std::to_string(size);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
      // The last field has no separator after it, so npos is lowered to the text's end. As the
      // count of fields matched the size, begin passes that end only after the last substr.
      const std::size_t end = std::min(text.find(';', begin), text.size());
      const std::string field = text.substr(begin, end - begin);
      if (!readNumber(field, values_[i])) return "value " + std::to_string(i + 1) + valueFault(field);
      begin = end + 1;
    }
  } else {
    std::vector<unsigned char> bytes;
    if (!fromBase64(text, bytes)) return "a binary text that is no base64";
    // Only a shortage is refused; bytes beyond those the size asks for are ignored.
    if (bytes.size() < 8 * static_cast<std::size_t>(size))
      return "a binary text of " + std::to_string(bytes.size()) + " bytes for " +
             std::to_string(size) + " values";
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i)
      values_[i] = fromLittleEndianBytes(&bytes[8 * i]);
  }
  // Needed for both encodings: strtod accepts "inf" and "nan", and eight raw bytes can hold
  // either.
  for (int i = 0; i < size; ++i)
    if (!std::isfinite(values_[static_cast<std::size_t>(i)]))
      return "value " + std::to_string(i + 1) + " is no finite number";
  double time = 0.0;
  // The time is only tested here; getTime converts the attribute's text again on each call.
  if (!readNumber(*attribute("time"), time) || !std::isfinite(time))
    return "the time '" + *attribute("time") + "' is no finite number";
  // Set last, so a refused message leaves the earlier data length unchanged.
  length_ = size;
  return std::string();
}

std::string DataPacket::getAttribute(const std::string& name) const {
  const auto found = attributes_.find(name);
  if (found != attributes_.end()) return found->second;
  getMessageReporter().report(1, "Tag '" + name + "' was not found in received data!");
  return std::string();
}

double DataPacket::toDouble(const std::string& text) {
  std::istringstream in(text);
  double value = 0.0;
  // A number out of range, such as "1e999", also fails the extraction and gives 0.
  return in >> value ? value : 0.0;
}

void DataPacket::print(std::ostream& out) const {
  out << "XML-tag: " << tagName_;
  for (const auto& [name, value] : attributes_)
    out << "Attribute: " << name << " Value: " << value << '\n';
  out << "Data\nLength: " << length_ << "\nValues:\n";
  for (std::size_t i = 0; i < static_cast<std::size_t>(length_); ++i) out << values_[i] << '\n';
  out << '\n';
  out.flush();
}

}  // namespace Korvella
