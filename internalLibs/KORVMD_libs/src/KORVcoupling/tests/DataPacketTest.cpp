// The packet a network sender fills: its values as the "ascii" text (12 significant digits,
// ";" between them) and the check of its attributes.
#include "KORVcoupling/DataPacket.h"

#include "KORVcore/Settings.h"
#include "ReporterTestSupport.h"

#include <gtest/gtest.h>

namespace Korvella {
namespace {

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
  getSettings().continueOnError = true;
  DataPacket empty = packetOf({1.0}, "0");
  DataPacket binary = packetOf({1.0}, "1");
  binary.setEncoding("binary");
  DataPacket bigEndian = packetOf({1.0}, "1");
  bigEndian.setByteOrder("big_endian");
  const struct {
    DataPacket* packet;
    std::string error;
  } cases[] = {
      {&empty, "DataPacket invalid: no 'size' attribut could be found!"},
      {&binary, "XML attribute 'encoding'binary is unknown."},
      {&bigEndian, "only 'little_endian' is supported as byte ordering scheme. byte_order = "
                   "big_endian"},
  };
  for (const auto& c : cases) {
    const std::string err =
        test::unwrapped(test::consoleOf([&] { c.packet->sendDataPacket(); }).err);
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace Korvella
