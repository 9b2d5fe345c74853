/*
 * Cuts a stream of received bytes into messages at the end tag. append adds one receive to a
 * single string of pending bytes, and next removes the oldest complete message from its front. One
 * receive may complete several messages, so next gives them one per call until it returns none.
 */
#include "KORVcoupling/MessageFramer.h"

#include <cstring>

namespace Korvella {

bool MessageFramer::append(const char* data, std::size_t size) {
  const void* zero = std::memchr(data, '\0', size);
  if (zero != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(zero) - data);
  // With "a</Data>bc" pending, end is 1 and open is 10 - 1 - 7 = 2.
  const std::size_t end = pending_.rfind(endTag);
  // Only the bytes after the last complete message count towards the bound.
  const std::size_t open = end == std::string::npos ? pending_.size()
                                                    : pending_.size() - end - std::strlen(endTag);
  std::string incoming(data, size);
  const std::size_t tag = incoming.rfind(endTag);
  const std::size_t unterminated =
      tag == std::string::npos ? open + size : size - tag - std::strlen(endTag);
  if (unterminated > maxMessageLength) return false;
  pending_ += incoming;
  return true;
}

std::optional<std::string> MessageFramer::next() {
  const std::size_t end = pending_.find(endTag);
  if (end == std::string::npos) return std::nullopt;
  const std::size_t length = end + std::strlen(endTag);
  std::string message = pending_.substr(0, length);
  pending_.erase(0, length);
  return message;
}

}  // namespace Korvella
