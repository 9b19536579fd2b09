/*
 * Supplies a provider whose kind mask is 0x10000 alone, so the registry lists it for status only;
 * its channel makers are the base's, which answer null.
 */
#include "driver/AgentProviderSeam.h"

#include "driver/GCommProvider.h"

#include <new>

namespace {

class AgentProvider : public GCommProvider {
public:
    AgentProvider* newSpecies() const override { return new (std::nothrow) AgentProvider; }
    AgentProvider* copy() const override { return new (std::nothrow) AgentProvider(*this); }
    std::uint32_t kindMask() const override { return 0x10000; }
};

} // namespace

GCommProvider* createAgentProvider() {
    return new (std::nothrow) AgentProvider;
}
