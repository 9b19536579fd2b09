// Manual-duplex jobs in tests: a printer configuration's paper path with the trays and bins the
// manual duplex filter asks about, and a printed job split into its two passes.
//
// Input device 0 (installed): trays 1, 2, 6 (when asked), 18, and 20 of capacity 1. Output
// device 1 (installed): bin 1 of kind word 1 and bin 2 of kind word 2. Optional devices that
// are not installed, with tray 6 and bin 3, show that only installed ones count.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "job/media/GBin.h"
#include "job/media/GPaperHandlingDevice.h"
#include "job/media/GTray.h"
#include "tests/support/FilterChain.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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

// The page markers of each pass of a PCL XL job: the pages before the manual-duplex marker and
// those after it (none when the job has no marker).
inline std::pair<std::vector<int>, std::vector<int>> passes(const std::string& job) {
    const std::string marker = std::string(120, 'H') + "\xF8\x81\x47";
    const std::size_t at = job.find(marker);
    if (at == std::string::npos) {
        return {pageMarkers(job), {}};
    }
    std::vector<int> first = pageMarkers(job.substr(0, at + marker.size()));
    std::vector<int> all = pageMarkers(job);
    return {first,
            std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(first.size()), all.end())};
}

} // namespace manualduplex
