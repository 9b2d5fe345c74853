// The data packets of the exchange with external programs: what a sender's packet holds and
// sends, what a received message fills in or why it is refused, the network log's form; the
// framing of received bytes into messages and the queues the packets wait in.
#include "KORVcoupling/DataPacket.h"
#include "KORVcoupling/MessageFramer.h"
#include "KORVcoupling/PacketQueues.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Korvella {
namespace {

// The size attribute is passed apart from the values, so that a test can make the two disagree, as
// with "0" for one value.
DataPacket packetOf(const std::vector<double>& values, const std::string& size) {
  DataPacket packet;
  packet.setDataLength(static_cast<int>(values.size()));
  packet.setSize(size);
  packet.setType("Q");
  packet.setTime("1.00000");
  packet.setTimestep("0.50000");
  packet.setEncoding("ascii");
  packet.setByteOrder("little_endian");
  std::copy(values.begin(), values.end(), packet.values().begin());
  return packet;
}

class Packet : public test::SettingsGuard {};

TEST_F(Packet, AsciiTextHoldsTwelveSignificantDigitsSeparatedBySemicolons) {
  // Rounding to twelve digits hides the binary tail of 0.1, and 1/3 uses all twelve. The nine
  // digits of 123456789 fit, so it is written without an exponent.
  const struct {
    std::vector<double> values;
    std::string text;
  } cases[] = {
      {{0.1, 0.2, 0.3, 0.4, 0.5}, "0.1;0.2;0.3;0.4;0.5"},
      {{1.0 / 3.0}, "0.333333333333"},
      {{1e-20, 123456789.0, 2.0}, "1e-20;123456789;2"},
  };
  for (const auto& c : cases) {
    DataPacket packet = packetOf(c.values, std::to_string(c.values.size()));
    const std::string err = test::consoleOf([&] { packet.sendDataPacket(); }).err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(packet.getText(), c.text);
  }
}

TEST_F(Packet, FaultsOfAPacketAreErrors) {
  // With this setting the test runs on after a reported error, so one loop can go through all the
  // faulty packets.
  getSettings().continueOnError = true;
  DataPacket empty = packetOf({1.0}, "0");
  DataPacket other = packetOf({1.0}, "1");
  other.setEncoding("base85");
  DataPacket bigEndian = packetOf({1.0}, "1");
  bigEndian.setByteOrder("big_endian");
  // 9999 values of 14 characters with their separators exceed the 99998 characters a packet
  // holds: the length of the text counts, not the number of values.
  DataPacket long9999 = packetOf(std::vector<double>(9999, 1.0 / 3.0), "9999");
  // The 149984 of the last case: "0.333333333333" has 14 characters, 9999 of them make 139986, and
  // 9998 separators come on top.
  const struct {
    DataPacket* packet;
    std::string error;
  } cases[] = {
      {&empty, "DataPacket invalid: no 'size' attribut could be found!"},
      {&other, "XML attribute 'encoding'base85 is unknown."},
      {&bigEndian, "only 'little_endian' is supported as byte ordering scheme. byte_order = "
                   "big_endian"},
      {&long9999, "the 9999 values of the packet need 149984 characters, more than the 99998 "
                  "it holds."},
  };
  for (const auto& c : cases) {
    const std::string err =
        test::unwrapped(test::consoleOf([&] { c.packet->sendDataPacket(); }).err);
    // The message is searched for, not compared as a whole, because the console output may hold
    // more around it.
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
}

TEST_F(Packet, TheElementKeepsTheAttributesOfEarlierSends) {
  DataPacket packet = packetOf({2.5}, "1");
  packet.sendDataPacket();
  // The first send puts the attributes on in name order.
  EXPECT_EQ(packet.toXml(),
            "<Data byteorder=\"little_endian\" encoding=\"ascii\" size=\"1\" time=\"1.00000\" "
            "timestep=\"0.50000\" type=\"Q\">2.5</Data>");
  // Clearing resets the packet for new values but not the XML element built by the first send. The
  // byte order is left unset on purpose: the second text still shows "little_endian", carried over
  // from before. The location is new and lands behind type, although name order would place it
  // between encoding and size.
  packet.clear();
  packet.setSize("1");
  packet.setEncoding("ascii");
  packet.setTime("2.00000");
  packet.setTimestep("1.00000");
  packet.setType("Q");
  packet.setLocation("C1");
  packet.values()[0] = 3.0;
  packet.sendDataPacket();
  // What the second send sets takes its place; a new attribute comes last; the rest stays.
  EXPECT_EQ(packet.toXml(),
            "<Data byteorder=\"little_endian\" encoding=\"ascii\" size=\"1\" time=\"2.00000\" "
            "timestep=\"1.00000\" type=\"Q\" location=\"C1\">3</Data>");
}

TEST_F(Packet, BinaryValuesTravelAsBase64OfTheirLittleEndianBytes) {
  DataPacket sent = packetOf({1.0 / 3.0, -2.5e-300, 7.0}, "3");
  sent.setEncoding("binary");
  sent.sendDataPacket();
  // Base64 turns every 3 bytes into 4 characters, so three doubles of 8 bytes give 32 characters
  // without padding.
  EXPECT_EQ(sent.getText().size(), 32u);  // 24 bytes
  std::string message = sent.toXml();
  // Reading refuses a message without a boundary, and packetOf sets none, so the attribute is put
  // in right behind the tag name.
  message.insert(std::string("<Data").size(), " boundary=\"q\"");
  DataPacket received;
  EXPECT_EQ(received.readFromXml(message), "");
  ASSERT_EQ(received.getDataLength(), 3);
  // Exact equality holds because the bytes themselves travel; as ascii text 1/3 would come back
  // cut to twelve digits.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(received.values()[i], sent.values()[i]);
}

TEST_F(Packet, ReceivedMessagesFillThePacketOrSayWhatIsWrongWithThem) {
  // The tag is left open here: each case adds its size, the closing bracket and the text.
  const std::string head = "<Data boundary=\"q\" encoding=\"ascii\" time=\"12.5\" ";
  // The fault is a fragment that the returned text has to contain. The values are compared only
  // for messages expected to fill the packet.
  struct Case {
    std::string message;
    std::string fault;  // empty: filled
    std::vector<double> values;
  };
  // The size is judged before the values: 0, 20000 and "1e9" are refused as sizes, whatever text
  // follows. In the binary case the twelve characters with one padding sign hold 8 bytes, a single
  // double, where size 2 needs 16.
  const Case cases[] = {
      {head + "size=\"5\">0.1;0.2;0.3;0.4;0.5</Data>", "", {0.1, 0.2, 0.3, 0.4, 0.5}},
      {head + "size=\"2\">1; -2.5e3 </Data>", "", {1.0, -2500.0}},  // blanks around a value
      {head + "size=\"2\">1;x</Data>", "value 2 is no number: 'x'", {}},
      {head + "size=\"2\">1;2x</Data>", "value 2 is no number: '2x'", {}},
      {head + "size=\"3\">1;;3</Data>", "value 2 is empty", {}},
      {head + "size=\"1\"></Data>", "value 1 is empty", {}},
      {"<Data boundary=\"q\" encoding=\"ascii\" time=\"abc\" size=\"1\">1</Data>",
       "the time 'abc' is no finite number", {}},
      {"<Data boundary=\"q\" encoding=\"ascii\" time=\"inf\" size=\"1\">1</Data>",
       "the time 'inf' is no finite number", {}},
      {"garbage that ends like a packet</Data>", "no XML", {}},
      {head + "size=\"20000\">1</Data>", "the size '20000' is no number of values from 1 to 9999",
       {}},
      {head + "size=\"1e9\">1</Data>", "the size '1e9' is no number", {}},
      {head + "size=\"0\"></Data>", "the size '0' is no number", {}},
      {head + "size=\"2\">1;2;3</Data>", "3 values for the size 2", {}},
      {head + "size=\"1\">nan</Data>", "value 1 is no finite number", {}},
      {"<Data encoding=\"ascii\" time=\"1\" size=\"1\">1</Data>", "no 'boundary' attribute", {}},
      {"<Data boundary=\"q\" encoding=\"ascii\" size=\"1\">1</Data>", "no 'time' attribute", {}},
      {"<Data boundary=\"q\" time=\"1\" size=\"1\">1</Data>", "no 'encoding' attribute", {}},
      {"<Data boundary=\"q\" time=\"1\" encoding=\"binary\" size=\"2\">AAAAAAAA8D8=</Data>",
       "a binary text of 8 bytes for 2 values", {}},
      {"<Data boundary=\"q\" time=\"1\" encoding=\"binary\" size=\"1\">!!</Data>",
       "a binary text that is no base64", {}},
      {"<x/><Data boundary=\"q\" time=\"1\" encoding=\"ascii\" size=\"1\">1</Data>",
       "more than one XML element", {}},
  };
  for (const Case& c : cases) {
    // A fresh packet for each case, as one that is reused without clear() would keep the boundary
    // and time of the case before.
    DataPacket packet;
    const std::string fault = packet.readFromXml(c.message);
    if (c.fault.empty()) {
      EXPECT_EQ(fault, "") << c.message;
      // A wrong length ends the test here, before the loop below reads values that were not
      // filled. The boundary and time checked after it are those of the common head, so a new case
      // that fills the packet has to use it as well.
      ASSERT_EQ(packet.getDataLength(), static_cast<int>(c.values.size()));
      for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(packet.values()[i], c.values[i]);
      EXPECT_EQ(packet.getBoundary(), "q");
      EXPECT_EQ(packet.getTime(), 12.5);
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.message << ": " << fault;
    }
  }
}

TEST_F(Packet, AttributesTakeTheirFirstWordAndAnUnclearedPacketKeepsItsValues) {
  DataPacket packet;
  ASSERT_EQ(packet.readFromXml("<Data boundary=\"q r\" encoding=\"ascii\" time=\"3 s\" "
                               "size=\"1\">4</Data>"),
            "");
  EXPECT_EQ(packet.getBoundary(), "q");
  EXPECT_EQ(packet.getTime(), 3.0);
  // Read again without clear(): the boundary stays "q" and the time 3, though the message says "p"
  // and 5, while the value changes from 4 to 6. Whoever reuses a packet has to clear it first.
  ASSERT_EQ(packet.readFromXml("<Data boundary=\"p\" encoding=\"ascii\" time=\"5\" "
                               "size=\"1\">6</Data>"),
            "");
  EXPECT_EQ(packet.getBoundary(), "q");
  EXPECT_EQ(packet.getTime(), 3.0);
  EXPECT_EQ(packet.values()[0], 6.0);
  // Asking for an attribute the message did not have reports an error and gives an empty text; the
  // setting lets the test go on to check both.
  getSettings().continueOnError = true;
  const std::string err =
      test::unwrapped(test::consoleOf([&] { EXPECT_EQ(packet.getAttribute("type"), ""); }).err);
  EXPECT_NE(err.find("ERROR -> Tag 'type' was not found in received data!"), std::string::npos);
}

TEST_F(Packet, TheLogShowsTheElementItsAttributesAndItsValues) {
  DataPacket packet;
  ASSERT_EQ(packet.readFromXml("<Data boundary=\"q\" encoding=\"ascii\" time=\"3\" "
                               "size=\"2\">4.5;6</Data>"),
            "");
  std::ostringstream log;
  packet.print(log);
  // The message has time before size, but the log lists the attributes by name. The first one
  // follows the tag name without a line break, and an empty line closes the entry.
  EXPECT_EQ(log.str(),
            "XML-tag: DataAttribute: boundary Value: q\nAttribute: encoding Value: ascii\n"
            "Attribute: size Value: 2\nAttribute: time Value: 3\nData\nLength: 2\nValues:\n"
            "4.5\n6\n\n");
}

TEST(MessageFraming, MessagesEndWithTheEndTagWhereverTheReceivesCut) {
  MessageFramer framer;
  // Two messages in one receive: the second waits for the next call.
  ASSERT_TRUE(framer.append("<Data>1</Data>\n<Data>2</Data>", 29));
  EXPECT_EQ(framer.next(), "<Data>1</Data>");
  // The line break between the messages is not dropped: it leads the second one.
  EXPECT_EQ(framer.next(), "\n<Data>2</Data>");
  EXPECT_EQ(framer.next(), std::nullopt);
  EXPECT_FALSE(framer.hasPending());
  // One message in three receives, the end tag itself cut.
  for (const std::string part : {"<Data>3", "</Da", "ta>"}) {
    // Asked before each part is added, so the framer is seen empty, then with an unended message,
    // then with half an end tag; none of these may yield a message.
    EXPECT_EQ(framer.next(), std::nullopt);
    ASSERT_TRUE(framer.append(part.data(), part.size()));
  }
  EXPECT_EQ(framer.next(), "<Data>3</Data>");
  // A zero byte ends what a receive brought.
  const char zero[] = {'<', 'D', '>', '\0', 'x'};
  ASSERT_TRUE(framer.append(zero, sizeof zero));
  // The bytes before the zero are kept as the start of a message that is still to be ended.
  EXPECT_TRUE(framer.hasPending());
}

TEST(MessageFraming, AConnectionSendsNoMoreThanTheLargestPacketWithoutAnEndTag) {
  MessageFramer framer;
  // Two blocks make up exactly the largest length as long as that length is even; they are
  // accepted, and a single byte more is refused.
  const std::string block(MessageFramer::maxMessageLength / 2, 'x');
  EXPECT_TRUE(framer.append(block.data(), block.size()));
  EXPECT_TRUE(framer.append(block.data(), block.size()));
  EXPECT_FALSE(framer.append("x", 1));
  // Complete messages before the bytes do not count.
  MessageFramer ended;
  const std::string message = "<Data>1</Data>";
  ASSERT_TRUE(ended.append(message.data(), message.size()));
  ASSERT_TRUE(ended.append(block.data(), block.size()));
  // The framer now holds the largest length plus the 14 bytes of the ended message, which still
  // waits to be taken by next(). Only the bytes behind its end tag count towards the limit.
  EXPECT_TRUE(ended.append(block.data(), block.size()));
}

TEST(PacketQueue, PacketsWaitInTimeOrderWithNewOnesBeforeThoseOfTheirTime) {
  PacketQueues queues(5);
  queues.accept("q");
  // Takes a free packet, fills it from a message and queues it by its time. The packet is cleared
  // first because it may have been used before. The value serves as a mark of the filing order. A
  // failed ASSERT leaves only this lambda, not the test.
  const auto file = [&](double time, double value) {
    DataPacket* packet = queues.take();
    ASSERT_NE(packet, nullptr);
    packet->clear();
    std::ostringstream xml;
    xml << "<Data boundary=\"q\" encoding=\"ascii\" size=\"1\" time=\"" << time << "\">"
        << value << "</Data>";
    ASSERT_EQ(packet->readFromXml(xml.str()), "");
    queues.file(packet);
  };
  file(2.0, 1.0);
  file(1.0, 2.0);  // earlier: to the front
  file(3.0, 3.0);
  file(2.0, 4.0);  // the same time: before the one queued
  std::vector<DataPacket*> packets;
  // Fetching with false copies the pointers out and leaves the packets queued.
  EXPECT_EQ(queues.fetch("q", packets, false), 4);
  std::vector<double> values;
  for (const DataPacket* packet : packets) values.push_back(packet->values()[0]);
  // By value, the queue grows as 1; then 2 1; then 2 1 3; then 2 4 1 3, the fourth packet going in
  // front of the first, which has the same time 2.0.
  EXPECT_EQ(values, (std::vector<double>{2.0, 4.0, 1.0, 3.0}));
  // Four of the five packets are still queued after the first fetch, so one is free.
  EXPECT_EQ(queues.freePackets(), 1u);
  EXPECT_EQ(queues.numBoundaries(), 1);
  // Fetching with true also takes the packets off the queue and frees them for the next take(), so
  // the values had to be read from the pointers before this.
  EXPECT_EQ(queues.fetch("q", packets, true), 4);
  EXPECT_EQ(queues.freePackets(), 5u);
  EXPECT_EQ(queues.numBoundaries(), 0);
  // A fetch that finds nothing empties the vector, so no pointers from the fetch before remain in
  // it.
  EXPECT_EQ(queues.fetch("q", packets, true), 0);
  EXPECT_TRUE(packets.empty());
}

}  // namespace
}  // namespace Korvella
