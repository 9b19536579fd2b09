/*
 * Turns the bins of the printer's output devices into the values and names of a list. binList
 * walks the installed devices with forEachOutputBin, maps each bin id through binValue and names
 * the bin by its own display string or, failing that, by binNameId. For one value binNameId walks
 * the devices again, this time including those not installed. The free functions at the end judge
 * values of stored sets and do not depend on the class.
 */
#include "ui/GDestinationBinFeature.h"

#include "foundation/GDisplayableStringLoader.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <functional>

namespace {

constexpr std::int32_t kNoName = -1;
// The name the lower paper source unit stores.
constexpr char kLowerUnitName[] = "XXXX1";
constexpr std::int16_t kAccessoryBinKind = 3;
constexpr std::int16_t kLeftBin = 2;
// Bins of a device whose default variant is the second one that go to the end of the list.
constexpr std::uint16_t kSecondVariant = 2;
constexpr std::int16_t kFirstLateBin = 4;
constexpr std::int16_t kLastLateBin = 19;

// Each bin of each output device of the device data (installed only when asked).
void forEachOutputBin(GSettingsAccessor devices, bool installedOnly,
                      const std::function<void(const GPaperHandlingDevice&, const GBin&)>& visit) {
    forEachMember(devices.findComposite(kPaperHandlingDevicesId), [&](const MPersistent& member) {
        // The class id is compared before the cast because the composite can hold members of other
        // classes; the bins below are tested the same way.
        if (member.isA() != GPaperHandlingDevice::kClassId) {
            return;
        }
        const auto& device = static_cast<const GPaperHandlingDevice&>(member);
        if (device.id() != GPaperHandlingDevice::kOutputDevice ||
            (installedOnly && device.isInstalled() == 0)) {
            return;
        }
        forEachMember(&device, [&](const MPersistent& bin) {
            if (bin.isA() == GBin::kClassId) {
                visit(device, static_cast<const GBin&>(bin));
            }
        });
    });
}

} // namespace

GDestinationBinFeature::GDestinationBinFeature(GGuardian& owner) : GValueFeature(owner, kBinId) {}

bool GDestinationBinFeature::wasChanged() {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // The unit's name and the side option count as changes because binList and binNameId read
    // them: either can alter which bins are listed or what they are called.
    return settings.wasSelected(kBinId) || settings.wasSelected(kBinDeviceNameId) ||
           settings.wasSelected(kOutputBinOptionId);
}

// Several ids can share one value: 2 and 3 give 2, 20 to 22 give 4, and 24 to 39 give 3. The other
// ranges are shifted, so 5 becomes 17 and 41 becomes 30. Ids such as 4, 23 and 40 fall between the
// ranges and give -1.
std::int16_t GDestinationBinFeature::binValue(std::int16_t binId) {
    if (binId == 1) {
        return 1;
    }
    if (binId == 2 || binId == 3) {
        return 2;
    }
    if (binId >= 5 && binId <= 19) {
        return static_cast<std::int16_t>(binId + 12);
    }
    if (binId >= 20 && binId <= 22) {
        return 4;
    }
    if (binId >= 24 && binId <= 39) {
        return 3;
    }
    if (binId >= 41 && binId <= 70) {
        return static_cast<std::int16_t>(binId - 11);
    }
    return -1;
}

bool GDestinationBinFeature::outputDeviceHolds(std::int16_t binId) {
    bool held = false;
    // The walk cannot be stopped early, so the result is gathered with "or", and a later bin
    // cannot undo a match.
    forEachOutputBin(
        owner().deviceDataAccessor(), false,
        [&](const GPaperHandlingDevice&, const GBin& bin) { held = held || bin.id() == binId; });
    return held;
}

std::int32_t GDestinationBinFeature::binNameId(std::int16_t value) {
    // An unset side option reads as 2, so value 2 is then named by 11201 and value 16 by 11167.
    const std::int32_t side = owner().settingsAccessor().getIntOr(kOutputBinOptionId, 2);
    switch (value) {
    case 1:
        return 11200;
    case 2:
        return side == 1 ? 11190 : 11201;
    case 3:
        return 11202;
    case 4:
        // Ids 20, 21 and 22 all arrive here as value 4, so the devices must tell which is meant.
        // The order decides when several are held: 21 comes before 22, and 22 before 20.
        if (outputDeviceHolds(21)) {
            return 11162;
        }
        if (outputDeviceHolds(22)) {
            return 11163;
        }
        return outputDeviceHolds(20) ? 11164 : kNoName;
    case 16:
        return side == 2 ? 11167 : 11190;
    default:
        // Consecutive strings: 17 gives 11168 and 27 gives 11178.
        return value >= 17 && value <= 27 ? 11168 + (value - 17) : kNoName;
    }
}

// Both vectors are appended to, not cleared, and grow together, so an index means the same bin in
// each.
void GDestinationBinFeature::binList(std::vector<std::int16_t>& values,
                                     std::vector<std::string>& names) {
    std::string unit;
    owner().settingsAccessor().getString(kBinDeviceNameId, unit);
    std::vector<std::int16_t> lateValues;
    std::vector<std::string> lateNames;
    forEachOutputBin(
        owner().deviceDataAccessor(), true,
        [&](const GPaperHandlingDevice& device, const GBin& bin) {
            const std::int16_t value = binValue(bin.id());
            // Besides ids without a value, this drops value 2 of a device that is not optional
            // while no output unit name is set.
            if (value < 0 || (value == kLeftBin && device.isOptional() == 0 && unit.empty())) {
                return;
            }
            std::string name =
                GDisplayableStringLoader(resourceInstance(), &bin.displayString()).text();
            // A bin with neither a display string nor a string id is still listed, with an empty
            // name.
            if (name.empty()) {
                const std::int32_t id = binNameId(value);
                if (id != kNoName) {
                    name = resourceString(static_cast<UINT>(id));
                }
            }
            // The test uses the bin's id, not its value: ids 5 to 19 of such a device are held
            // back, while its id 3 stays in the first group. Id 4 was already dropped by binValue.
            const bool late = device.defaultMember() == kSecondVariant &&
                              bin.id() >= kFirstLateBin && bin.id() <= kLastLateBin;
            (late ? lateValues : values).push_back(value);
            (late ? lateNames : names).push_back(std::move(name));
        });
    values.insert(values.end(), lateValues.begin(), lateValues.end());
    names.insert(names.end(), lateNames.begin(), lateNames.end());
}

std::int16_t destinationBinNameUsable(std::int16_t kind, const std::string& name,
                                      std::int16_t flag) {
    // The answer is 0 only when all three conditions hold. Kind 3 with another name gives 0 for
    // flag 0 but 1 for flag 1; kind 2 gives 1 for any name.
    return flag == 0 && kind == kAccessoryBinKind && name != kLowerUnitName ? 0 : 1;
}

std::int16_t quicksetTestNoArguments() {
    return 1;
}

std::int16_t quicksetTestFiveArguments(std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                                       std::int16_t) {
    return 1;
}

std::int16_t quicksetTestThreeArguments(std::int16_t, std::int16_t, std::int16_t) {
    return 1;
}
