// MessageFramer: the received bytes of one connection cut into the messages of the exchange
// with external programs, each ending with the end tag "</Data>" that closes its packet
// element. Bytes after a message stay for the next one (two messages in one receive, one
// message over several), bytes after a zero byte of a receive are dropped. A connection that
// sends more than the largest packet without an end tag is faulty (overflowing): its pending
// bytes never grow beyond that bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Korvella {

class MessageFramer {
public:
  static constexpr const char* endTag = "</Data>";
  // The largest packet: the text of 9999 values in base64 (106656 characters, more than their
  // ascii text may take) and a generous element around it.
  static constexpr std::size_t maxMessageLength = 106656 + 16384;

  // Appends received bytes, up to a first zero byte; false (and nothing appended) when the
  // pending bytes would then hold more than the largest packet without an end tag.
  bool append(const char* data, std::size_t size);
  // The next complete message, up to and including its end tag; none while there is none.
  std::optional<std::string> next();
  // Whether bytes of a message that has not ended are waiting.
  bool hasPending() const { return pending_.find_first_not_of(" \t\r\n") != std::string::npos; }

private:
  std::string pending_;
};

}  // namespace Korvella
