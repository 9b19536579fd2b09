// The settings accessor over settings of any content: a sheet of the sample model whose
// settings are an attribute-tree stream (full mode, read against the sample's defaults; its
// open settings hold members of any kind) and whose device data also hold a copy of them,
// then a fixed script of reads, writes, moves into children, value lists, paper sizes, range
// reads and the constraint base's writes on keys taken from the input's last bytes (whose first
// byte may add a lock list of values from them). Checked here: a read-only accessor
// leaves its tree equal to a copy taken before, and writing back the value just read records
// no change. The node types of the sample's settings (states, colour settings) are plugged in,
// as at start-up.
// Input: byte 0 the number of key bytes at the end (at most 64), then the stream, then the
// keys.
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/SampleSettingsInput.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GConstraint.h"
#include "ui/GGuardian.h"
#include "ui/GRangeFeature.h"
#include "ui/GSettingsAccessor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keys the accessor treats apart, and ids the sample settings use.
constexpr std::int32_t kKeys[] = {kUIStateId,     kMediaPoolId,   kCustomSizesId, kTemplateEntryId,
                                  kPaperSizeId,   kOrientationId, kResolutionId,  kXResolutionId,
                                  kYResolutionId, kFitToSizeId,   kLockListId,    0,
                                  0x40000019,     0x4000001C,     0x400000BB};

std::int32_t keyFrom(fuzz::FuzzInput& keys) {
    const std::uint8_t choice = keys.byte();
    if (choice < std::size(kKeys)) {
        return kKeys[choice];
    }
    const std::int32_t raw = keys.word();
    return (choice & 1) != 0 ? raw | 0x40000000 : raw;
}

class ScriptConstraint : public GConstraint {
public:
    using GConstraint::GConstraint;
    void check(const std::vector<std::int32_t>&, std::int16_t) override {}
};

// Byte 0 of the keys, when non-zero: a lock list of its low three bits' number of values (and
// a string member with bit 7) appended to the settings.
void addLockList(MPersistent& settings, fuzz::FuzzInput& keys) {
    const std::uint8_t form = keys.byte();
    if (form == 0 || !settings.isComposite()) {
        return;
    }
    auto* list = new GAttributeComposite(kLockListId);
    for (int i = 0; i < (form & 7); ++i) {
        list->insert(new GValueAttribute(keys.signedWord(), 0));
    }
    if ((form & 0x80) != 0) {
        list->insert(new GStringAttribute("x", 0));
    }
    settings.insert(list);
}

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Reads on the accessor and writes through it; the reads of a read-only accessor run the
// writes too, which must be refused.
void runScript(GSettingsAccessor accessor, fuzz::FuzzInput& keys) {
    std::int32_t value = 0;
    std::int16_t field = 0;
    std::string text;
    std::vector<std::int16_t> list;
    for (int step = 0; step < 4; ++step) {
        const std::int32_t key = keyFrom(keys);
        accessor.getInt(key, value);
        accessor.getRangeMaximum(key, field);
        accessor.getRangeValue(key, field);
        accessor.getString(key, text);
        accessor.getStringValue(key, text);
        accessor.getValueList(key, list);
        accessor.wasSelected(key);
        std::unique_ptr<MPersistent> copy(accessor.copyOf(key));
        accessor.mediaForPaper(static_cast<std::int16_t>(keys.word()));
        accessor.setInt(key, value + 1);
        accessor.setString(key, text + "x");
        accessor.addIntIfMissing(keyFrom(keys), 1);
        accessor.addValueList(keyFrom(keys), &list);
        accessor.enterChild(keyFrom(keys));
    }
    accessor.supportedPaperSizes(list);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::sampleSheetDriver();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<fuzz::SampleSettingsInput> input = fuzz::readSampleSettings(data, size);
    if (!input) {
        return 0;
    }
    const std::unique_ptr<MPersistent>& settings = input->settings;
    fuzz::FuzzInput& keys = input->script;
    // The sample model's host driver: its defaults read the streams, its device data hold the
    // media list.
    SampleModelDriver* sampleDriver = &fuzz::sampleSheetDriver();
    addLockList(*settings, keys);
    // The device data: the sample's configuration with a copy of the settings, taken out again
    // at the end.
    MPersistent* configuration = sampleDriver->printerConfiguration();
    MPersistent* copy = settings->deepCopy();
    configuration->insert(copy);
    {
        SheetHostBlock host(sampleDriver, settings.get(), sampleDriver->deviceTree());
        GGuardian guardian(host.block());

        const std::unique_ptr<MPersistent> before(settings->deepCopy());
        runScript(GSettingsAccessor::constructReadOnly(settings.get(), &guardian), keys);
        check(settings->isEqualTo(*before));
        check(guardian.changeSet().empty());
        const std::unique_ptr<MPersistent> copyBefore(copy->deepCopy());
        runScript(guardian.deviceDataAccessor(), keys);
        check(copy->isEqualTo(*copyBefore));
        check(guardian.changeSet().empty());

        for (GSettingsAccessor accessor :
             {guardian.settingsAccessor(), guardian.uiStateAccessor()}) {
            for (int step = 0; step < 4; ++step) {
                const std::int32_t key = keyFrom(keys);
                std::int32_t value = 0;
                if (accessor.getInt(key, value)) {
                    const std::size_t recorded = guardian.changeSet().size();
                    check(accessor.setInt(key, value));
                    check(guardian.changeSet().size() == recorded);
                }
            }
            runScript(accessor, keys);
        }
        ScriptConstraint constraint(guardian);
        for (int step = 0; step < 4; ++step) {
            constraint.raiseTo(keyFrom(keys), keys.signedWord());
            constraint.clearKey(keyFrom(keys));
            constraint.listHasValue(static_cast<std::int32_t>(keys.dword()));
        }
        const GRangeFeature range(guardian, keyFrom(keys), keyFrom(keys));
        range.maximum();
        range.minimum();
        range.step();
        range.rangeValue();
    }
    delete configuration->remove(copy);
    return 0;
}
