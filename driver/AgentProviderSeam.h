// The provider of the network registry agent, registered at start-up as "QXNRA 1.0": a status
// provider (kind bits in the high 16 bits). The configuration subsystem gives it its channels;
// until then it makes none.
#pragma once

class GCommProvider;

inline constexpr const char* kAgentProviderName = "QXNRA 1.0";

// A new agent provider, owned by the caller; null when none could be made.
GCommProvider* createAgentProvider();
