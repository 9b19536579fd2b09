// The process-wide registry of communication providers by name. A provider whose kind mask
// has bits in its low 16 bits is in the output list, one with bits in its high 16 bits in the
// status list (a provider may be in both). Names compare exactly. The registry does not own
// the providers: whoever registered one deletes it after unregistering it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GCommProvider;
class GDriver;
class GPrintChannel;
class GPrintDriver;
class GStatusChannel;

class GCommProviderRegistry {
public:
    // Port kinds of classifyPort.
    static constexpr std::int16_t kFilePort = 1;
    static constexpr std::int16_t kOtherPort = 2;
    static constexpr std::int16_t kParallelPort = 3;
    static constexpr std::int16_t kSerialPort = 4;
    static constexpr std::int16_t kNetworkPort = 5;

    static GCommProviderRegistry& instance();

    // 0 when registered; 1 when the name is in either list already (nothing changes then).
    std::int16_t registerProvider(GCommProvider* provider, const std::string& name);
    // Removes the name from both lists; the provider is not deleted. Answers 0.
    std::int16_t unregisterProvider(const std::string& name);
    // The first channel that a provider supporting every bit of the mask makes (mask 0: any
    // provider), asked in registration order; null when none makes one. The caller owns it.
    GPrintChannel* createOutputChannel(GPrintDriver* driver, const std::string& port,
                                       std::uint32_t mask) const;
    GStatusChannel* createStatusChannel(GDriver* driver, const std::string& argument,
                                        std::uint32_t mask) const;
    // Providers that support the mask: output providers when its low word is set, and status
    // providers when it is 0x10000 or above.
    std::int16_t countSupporting(std::uint32_t mask) const;
    // The provider under the name, output list first; null when none.
    GCommProvider* findProvider(const std::string& name) const;

    // 5 for a network path ("\\..."), 3 for "lpt" and a digit (optionally a final colon), 4
    // for "com" the same way, 1 for "file:", else 2; letters in any case.
    static std::int16_t classifyPort(const std::string& port);

private:
    using Entry = std::pair<std::string, GCommProvider*>;
    static const Entry* find(const std::vector<Entry>& list, const std::string& name);

    std::vector<Entry> outputList_;
    std::vector<Entry> statusList_;
};
