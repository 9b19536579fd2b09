// Printer configurations for manual-duplex jobs in tests: a paper path with the trays and bins
// the manual duplex filter asks about, and values put in place of any the configuration holds.
//
// Input device 0 (installed): trays 1, 2, 6 (when asked), 18, and 20 of capacity 1. Output
// device 1 (installed): bin 1 of kind word 1 and bin 2 of kind word 2. An optional input device
// that is not installed, with a tray 6, shows that only installed ones count.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace manualduplex {

inline constexpr std::int16_t kSingleSheetTray = 20;

inline GAttributeComposite* paperPath(bool tray6 = true) {
    auto* devices = new GAttributeComposite(kPaperHandlingDevicesId);
    auto* input =
        new GPaperHandlingDevice("Input", GPaperHandlingDevice::kInputDevice, 0, 1, 0, 0, 0);
    auto* trays = new GAttributeComposite(0);
    for (const std::int16_t id : {1, 2, 6, 18}) {
        if (id != 6 || tray6) {
            trays->insert(new GTray("Tray " + std::to_string(id), id, 0, 0, 250, -1, nullptr, 0));
        }
    }
    trays->insert(new GTray("Single", kSingleSheetTray, 0, 0, 1, -1, nullptr, 0));
    input->insertMember(1, GCountedSmrtPtr<MPersistent>(trays));
    devices->insert(input);
    auto* unit =
        new GPaperHandlingDevice("Unit", GPaperHandlingDevice::kInputDevice, 1, 0, 0, 0, 0);
    auto* unitTrays = new GAttributeComposite(0);
    unitTrays->insert(new GTray("Tray 6", 6, 0));
    unit->insertMember(1, GCountedSmrtPtr<MPersistent>(unitTrays));
    devices->insert(unit);
    auto* output =
        new GPaperHandlingDevice("Output", GPaperHandlingDevice::kOutputDevice, 0, 1, 0, 0, 0);
    auto* bins = new GAttributeComposite(0);
    for (const std::int16_t id : {1, 2}) {
        auto* bin = new GBin("Bin " + std::to_string(id), id, 0);
        bin->setBinKind(id);
        bins->insert(bin);
    }
    output->insertMember(1, GCountedSmrtPtr<MPersistent>(bins));
    devices->insert(output);
    return devices;
}

// Takes every setting of the id out of the tree, at any depth.
inline void removeEverywhere(MPersistent& tree, std::int32_t id) {
    while (MPersistent* found = tree.removeById(id)) {
        delete found;
    }
    for (auto members = tree.createIterator(); members != nullptr && members->advance();) {
        if (MPersistent* member = members->current(); member != nullptr && member->isComposite()) {
            removeEverywhere(*member, id);
        }
    }
}

// Puts the values into the configuration in place of any it holds, and the paper path.
inline void configure(MPersistent& configuration,
                      std::initializer_list<std::pair<std::int32_t, std::int16_t>> values,
                      bool tray6 = true) {
    removeEverywhere(configuration, kPaperHandlingDevicesId);
    configuration.insert(paperPath(tray6));
    for (const auto& [id, v] : values) {
        removeEverywhere(configuration, id);
        configuration.insert(new GValueAttribute(v, id));
    }
}

} // namespace manualduplex
