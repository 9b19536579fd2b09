/*
 * Updates a driver's configuration from what the printer reports, using the printer's registry
 * values as a mailbox shared with an agent. Phase 0 writes placeholders into the values of
 * interest, the agent is asked to fill them, and phase 1 reads them back; a placeholder still
 * there means the printer did not report that item. Both phases walk the same settings, with
 * dispatch choosing a handler by setting id. Media names and option models depend on counts
 * learned in the first exchange, so their handlers hold a second one within phase 1. The root and
 * mode are shared through members set for the length of one updateConfiguration call.
 */
#include "config/GNRAChannel.h"

#include "config/GNRAProvider.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/TextCase.h"

#include <algorithm>
#include <limits>
#include <map>
#include <new>

namespace {

constexpr const char* kAgentNameValue = "RegistryAgentName";
constexpr const char* kAgentName = "QXNRA";
constexpr const char* kRequestValue = "QxrdbUpdateRequest";
constexpr const char* kModelValue = "MODEL_NAME";
// Option counts beyond this are not believed: each one costs two registry writes.
constexpr std::uint32_t kMaxOptions = 64;
// A larger media count is ignored, and the configured index range is used in its place.
constexpr std::uint32_t kMaxMediaCount = 32767;

// Builds the numbered value names: "PHD", 2 and "-MODEL" give "PHD2-MODEL".
std::string indexed(const char* prefix, std::int32_t index, const char* suffix = "") {
    return prefix + std::to_string(index) + suffix;
}

// False both for a value that could not be read and for one still holding its placeholder.
// Handlers that must tell these apart test the optional itself as well.
bool isReported(const std::optional<std::uint32_t>& value) {
    return value && *value != GNRAChannel::kNumberPlaceholder;
}

bool isReported(const std::optional<std::string>& text) {
    return text && *text != GNRAChannel::kTextPlaceholder;
}

// 16-bit settings take values beyond their range as the largest they hold.
std::int16_t clampedSetting(std::uint32_t value) {
    // 40000, for example, becomes 32767; a plain cast would turn it negative.
    return static_cast<std::int16_t>(
        std::min<std::uint32_t>(value, std::numeric_limits<std::int16_t>::max()));
}

// The rule of a composite: the last result other than 0 and 6; 6 when every result was 6.
class ResultOfMembers {
public:
    // Keeps a failure even when later members succeed; a later failure replaces an earlier one.
    void add(std::uint16_t result) {
        any_ = true;
        if (result != GNRAChannel::kNoHandler) {
            onlyNoHandler_ = false;
        }
        if (result != GNRAChannel::kSuccess && result != GNRAChannel::kNoHandler) {
            last_ = result;
        }
    }
    std::uint16_t result() const {
        // Success is 0, so 0 here means that no member failed. Results 6, 6 give 6, while 6, 0
        // give 0, and a composite without members gives 0 too.
        if (last_ != 0) {
            return last_;
        }
        return any_ && onlyNoHandler_ ? GNRAChannel::kNoHandler : GNRAChannel::kSuccess;
    }

private:
    bool any_ = false;
    bool onlyNoHandler_ = true;
    std::uint16_t last_ = 0;
};

// A list whose members are all of unhandled kinds has nothing to update, which is no failure for
// the printer as a whole.
std::uint16_t noHandlerAsSuccess(std::uint16_t result) {
    return result == GNRAChannel::kNoHandler ? GNRAChannel::kSuccess : result;
}

// The input index that a tray id stands for; 0 for none.
std::int32_t inputIndex(std::int16_t trayId) {
    // Several tray ids can share one input: 1 and 2 both stand for input 2. Ids 21 to 26 map in
    // sequence to inputs 8 to 13.
    switch (trayId) {
    case 1:
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
    case 13:
        return 5;
    case 5:
        return 4;
    case 6:
        return 1;
    case 20:
    case 28:
        return 6;
    case 29:
        return 7;
    default:
        return trayId >= 21 && trayId <= 26 ? trayId - 13 : 0;
    }
}

// The variant key that a paper-handling device's bytes give; 0 for none.
std::uint16_t keyFromDeviceBytes(const std::vector<std::uint8_t>& bytes) {
    // At least three bytes are required although two are looked at: 1, 3, 0 gives key 5, while 1,
    // 3 alone gives 0.
    if (bytes.size() <= 2 || bytes[0] != 1) {
        return 0;
    }
    switch (bytes[1]) {
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 2;
    default:
        return 0;
    }
}

const GCountedPtrVector* variantMembers(const GPaperHandlingDevice& device, std::uint16_t key) {
    // Null when the device has no member under the key or that member is no composite; callers
    // treat it as a variant without trays or bins. The list stays the device's own.
    const auto* variant = dynamic_cast<const GAttributeComposite*>(device.findMember(key));
    return variant != nullptr ? &variant->members() : nullptr;
}

// Whether the trays of the variant report the capacities the printer reports for their inputs.
bool traysMatch(const GPaperHandlingDevice& device, std::uint16_t key,
                const std::map<std::int32_t, std::int32_t>& capacities) {
    // Compares tray by tray and gives up at the first contradiction. A tray whose id has no input
    // index rules the variant out, an input missing from the table does not count against it, and
    // a variant with no tray at all does not match.
    const GCountedPtrVector* members = variantMembers(device, key);
    bool anyTray = false;
    for (std::uint16_t i = 0; members != nullptr && i < members->entries(); ++i) {
        const auto* tray = dynamic_cast<const GTray*>(members->at(i));
        if (tray == nullptr) {
            continue;
        }
        anyTray = true;
        const std::int32_t index = inputIndex(tray->id());
        if (index == 0) {
            return false;
        }
        const auto row = capacities.find(index);
        if (row != capacities.end() && row->second != tray->capacity()) {
            return false;
        }
    }
    return anyTray;
}

// A null setting or one that holds no string is left alone, so the result of a lookup can be
// passed in directly.
void setText(MPersistent* setting, const std::string& text) {
    if (auto* attribute = dynamic_cast<GStringAttribute*>(setting)) {
        attribute->setValue(text.c_str());
    }
}

} // namespace

