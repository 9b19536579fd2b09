// The configuration-status record of the printer model: the entries of the settings' status
// list (1120), each naming how the configuration was set ("Skonfigurowane automatycznie",
// "... przez użytkownika", "... przez administratora") with a copy of the configuration values
// of that moment; and the configuration update from the printer that records the automatic
// status.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>

class GUpdateFeature : public GFeature {
public:
    static constexpr std::int16_t kAutomaticStatus = 14113;
    static constexpr std::int16_t kUserStatus = 14118;
    static constexpr std::int16_t kAdministratorStatus = 14119;

    explicit GUpdateFeature(GGuardian& owner) : GFeature(owner) {}

    // The entry of the message: its text filled when empty (once, without a change report),
    // and the configuration values copied into it for the user's status always, the
    // administrator's when the text was filled now, the automatic one when filled now or the
    // printer's configuration mode is 2. Values the entry holds as -101 are not recorded.
    // copied, when given, says whether the values were copied; the answer whether the text was
    // filled now. Nothing without the list or an entry of the message.
    std::int16_t recordStatus(std::int16_t messageId, std::int16_t* copied = nullptr);
    // The guardian's configuration update under the wait cursor; its non-zero answer as it is,
    // else the automatic status recorded and, when its values were copied, made the last
    // automatic status (927).
    std::uint16_t updateConfiguration();

    // The settings' values of 313 and 1117; 0 when absent.
    std::int16_t updateStatusValue() const;
    std::int16_t automaticUpdateValue() const;
};
