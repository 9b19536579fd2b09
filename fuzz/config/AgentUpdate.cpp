// The agent's answers as outside data: the input scripts what the agent reports (a value name
// from the list below or one of its numbered forms, a type, bytes) and the index ranges of a
// configuration that holds every setting the channel updates; the update runs in mode 1. No
// crash or hang, and every setting keeps its class and a range its bounds.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "config/GNRAChannel.h"
#include "config/GNRAProvider.h"
#include "foundation/GConfiguration.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "platform/maker/AgentStandIn.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/PrinterData.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/TestDriver.h"

namespace {

const char* const kNames[] = {
    "MODEL_NAME",
    "HOST-APPLICATION-AVAILABLE-MEMORY",
    "prtMediaPathType2",
    "hrMemorySize",
    "PAGE-FRAME-MEMORY-AVAILABLE",
    "QRIX_MODE",
    "prtInputMaxCapacity1",
    "NOT-READY-SOURCE-SCANNER",
    "HELD-JOB-ENABLE",
    "MEDIA-NUMBER-OF-TYPE-SUPPORTED",
    "Media-Names-Available",
};
// Numbered names: the index comes from the input.
const char* const kNumbered[][2] = {
    {"hrDiskStorageMedia", ""},       {"MEDIA", "-NAME"},    {"PHD", "-NUMBER-OF-OPTIONS"},
    {"PHD1-OPTION", "-OPTION_MODEL"}, {"PHD", "-MODEL"},     {"PHD", "-DEVICE-MEMORY"},
    {"prtInputMaxCapacity", ""},      {"prtOutputName", ""},
};
constexpr std::int32_t kRangeIds[] = {kDeviceIndexRangeId, kDiskIndexRangeId,   kMediaIndexRangeId,
                                      kInputIndexRangeId,  kOutputIndexRangeId, kRenamedBinRangeId,
                                      kFirstBinNameRangeId};

// A device of the configuration with three variants: trays for the input, bins for the others.
GPaperHandlingDevice* device(const char* name, std::int16_t id, std::int16_t optional,
                             std::int16_t rule) {
    auto* d = new GPaperHandlingDevice(name, id, optional, 1, rule, 1, 0);
    for (std::uint16_t key : {1, 2, 3}) {
        auto* variant = new GAttributeComposite(0);
        for (std::int16_t n = 0; n < 3; ++n) {
            if (id == GPaperHandlingDevice::kInputDevice) {
                auto* tray = new GTray("Tray", static_cast<std::int16_t>(key + n), 0);
                tray->setCapacity(250 * key);
                variant->insert(tray);
            } else {
                variant->insert(new GBin("Bin", static_cast<std::int16_t>(3 + key + n), 0));
            }
        }
        d->insertMember(key, GCountedSmrtPtr<MPersistent>(variant));
    }
    return d;
}

GRangeAttribute* range(std::int32_t id, std::int16_t minimum, std::int16_t maximum) {
    return new GRangeAttribute(minimum, maximum, 1, minimum, id);
}

// Every setting and its class, depth first.
void collect(const MPersistent& setting, std::multimap<std::int32_t, std::uint16_t>& classes) {
    classes.emplace(setting.objectId(), setting.isA());
    if (const auto* range = dynamic_cast<const GRangeAttribute*>(&setting)) {
        if (range->minimum() <= range->maximum() && !range->contains(range->value())) {
            __builtin_trap();
        }
    }
    if (const auto* composite = dynamic_cast<const GAttributeComposite*>(&setting)) {
        // The media and bin-name lists are filled with what the agent reports.
        if (composite->objectId() == kUserFormsId || composite->objectId() == kReportedBinNamesId) {
            return;
        }
        for (std::uint16_t i = 0; i < composite->members().entries(); ++i) {
            collect(*composite->members().at(i), classes);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    fuzz::useScratchDataDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    maker::resetAgent();
    platform::resetPlatform();
    platform::installPrinter("Laser", "QX", "LPT1:");

    GConfiguration root;
    root.insert(node(
        kFeederConfigurationId,
        {text(kReportedModelId, ""), node(kAcceptedModelsId, {text(0, "QX Lumotype K4410")}),
         value(kAgentUpdateStatusId, 0), range(kWorkSpaceId, 0, 1000), value(kDuplexUnitId, 0),
         value(kMemorySizeId, 0), value(kPageFrameMemoryId, 0), value(kCollateAvailableId, 0),
         value(kFirstTrayPresentId, 0), value(kScannerAttachedId, 0),
         value(kJobStorageAvailableId, 0), value(kHardDiskCountId, 0), node(kUserFormsId),
         node(kPaperHandlingDevicesId, {device("Input", 0, 1, 3), device("Output", 1, 0, 0),
                                        device("Stacker", 1, 1, 2), device("Finisher", 2, 1, 1)}),
         node(kOptionEntriesId, {node(0, {text(kOptionModelNameId, "QXPUNCH"),
                                          value(kOptionFlagMemberId, 2000), value(2000, 0)}),
                                 node(0, {text(kOptionModelNameId, "QXSTACK"),
                                          value(kOptionFlagMemberId, 2001), text(2001, "")})})}));
    // Small ranges keep a run short; a minimum above the maximum is among them.
    for (std::int32_t id : kRangeIds) {
        const auto low = static_cast<std::int16_t>(input.byte() % 40 - 4);
        const auto high = static_cast<std::int16_t>(input.byte() % 40 - 4);
        root.insert(range(id, low, high));
    }
    root.insert(node(kReportedBinNamesId));
    std::multimap<std::int32_t, std::uint16_t> before;
    collect(root, before);

    maker::AgentState& agent = maker::agent();
    while (!input.done()) {
        const std::uint8_t pick = input.byte();
        std::string name;
        if (pick < 128) {
            name = kNames[pick % std::size(kNames)];
        } else {
            const auto& numbered = kNumbered[pick % std::size(kNumbered)];
            name = numbered[0] + std::to_string(input.byte() % 110) + numbered[1];
        }
        const std::uint8_t kind = input.byte();
        const std::uint32_t type = kind % 3 == 0 ? 4 : kind % 3 == 1 ? 1 : 3;
        agent.table[name] = {type, input.bytes(input.byte() % 12)};
    }
    agent.table.try_emplace("MODEL_NAME", maker::agentText("QX Lumotype K4410"));
    maker::startAgent();

    TestDriver driver("Laser");
    GNRAProvider provider;
    GNRAChannel channel(&provider, "QXNRA 1.0", &driver, "LPT1:");
    channel.updateConfiguration(root, 1);

    std::multimap<std::int32_t, std::uint16_t> after;
    collect(root, after);
    if (after != before) {
        __builtin_trap();
    }
    return 0;
}