// Announces the agent and withdraws any update request left standing before the model name is
// read. The registry helpers work on printerName_, which has to be set before the body runs;
// without a driver it is empty.
GNRAChannel::GNRAChannel(GNRAProvider* provider, const std::string& providerName, GDriver* driver,
                         const std::string& port)
    : GBidiChannel(provider, driver, port), provider_(provider),
      printerName_(driver != nullptr ? driver->printerName() : std::string()),
      providerName_(providerName) {
    writeText(kAgentNameValue, kAgentName);
    setUpdateRequest(0);
    if (const auto model = readText(kModelValue)) {
        setModelName(*model);
    }
}

bool GNRAChannel::writeNumber(const std::string& name, std::uint32_t value) {
    BYTE bytes[4];
    kitEncodeU32(bytes, value);
    return platform::DrvSetPrinterData(printerName_.c_str(), name.c_str(), platform::REG_DWORD,
                                       bytes, 4) == 0;
}

// The stored size leaves out the terminating zero, so a reader has to end the text itself, as
// readText does.
bool GNRAChannel::writeText(const std::string& name, const std::string& text) {
    return platform::DrvSetPrinterData(printerName_.c_str(), name.c_str(), platform::REG_SZ,
                                       reinterpret_cast<const BYTE*>(text.data()),
                                       static_cast<DWORD>(text.size())) == 0;
}

// An empty vector stores a value of length 0, which readBytes later answers as no bytes.
bool GNRAChannel::writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return platform::DrvSetPrinterData(printerName_.c_str(), name.c_str(), platform::REG_BINARY,
                                       bytes.data(), static_cast<DWORD>(bytes.size())) == 0;
}

std::optional<std::uint32_t> GNRAChannel::readNumber(const std::string& name) {
    BYTE bytes[4] = {};
    DWORD type = platform::REG_NONE;
    DWORD needed = 0;
    // Type and size must both be exact; a shorter value would leave part of the buffer at zero and
    // pass for a number.
    if (platform::DrvGetPrinterData(printerName_.c_str(), name.c_str(), &type, bytes, 4, &needed) !=
            0 ||
        needed != 4 || type != platform::REG_DWORD) {
        return std::nullopt;
    }
    return kitDecodeU32(bytes);
}

