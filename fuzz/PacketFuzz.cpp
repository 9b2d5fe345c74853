// Fuzz target: what an external program sends over TCP. The bytes are cut into receives (the
// first byte chooses their length), framed into messages by their end tag and each message
// decoded into a data packet; any input ends in packets, refused messages or an overflowing
// connection, never in a crash or a hang.
#include "FuzzInput.h"

#include "KORVcore/Settings.h"
#include "KORVcoupling/DataPacket.h"
#include "KORVcoupling/MessageFramer.h"

#include <algorithm>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reported errors must not end the process, and their messages are dropped.
  static const bool continuing = [] {
    Korvella::getSettings().continueOnError = true;
    return true;
  }();
  (void)continuing;
  const korv::fuzz::QuietStreams quiet;
  if (size == 0) return 0;
  const std::size_t receive = 1 + static_cast<std::size_t>(data[0]) * 97;
  Korvella::MessageFramer framer;
  Korvella::DataPacket packet;
  for (std::size_t at = 1; at < size; at += receive) {
    const std::size_t length = std::min(receive, size - at);
    if (!framer.append(reinterpret_cast<const char*>(data + at), length)) break;
    while (const std::optional<std::string> message = framer.next()) {
      packet.clear();
      if (!packet.readFromXml(*message).empty()) continue;
      packet.getBoundary();
      packet.getTime();
      std::ostringstream log;
      packet.print(log);
    }
  }
  return 0;
}
