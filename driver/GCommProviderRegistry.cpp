/*
 * Keeps named providers in two lists, chosen by the halves of their kind mask, and asks them in
 * registration order for a channel. Registration checks a name against both lists first, so one
 * name cannot stand for two providers. The lists hold bare pointers that later searches follow, so
 * a provider has to be unregistered before it is deleted. Port classification uses none of this
 * state and goes by the text of the port.
 */
#include "driver/GCommProviderRegistry.h"

#include "driver/GCommProvider.h"
#include "foundation/SystemString.h"
#include "platform/win16/TextCase.h"

#include <algorithm>
#include <cctype>

namespace {

bool matches(const GCommProvider& provider, std::uint32_t mask) {
    // One shared bit is not enough: a provider of kind 0x10000 does not match the mask 0x10001.
    return mask == 0 || (provider.kindMask() & mask) == mask;
}

// "lpt1", "LPT1:": the prefix in any case, a digit, and nothing or a colon after it.
bool isDevicePort(const std::string& port, const char* prefix) {
    // The length is settled first, so that the characters at 3 and 4 are read only where they
    // exist. "LPT1:" passes, "LPT10" fails for want of a colon in fifth place.
    const bool length = port.size() == 4 || (port.size() == 5 && port[4] == ':');
    return length && platform::equalsIgnoringCase(port.substr(0, 3), prefix) &&
           std::isdigit(static_cast<unsigned char>(port[3])) != 0;
}

} // namespace

GCommProviderRegistry& GCommProviderRegistry::instance() {
    static GCommProviderRegistry registry;
    return registry;
}

const GCommProviderRegistry::Entry* GCommProviderRegistry::find(const std::vector<Entry>& list,
                                                                const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&name](const Entry& entry) { return entry.first == name; });
    // The pointer leads into the vector, so it holds only until an entry is added or removed.
    return it == list.end() ? nullptr : &*it;
}

std::int16_t GCommProviderRegistry::registerProvider(GCommProvider* provider,
                                                     const std::string& name) {
    if (provider == nullptr || find(outputList_, name) != nullptr ||
        find(statusList_, name) != nullptr) {
        return 1;
    }
    // Two separate tests rather than a choice: a provider of kind 0x10001 goes into both lists
    // under the same name.
    if ((provider->kindMask() & 0xFFFFu) != 0) {
        outputList_.emplace_back(name, provider);
    }
    if ((provider->kindMask() & 0xFFFF0000u) != 0) {
        statusList_.emplace_back(name, provider);
    }
    return 0;
}

std::int16_t GCommProviderRegistry::unregisterProvider(const std::string& name) {
    auto named = [&name](const Entry& entry) { return entry.first == name; };
    std::erase_if(outputList_, named);
    std::erase_if(statusList_, named);
    return 0;
}

GPrintChannel* GCommProviderRegistry::createOutputChannel(GPrintDriver* driver,
                                                          const std::string& port,
                                                          std::uint32_t mask) const {
    for (const auto& [name, provider] : outputList_) {
        if (matches(*provider, mask)) {
            // A matching provider may still answer null, as the base class does; the search then
            // goes on to the next one.
            if (GPrintChannel* channel = provider->createOutputChannel(driver, name, mask, port)) {
                return channel;
            }
        }
    }
    return nullptr;
}

GStatusChannel* GCommProviderRegistry::createStatusChannel(GDriver* driver,
                                                           const std::string& argument,
                                                           std::uint32_t mask) const {
    for (const auto& [name, provider] : statusList_) {
        if (matches(*provider, mask)) {
            if (GStatusChannel* channel =
                    provider->createStatusChannel(driver, name, mask, argument)) {
                return channel;
            }
        }
    }
    return nullptr;
}

std::int16_t GCommProviderRegistry::countSupporting(std::uint32_t mask) const {
    auto count = [mask](const std::vector<Entry>& list) {
        return std::count_if(list.begin(), list.end(), [mask](const Entry& entry) {
            // This asks the provider's own supportsKind, which may be overridden to look further,
            // whereas channel creation compares the kind mask itself. The count can therefore be
            // lower than the number of matching masks.
            return entry.second->supportsKind(mask);
        });
    };
    std::ptrdiff_t total = 0;
    // Mask 0 counts no provider here, although channel creation takes it to match any.
    if ((mask & 0xFFFFu) != 0) {
        total += count(outputList_);
    }
    if (mask >= 0x10000u) {
        total += count(statusList_);
    }
    return static_cast<std::int16_t>(total);
}

GCommProvider* GCommProviderRegistry::findProvider(const std::string& name) const {
    const Entry* entry = find(outputList_, name);
    if (entry == nullptr) {
        entry = find(statusList_, name);
    }
    return entry != nullptr ? entry->second : nullptr;
}

std::int16_t GCommProviderRegistry::classifyPort(const std::string& port) {
    std::string name;
    toSystemString(port, name);
    // The size is tested before the two characters are read, so an empty port falls through to
    // kOtherPort.
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') {
        return kNetworkPort;
    }
    if (isDevicePort(name, "lpt")) {
        return kParallelPort;
    }
    if (isDevicePort(name, "com")) {
        return kSerialPort;
    }
    // The colon is part of the name: "FILE:" gives 1, while "file" gives 2.
    return platform::equalsIgnoringCase(name, "file:") ? kFilePort : kOtherPort;
}