// Takes an ordinary number or one to four raw bytes, since the media mask may be stored either
// way.
std::optional<std::uint32_t> GNRAChannel::readNumberOrBits(const std::string& name) {
    BYTE bytes[4] = {};
    DWORD type = platform::REG_NONE;
    DWORD needed = 0;
    if (platform::DrvGetPrinterData(printerName_.c_str(), name.c_str(), &type, bytes, 4, &needed) !=
            0 ||
        needed == 0 || needed > 4) {
        return std::nullopt;
    }
    if (type == platform::REG_DWORD) {
        return needed == 4 ? std::optional<std::uint32_t>(kitDecodeU32(bytes)) : std::nullopt;
    }
    if (type != platform::REG_BINARY) {
        return std::nullopt;
    }
    DWORD length = needed;
    // Trailing zero bytes are padding and are dropped, but one byte is kept so that an all-zero
    // value reads as 0. The rest is taken high byte first: 05 03 00 00 gives 0x0503, not
    // 0x05030000.
    while (length > 1 && bytes[length - 1] == 0) {
        --length;
    }
    std::uint32_t value = 0;
    for (DWORD i = 0; i < length; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Asks twice: first without a buffer for type and size, then for the text. ERROR_MORE_DATA is the
// expected answer to the first call, and the size limit is applied before memory is reserved.
std::optional<std::string> GNRAChannel::readText(const std::string& name) {
    DWORD type = platform::REG_NONE;
    DWORD size = 0;
    const DWORD status =
        platform::DrvGetPrinterData(printerName_.c_str(), name.c_str(), &type, nullptr, 0, &size);
    if ((status != 0 && status != static_cast<DWORD>(platform::ERROR_MORE_DATA)) ||
        type != platform::REG_SZ || size > kMaxTextSize) {
        return std::nullopt;
    }
    // One byte more than the value, so that a text without its terminator ends in the buffer.
    std::vector<BYTE> buffer(size + 1, 0);
    DWORD needed = 0;
    // A value of size 0 needs no second call and reads as an empty text, not as a failure.
    if (size != 0 && platform::DrvGetPrinterData(printerName_.c_str(), name.c_str(), &type,
                                                 buffer.data(), size, &needed) != 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(buffer.data()));
}

// A missing value, a wrong type, an oversized value and an empty one all give an empty vector; a
// caller cannot tell them apart.
std::vector<std::uint8_t> GNRAChannel::readBytes(const std::string& name) {
    DWORD type = platform::REG_NONE;
    DWORD size = 0;
    const DWORD status =
        platform::DrvGetPrinterData(printerName_.c_str(), name.c_str(), &type, nullptr, 0, &size);
    if ((status != 0 && status != static_cast<DWORD>(platform::ERROR_MORE_DATA)) ||
        type != platform::REG_BINARY || size == 0 || size > kMaxTextSize) {
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    DWORD needed = 0;
    if (platform::DrvGetPrinterData(printerName_.c_str(), name.c_str(), &type, bytes.data(), size,
                                    &needed) != 0) {
        return {};
    }
    return bytes;
}

bool GNRAChannel::setUpdateRequest(std::uint32_t value) {
    return writeNumber(kRequestValue, value);
}

// Runs the placeholder phase, one exchange with the agent and the reading phase, in that order.
// Settings are changed in the last of them, so a printer whose agent does not answer keeps its
// configuration. Without a feeder configuration the answer is kNotRead.
std::uint16_t GNRAChannel::updateConfiguration(GConfiguration& root, std::int16_t mode) {
    root_ = &root;
    mode_ = mode;
    std::uint16_t result = kNotRead;
    if (auto* objects = findSettingAs<GAttributeComposite>(&root, kFeederConfigurationId)) {
        result = printerObjects(*objects, 0);
        if (result == kSuccess || result == kNoHandler) {
            result = askAgent() ? printerObjects(*objects, 1) : kAgentUnreachable;
        }
    }
    // The root is borrowed for this call; clearing it keeps the channel from holding a pointer the
    // caller may delete.
    root_ = nullptr;
    return result;
}

// The request flag must stand before the provider is told to mark requests, and marking comes
// before answering; the first failure stops the chain.
bool GNRAChannel::askAgent() {
    const bool asked = setUpdateRequest(1) && provider_ != nullptr &&
                       provider_->sendRequest(GNRAProvider::kMarkRequests) &&
                       provider_->sendRequest(GNRAProvider::kAnswerRequests);
    if (!asked) {
        // Takes the request back so that it does not stay pending after a failed exchange. After a
        // success the flag is left at 1.
        setUpdateRequest(0);
    }
    if (provider_ != nullptr) {
        provider_->disconnect();
    }
    return asked;
}

// Looks the range up in the configuration being updated. Without one the callers' loops do not
// run, so a missing range means that nothing is written or read for those indexes.
std::optional<std::pair<std::int32_t, std::int32_t>>
GNRAChannel::indexRange(std::int32_t id) const {
    const auto* range = findSettingAs<GRangeAttribute>(root_, id);
    if (range == nullptr) {
        return std::nullopt;
    }
    return std::make_pair<std::int32_t, std::int32_t>(range->minimum(), range->maximum());
}

// The id selects the handler and the class id confirms the type, which is what makes the
// static_casts here and in the handlers valid. A known id on a setting of another class counts as
// unhandled.
std::uint16_t GNRAChannel::dispatch(MPersistent& setting, int phase) {
    const bool composite = setting.isA() == GAttributeComposite::kClassId;
    switch (setting.objectId()) {
    case kFeederConfigurationId:
        return composite ? printerObjects(static_cast<GAttributeComposite&>(setting), phase)
                         : kNoHandler;
    case kUserFormsId:
        return composite ? mediaTypes(static_cast<GAttributeComposite&>(setting), phase)
                         : kNoHandler;
    case kPaperHandlingDevicesId:
        return composite ? paperHandling(static_cast<GAttributeComposite&>(setting), phase)
                         : kNoHandler;
    case kOptionEntriesId:
        return composite ? options(static_cast<GAttributeComposite&>(setting), phase) : kNoHandler;
    case kWorkSpaceId:
        return setting.isA() == GRangeAttribute::kClassId ? valueSetting(setting, phase)
                                                          : kNoHandler;
    case kHardDiskCountId:
        return setting.isA() == GValueAttribute::kClassId ? hardDisks(setting, phase) : kNoHandler;
    case kDuplexUnitId:
    case kMemorySizeId:
    case kPageFrameMemoryId:
    case kCollateAvailableId:
    case kFirstTrayPresentId:
    case kScannerAttachedId:
    case kJobStorageAvailableId:
        return setting.isA() == GValueAttribute::kClassId ? valueSetting(setting, phase)
                                                          : kNoHandler;
    default:
        return kNoHandler;
    }
}

// A failing member does not stop the walk: the remaining ones are still handled, and the failure
// shows in the combined result.
std::uint16_t GNRAChannel::dispatchMembers(GAttributeComposite& composite, int phase) {
    ResultOfMembers results;
    GCountedPtrVector& members = composite.members();
    for (std::uint16_t i = 0; i < members.entries(); ++i) {
        results.add(dispatch(*members.at(i), phase));
    }
    return results.result();
}

std::uint16_t GNRAChannel::printerObjects(GAttributeComposite& objects, int phase) {
    if (phase == 0) {
        // Overwrites the model left by an earlier exchange; otherwise phase 1 could take an old
        // name for a fresh answer.
        writeText(kModelValue, kTextPlaceholder);
        return noHandlerAsSuccess(dispatchMembers(objects, phase));
    }
    // The model name is the gate to the whole reading phase: as long as it is not reported or not
    // accepted, no member is touched.
    std::uint16_t result = kNotRead;
    const std::optional<std::string> model = readText(kModelValue);
    if (isReported(model)) {
        result = kSuccess;
        if (mode_ != 0) {
            // With a mode other than 0 the model must appear in the accepted list, compared
            // without regard to case. A configuration lacking that list refuses each model.
            result = kModelNotAccepted;
            if (const auto* accepted =
                    findSettingAs<GAttributeComposite>(root_, kAcceptedModelsId)) {
                const GCountedPtrVector& names = accepted->members();
                for (std::uint16_t i = 0; i < names.entries(); ++i) {
                    const auto* name = dynamic_cast<const GStringAttribute*>(names.at(i));
                    if (name != nullptr && platform::equalsIgnoringCase(name->value(), *model)) {
                        result = kSuccess;
                        break;
                    }
                }
            }
        }
        if (result == kSuccess) {
            setText(findSetting(root_, kReportedModelId), *model);
            result = noHandlerAsSuccess(dispatchMembers(objects, phase));
        }
    }
    // Reached in the reading phase alone: 2 records a complete update and 1 anything else,
    // including a failure in a single member.
    setAttributeValue(findSetting(root_, kAgentUpdateStatusId), result == kSuccess ? 2 : 1);
    return result;
}

// Serves the settings backed by one registry value each. The first switch finds the value's name,
// the second turns the number into the setting; ids must come through dispatch, because an unknown
// one would fall into the default cases.
std::uint16_t GNRAChannel::valueSetting(MPersistent& setting, int phase) {
    const std::int32_t id = setting.objectId();
    const char* object = nullptr;
    switch (id) {
    case kWorkSpaceId:
        object = "HOST-APPLICATION-AVAILABLE-MEMORY";
        break;
    case kDuplexUnitId:
        object = "prtMediaPathType2";
        break;
    case kMemorySizeId:
        object = "hrMemorySize";
        break;
    case kPageFrameMemoryId:
        object = "PAGE-FRAME-MEMORY-AVAILABLE";
        break;
    case kCollateAvailableId:
        object = "QRIX_MODE";
        break;
    case kFirstTrayPresentId:
        object = "prtInputMaxCapacity1";
        break;
    case kScannerAttachedId:
        object = "NOT-READY-SOURCE-SCANNER";
        break;
    default:
        object = "HELD-JOB-ENABLE";
        break;
    }
    // This is the one text value here: whatever text replaced the placeholder means present, the
    // placeholder itself means absent, and an unreadable value leaves the setting as it was.
    if (id == kScannerAttachedId) {
        if (phase == 0) {
            writeText(object, kTextPlaceholder);
            return kSuccess;
        }
        const std::optional<std::string> text = readText(object);
        if (text) {
            setAttributeValue(&setting, isReported(text) ? 1 : 0);
        }
        return text ? kSuccess : kNotRead;
    }
    if (phase == 0) {
        writeNumber(object, kNumberPlaceholder);
        return kSuccess;
    }
    const std::optional<std::uint32_t> value = readNumber(object);
    switch (id) {
    case kWorkSpaceId:
        if (isReported(value)) {
            const auto& range = static_cast<const GRangeAttribute&>(setting);
            // 1048576 gives 100 units. The limit of 0x7FFF and the clamp to the setting's range
            // keep the result within 16 bits, and the inner max keeps the bounds in order, as
            // std::clamp requires.
            const std::int32_t units =
                static_cast<std::int32_t>(std::min<std::uint32_t>(*value / 10485, 0x7FFF));
            setAttributeValue(
                &setting, static_cast<std::int16_t>(std::clamp<std::int32_t>(
                              units, range.minimum(), std::max(range.minimum(), range.maximum()))));
        }
        // An unreported value keeps the current setting and is not treated as a failure.
        return kSuccess;
    case kJobStorageAvailableId:
        // 2 means available and 1 not available; other numbers, the placeholder among them, change
        // nothing.
        if (value && (*value == 1 || *value == 2)) {
            setAttributeValue(&setting, *value == 2 ? 1 : 0);
        }
        return kSuccess;
    case kDuplexUnitId:
    case kFirstTrayPresentId:
        // Presence is judged by whether a number was reported, not by its size: a reported 0 still
        // sets 1, and the placeholder sets 0.
        if (value) {
            setAttributeValue(&setting, isReported(value) ? 1 : 0);
        }
        break;
    case kMemorySizeId:
    case kPageFrameMemoryId:
        if (isReported(value)) {
            // The setting holds 1024ths of the reported number: 65536 becomes 64, and a remainder
            // is dropped.
            setAttributeValue(&setting, clampedSetting(*value >> 10));
        }
        break;
    default: // multiple originals
        if (isReported(value)) {
            // 3, 4 and 5 switch the setting on; another reported number switches it off.
            setAttributeValue(&setting, *value >= 3 && *value <= 5 ? 1 : 0);
        }
        break;
    }
    // A value still holding its placeholder was read successfully, so only one that is missing or
    // of the wrong type gives kNotRead.
    return value ? kSuccess : kNotRead;
}

std::uint16_t GNRAChannel::hardDisks(MPersistent& setting, int phase) {
    const auto range = indexRange(kDiskIndexRangeId);
    std::uint16_t result = kSuccess;
    if (phase == 1) {
        // Clears the old count first, because the loop writes the setting only when it finds a
        // disk.
        setAttributeValue(&setting, 0);
    }
    std::int16_t disks = 0;
    for (std::int32_t i = range ? range->first : 1; range && i <= range->second; ++i) {
        const std::string name = indexed("hrDiskStorageMedia", i);
        if (phase == 0) {
            if (!writeNumber(name, kNumberPlaceholder)) {
                result = kNotRead;
            }
        } else if (readNumber(name) == 3u) {
            // Counts the indexes whose value is 3: values 3, 2, 3 leave the setting at 2. An
            // unreadable value compares unequal to 3 and is passed over without a failure.
            setAttributeValue(&setting, ++disks);
        }
    }
    return result;
}

// Works in two exchanges. Phase 0 prepares the count and the mask; phase 1 uses the count to
// choose the name values, asks the agent for those, and then rebuilds the list.
std::uint16_t GNRAChannel::mediaTypes(GAttributeComposite& list, int phase) {
    constexpr const char* kCount = "MEDIA-NUMBER-OF-TYPE-SUPPORTED";
    constexpr const char* kMask = "Media-Names-Available";
    if (phase == 0) {
        const bool written =
            writeNumber(kCount, kNumberPlaceholder) && writeNumber(kMask, kNumberPlaceholder);
        return written ? kSuccess : kNotRead;
    }
    std::uint16_t result = kSuccess;
    // An empty span to begin with: with neither a range nor a usable count both loops are skipped
    // and the list ends up empty.
    std::int32_t low = 1;
    std::int32_t high = 0;
    if (const auto range = indexRange(kMediaIndexRangeId)) {
        std::tie(low, high) = *range;
    }
    const std::optional<std::uint32_t> count = readNumber(kCount);
    if (isReported(count) && *count >= 1 && *count <= kMaxMediaCount) {
        high = static_cast<std::int32_t>(*count);
        // Takes the five highest indexes: a count of 12 gives 8 to 12. A count of 3 gives -1,
        // which the next step raises to 1; starting at 1 also keeps the mask's shift from being
        // negative.
        low = high - 4;
    }
    low = std::max(low, 1);
    for (std::int32_t i = low; i <= high; ++i) {
        if (!writeText(indexed("MEDIA", i, "-NAME"), kTextPlaceholder)) {
            result = kNotRead;
        }
    }
    // The names have to be requested after their placeholders are written. One the agent does not
    // fill in stays a placeholder and is left out of the list below.
    askAgent();
    list.clear();
    const std::optional<std::uint32_t> mask = readNumberOrBits(kMask);
    // Without a reported mask each reported name is taken. With a mask of 0x05, indexes 1 and 3
    // are kept and 2 is skipped.
    const bool masked = isReported(mask);
    for (std::int32_t i = low; i <= high; ++i) {
        // Index i stands for bit i - 1; a bit beyond the mask's 32 counts as clear.
        if (masked && (i > 32 || (*mask >> (i - 1) & 1u) == 0)) {
            continue;
        }
        const std::optional<std::string> name = readText(indexed("MEDIA", i, "-NAME"));
        if (isReported(name)) {
            list.insert(new (std::nothrow) GStringAttribute(*name, 0));
        }
    }
    return result;
}

// Phase 1 works in three steps: it collects models and input capacities, settles for each device
// whether it is installed and which variant it has, then names the output bins. The bins come last
// because they depend on the variants just chosen.
std::uint16_t GNRAChannel::paperHandling(GAttributeComposite& devices, int phase) {
    const auto deviceRange = indexRange(kDeviceIndexRangeId);
    const auto inputRange = indexRange(kInputIndexRangeId);
    const auto outputRange = indexRange(kOutputIndexRangeId);
    // Visits both ends of the range, and nothing when the range is missing.
    const auto each = [](const auto& range, auto visit) {
        for (std::int32_t i = range ? range->first : 1; range && i <= range->second; ++i) {
            visit(i);
        }
    };
    std::uint16_t result = kSuccess;
    if (phase == 0) {
        // Notes a failed write and carries on, so the other placeholders are still put in place.
        const auto require = [&result](bool written) {
            if (!written) {
                result = kNotRead;
            }
        };
        each(outputRange, [&](std::int32_t i) {
            require(writeText(indexed("prtOutputName", i), kTextPlaceholder));
        });
        each(inputRange, [&](std::int32_t i) {
            require(writeText(indexed("prtInputModel", i), kTextPlaceholder));
            require(writeNumber(indexed("prtInputMaxCapacity", i), kNumberPlaceholder));
        });
        each(deviceRange, [&](std::int32_t i) {
            require(writeText(indexed("PHD", i, "-MODEL"), kTextPlaceholder));
            // Emptied so that the bytes of a device removed since the last exchange are not read
            // as current.
            require(writeBytes(indexed("PHD", i, "-DEVICE-MEMORY"), {}));
        });
        return result;
    }
    // The models the printer reports, each with its device bytes.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> models;
    each(deviceRange, [&](std::int32_t i) {
        const std::optional<std::string> model = readText(indexed("PHD", i, "-MODEL"));
        if (isReported(model)) {
            models.emplace_back(*model, readBytes(indexed("PHD", i, "-DEVICE-MEMORY")));
        }
    });
    // Input index -> capacity; no table when any capacity could not be read.
    std::map<std::int32_t, std::int32_t> capacities;
    bool haveCapacities = true;
    each(inputRange, [&](std::int32_t i) {
        const std::optional<std::uint32_t> capacity = readNumber(indexed("prtInputMaxCapacity", i));
        if (!capacity) {
            haveCapacities = false;
        } else {
            // An input that was not reported counts as capacity 0, so a variant with a tray of
            // real capacity there does not match.
            capacities[i] = isReported(capacity) ? static_cast<std::int32_t>(*capacity) : 0;
        }
    });
    GCountedPtrVector& members = devices.members();
    // A single unreadable capacity skips this loop for all devices, including those matched by
    // model name; their installed flags and variants then stay as they were.
    for (std::uint16_t d = 0; haveCapacities && d < members.entries(); ++d) {
        auto* device = dynamic_cast<GPaperHandlingDevice*>(members.at(d));
        // A fixed device with at most one variant leaves nothing to decide.
        if (device == nullptr || (device->isOptional() == 0 && device->memberCount() <= 1)) {
            continue;
        }
        std::int16_t installed = 0;
        const std::int16_t rule = device->modelMatchRule();
        if (rule == 3 && device->id() == GPaperHandlingDevice::kInputDevice) {
            // Tries the variants in the order memberKeys gives and stops at the first whose trays
            // fit. Each is made the default while it is tested, so the earlier choice is
            // remembered and put back when none fits.
            const std::uint16_t remembered = device->defaultMember();
            std::vector<std::uint16_t> keys;
            device->memberKeys(keys);
            for (std::uint16_t key : keys) {
                device->setDefaultMember(key);
                if (traysMatch(*device, key, capacities)) {
                    installed = 1;
                    break;
                }
            }
            if (installed == 0) {
                device->setDefaultMember(remembered);
            }
        } else if (rule == 1 || rule == 2) {
            // Rule 1 accepts a model that contains the device's name, rule 2 just an equal one,
            // both ignoring case: a device named "Stacker" fits "Big STACKER 2" under rule 1 but
            // not under rule 2. The first fitting model decides.
            for (const auto& [model, bytes] : models) {
                const bool matches =
                    rule == 1
                        ? platform::lowerAscii(model).find(platform::lowerAscii(device->name())) !=
                              std::string::npos
                        : platform::equalsIgnoringCase(model, device->name());
                if (!matches) {
                    continue;
                }
                installed = 1;
                if (device->optionDetectFlag() == 1) {
                    const std::uint16_t key = keyFromDeviceBytes(bytes);
                    // A key the device has no variant for becomes 0, so the default does not name
                    // a member that is not there.
                    device->setDefaultMember(device->containsMember(key) ? key : 0);
                }
                break;
            }
        }
        // A device that is not optional keeps its installed flag and may have had just its variant
        // changed. An optional one without a match is marked as not installed.
        if (device->isOptional() != 0) {
            device->setInstalled(installed);
        }
    }
    std::vector<std::string> names;
    bool allNamesRead = true;
    each(outputRange, [&](std::int32_t i) {
        const std::optional<std::string> name = readText(indexed("prtOutputName", i));
        if (!name) {
            allNamesRead = false;
        } else if (isReported(name)) {
            // Unreported names are left out and the others move up, so a position in this list
            // need not equal the output's index.
            names.push_back(*name);
        }
    });
    // One unreadable name leaves all bins unnamed, since the later names would slide onto the
    // wrong bins. The device changes made above remain.
    if (!allNamesRead) {
        return kNotRead;
    }
    nameOutputBins(devices, names);
    return kSuccess;
}

// Names bins in one of two ways. When the configuration has both the renamed-bin range and the
// first-name range, bins are chosen by id; otherwise they are chosen by their position within the
// output index range.
void GNRAChannel::nameOutputBins(GAttributeComposite& devices,
                                 const std::vector<std::string>& names) {
    auto* reported = findSettingAs<GAttributeComposite>(root_, kReportedBinNamesId);
    if (reported != nullptr) {
        // Emptied before anything is named, so names from an earlier update do not remain when no
        // bin is renamed now.
        reported->clear();
    }
    const auto report = [reported](const std::string& name) {
        if (reported != nullptr) {
            reported->insert(new (std::nothrow) GStringAttribute(name, 0));
        }
    };
    const auto* renamed = findSettingAs<GRangeAttribute>(root_, kRenamedBinRangeId);
    const auto* first = findSettingAs<GRangeAttribute>(root_, kFirstBinNameRangeId);
    const auto outputRange = indexRange(kOutputIndexRangeId);
    GCountedPtrVector& members = devices.members();
    for (std::uint16_t d = 0; d < members.entries(); ++d) {
        const auto* device = dynamic_cast<const GPaperHandlingDevice*>(members.at(d));
        // Bins are named on installed output devices, and there in the variant now set as default.
        if (device == nullptr || device->isInstalled() == 0 ||
            device->id() != GPaperHandlingDevice::kOutputDevice) {
            continue;
        }
        const GCountedPtrVector* bins = variantMembers(*device, device->defaultMember());
        // Renaming stops when the reported names run out; the rest keep their names.
        std::size_t next = 0;
        if (renamed != nullptr && first != nullptr) {
            // Choosing by id applies to variant 2 alone; devices with another default keep their
            // bin names.
            if (device->defaultMember() != 2) {
                continue;
            }
            // Turns the first name's number, counted from 1, into a list position: 3 becomes 2,
            // and 0 or less is treated as 1.
            next = static_cast<std::size_t>(std::max<std::int16_t>(first->minimum(), 1) - 1);
        }
        std::int32_t count = 0;
        for (std::uint16_t b = 0; bins != nullptr && b < bins->entries(); ++b) {
            auto* bin = dynamic_cast<GBin*>(bins->at(b));
            if (bin == nullptr) {
                continue;
            }
            // Counts bins from 1 and passes over members of other kinds, so that it can be
            // compared with the output indexes.
            ++count;
            const bool takes =
                renamed != nullptr && first != nullptr
                    ? renamed->minimum() <= bin->id() && bin->id() <= renamed->maximum()
                    : outputRange && outputRange->first <= count && count <= outputRange->second;
            if (!takes || next >= names.size()) {
                continue;
            }
            // The position advances only when a bin takes a name. With ids 4 to 7 renamed and a
            // first name of 3, bin 4 gets names[2] and bin 5 gets names[3] if they come in that
            // order.
            const std::string& name = names[next++];
            bin->setName(name);
            // Names given by id are all listed as reported; names given by position are listed for
            // variant 2 and bin ids 4 to 19.
            if ((renamed != nullptr && first != nullptr) ||
                (device->defaultMember() == 2 && bin->id() >= 4 && bin->id() <= 19)) {
                report(name);
            }
        }
    }
}

// Like the media types, this needs a second exchange: phase 0 asks how many options each device
// has, phase 1 asks for the options themselves. All models are gathered before the first flag
// changes, so an unreachable agent or an unreadable model leaves the flags untouched.
std::uint16_t GNRAChannel::options(GAttributeComposite& entries, int phase) {
    const auto range = indexRange(kDeviceIndexRangeId);
    std::uint16_t result = kSuccess;
    if (phase == 0) {
        for (std::int32_t i = range ? range->first : 1; range && i <= range->second; ++i) {
            if (!writeNumber(indexed("PHD", i, "-NUMBER-OF-OPTIONS"), kNumberPlaceholder)) {
                result = kNotRead;
            }
        }
        return result;
    }
    // The option count of each device, 0 when not reported.
    std::vector<std::pair<std::int32_t, std::uint32_t>> counts;
    for (std::int32_t i = range ? range->first : 1; range && i <= range->second; ++i) {
        const std::optional<std::uint32_t> n = readNumber(indexed("PHD", i, "-NUMBER-OF-OPTIONS"));
        // 0 and anything above 64 are treated as not reported, which bounds the registry writes
        // below.
        const std::uint32_t count = isReported(n) && *n >= 1 && *n <= kMaxOptions ? *n : 0;
        counts.emplace_back(i, count);
        for (std::uint32_t j = 1; j <= count; ++j) {
            // For device 2 and option 1 the values are "PHD2-OPTION1-DESCRIPTION" and
            // "PHD2-OPTION1-OPTION_MODEL"; the second is the one read back here.
            const std::string option = indexed("PHD", i, "-OPTION") + std::to_string(j);
            if (!writeText(option + "-DESCRIPTION", kTextPlaceholder) ||
                !writeText(option + "-OPTION_MODEL", kTextPlaceholder)) {
                result = kNotRead;
            }
        }
    }
    // Without an answer the values would hold just the placeholders written above, and each option
    // would be taken as absent.
    if (!askAgent()) {
        return kAgentUnreachable;
    }
    std::vector<std::string> reported;
    for (const auto& [i, count] : counts) {
        for (std::uint32_t j = 1; j <= count; ++j) {
            const std::optional<std::string> model =
                readText(indexed("PHD", i, "-OPTION") + std::to_string(j) + "-OPTION_MODEL");
            if (!model) {
                return kNotRead;
            }
            if (isReported(model)) {
                reported.push_back(*model);
            }
        }
    }
    GCountedPtrVector& members = entries.members();
    for (std::uint16_t e = 0; e < members.entries(); ++e) {
        const MPersistent* entry = members.at(e);
        // Each entry names, by id, the setting inside it that receives the answer. An id pointing
        // at the entry's own id or model-name member is refused, since writing there would destroy
        // the description used for the next update.
        const std::optional<std::int16_t> flagId = settingValue(entry, kOptionFlagMemberId);
        const std::string* modelName = settingText(entry, kOptionModelNameId);
        if (!entry->isComposite() || !flagId || *flagId == kOptionFlagMemberId ||
            *flagId == kOptionModelNameId) {
            continue;
        }
        // An entry without a model name matches nothing, so its flag is cleared.
        const auto found = std::find_if(reported.begin(), reported.end(), [&](const auto& text) {
            return modelName != nullptr && platform::equalsIgnoringCase(text, *modelName);
        });
        MPersistent* flag = findSetting(entry, *flagId);
        // The kind of the flag decides what is stored: a string setting takes the reported model
        // or an empty text, any other takes 1 or 0.
        if (dynamic_cast<GStringAttribute*>(flag) != nullptr) {
            setText(flag, found != reported.end() ? *found : std::string());
        } else {
            setAttributeValue(flag, found != reported.end() ? 1 : 0);
        }
    }
    return result;
}
