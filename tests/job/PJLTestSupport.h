// Fixtures of the PJL job header tests: a services factory with a fixed or failing clock, a
// fixed operating-system record and a chosen locale, and document sets built from lists.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "command/GState.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/support/TestServicesFactory.h"

class PJLServices : public TestServicesFactory {
public:
    // Local 2026-12-21 09:05:07, UTC an hour earlier (a zone east of UTC: bias -60).
    DateTimeRecord local{2026, 12, 21, 9, 5, 7, 0, 1};
    DateTimeRecord universal{2026, 12, 21, 8, 5, 7, 0, 1};
    std::int16_t bias = -60;
    bool clockWorks = true;
    bool thai = false;

    PJLServices() { setOSVersion(OSVersion{5, 0x0004000A, 0x0007000A}); }

    bool currentTimes(DateTimeRecord& localTime, DateTimeRecord& universalTime,
                      std::int16_t& minutes) override {
        localTime = local;
        universalTime = universal;
        minutes = bias;
        return clockWorks;
    }
    bool isThaiLocale() override { return thai; }
};

// Makes the factory current for the lifetime of the object.
class PJLServicesScope {
public:
    PJLServicesScope() : services(*new PJLServices) {}
    ~PJLServicesScope() { servicesFactoryHolderDestroy(); }
    PJLServicesScope(const PJLServicesScope&) = delete;
    PJLServicesScope& operator=(const PJLServicesScope&) = delete;
    PJLServices& services;
};

using ValueSettings = std::initializer_list<std::pair<std::int32_t, std::int16_t>>;
using TextSettings = std::initializer_list<std::pair<std::int32_t, std::string>>;

inline GState* documentSetOf(ValueSettings values, TextSettings texts = {}) {
    auto* set = new GState(kDocumentSetId);
    for (auto [id, value] : values) {
        set->insert(new GValueAttribute(value, id));
    }
    for (const auto& [id, text] : texts) {
        set->insert(new GStringAttribute(text, id));
    }
    return set;
}

// "@PJL SET " + each text + CR LF.
inline std::string setLines(std::initializer_list<std::string> texts) {
    std::string out;
    for (const std::string& text : texts) {
        out += "@PJL SET " + text + "\r\n";
    }
    return out;
}
