// How long the exchange with external programs waits before it gives up on a partner: every
// blocking socket call of the TCP communicator waits through poll() for at most one of these,
// then reports an error naming the external region. The wait for a message that has not begun
// is long, as the partner computes its own step meanwhile; once a message has begun, the whole
// of it must follow soon, however its bytes trickle in.
#pragma once

#include <chrono>

namespace Korvella {

struct NetworkLimits {
  // An external program connecting to the engine (server role), for each of them.
  std::chrono::milliseconds accept{std::chrono::minutes(10)};
  // Connecting to an external program (client role).
  std::chrono::milliseconds connect{std::chrono::seconds(30)};
  // The first bytes of the next message: a partner's step.
  std::chrono::milliseconds nextMessage{std::chrono::hours(1)};
  // A whole message from its first byte on, and the system taking all bytes of a send.
  std::chrono::milliseconds message{std::chrono::seconds(60)};
};

}  // namespace Korvella
