/*
 * Answers capability queries, appends a private block to an output DEVMODE, and runs the property
 * sheet and the extension registration of a printer. A sheet outlives the call that builds it:
 * extDeviceModePropSheet fills request_ and launcher_, and releasePropertySheet later stores a
 * confirmed result and ends both. Sheet and registration each load the device mode first and store
 * in the same order, storeBaseSettings and then storeDefaultDevmode.
 */
#include "win16/GWin95QueryDriver.h"

#include "config/GWin16DeviceMode.h"
#include "driver/GOSServicesFactory.h"
#include "driver/PropertySheetSeam.h"
#include "foundation/MPersistent.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitLittleEndian.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr std::size_t kDmSizeOffset = 36;
constexpr std::size_t kDmDriverExtraOffset = 38;
constexpr std::uint32_t kWholeDevmode = 1100;
constexpr std::uint32_t kPropSheetKind = 7;
// Capabilities 23 and 24: switched on by 0x12A, their values under 0x15C and 0x15D.
constexpr std::uint16_t kFirstValueIndex = 23;
constexpr std::uint16_t kSecondValueIndex = 24;
constexpr std::uint16_t kHintsWord = 22610;
constexpr std::size_t kHintsFieldSize = 512;

} // namespace

GWin95QueryDriver::GWin95QueryDriver(const std::string& printerName, const std::string& modelName,
                                     const std::string& portName)
    : GWin16QueryDriver(printerName, modelName, portName) {}

GWin95QueryDriver::~GWin95QueryDriver() = default;

// The answer serves as value, size and status at once: -1 stands for a switched-off or absent
// value and for a hints buffer that is too small, while the hints block answers its own size. A
// null out with the hints index is a size query.
std::int32_t GWin95QueryDriver::capability(std::uint16_t index, BYTE* out, DWORD outSize) {
    if (index == kFirstValueIndex || index == kSecondValueIndex) {
        const GConfiguration* configuration = printerConfiguration();
        if (settingValue(configuration, kCaps1SettingId).value_or(0) != 1) {
            return -1;
        }
        return wideSettingValue(configuration, index == kFirstValueIndex ? kFirstCapabilityValueId
                                                                         : kSecondCapabilityValueId)
            .value_or(-1);
    }
    if (index != kHintsIndex) {
        return GWin16QueryDriver::capability(index, out, outSize);
    }
    if (out == nullptr) {
        return kHintsBlockSize;
    }
    if (outSize < kHintsBlockSize) {
        return -1;
    }
    kitEncodeU16(out, kHintsWord);
    const char* texts[] = {"QXGDI6", "syshnts.hlp", "hints_system"};
    for (std::size_t i = 0; i < 3; ++i) {
        std::memcpy(out + 2 + i * kHintsFieldSize, texts[i], std::strlen(texts[i]) + 1);
    }
    return kHintsBlockSize;
}

std::int16_t GWin95QueryDriver::writePrivateBlock(BYTE* out, DWORD outSize, const BYTE*, DWORD,
                                                  std::int16_t) {
    // At least 40 bytes are needed, because dmSize is read at 36 and dmDriverExtra is written at
    // 38, two bytes each.
    if (out == nullptr || outSize < kDmDriverExtraOffset + 2) {
        return -1;
    }
    // With dmSize 148 the block fills bytes 148 to 297 and dmDriverExtra becomes 952. A dmSize
    // below 40 would let the block overwrite dmDriverExtra, and one above 950 would push its end
    // past 1100. The sum is 32 bits wide, so a large dmSize cannot wrap around the checks.
    const std::uint32_t publicSize = kitDecodeU16(out + kDmSizeOffset);
    const std::uint32_t end = publicSize + kPrivateBlockSize;
    if (publicSize < kDmDriverExtraOffset + 2 || end > kWholeDevmode || end > outSize) {
        return -1;
    }
    kitEncodeU16(out + kDmDriverExtraOffset,
                 static_cast<std::uint16_t>(kWholeDevmode - publicSize));
    BYTE* block = out + publicSize;
    std::copy_n("XQXQ", 4, block);
    kitEncodeU16(block + 4, kPrivateBlockSize);
    std::fill(block + 6, block + kPrivateBlockSize, 0);
    return 1;
}

std::int16_t GWin95QueryDriver::extDeviceModePropSheet(HANDLE16 window, HANDLE16,
                                                       const std::string&, const std::string&,
                                                       DWORD, SheetRequest::AddPageCallback addPage,
                                                       DWORD data) {
    if (loadDeviceMode(nullptr, 0, {}) == 0) {
        return -1;
    }
    // One sheet at a time: a sheet still open is closed first.
    closeSheet();
    // A launcher is made only for an existing request. If either is missing, both members end up
    // null and openRequest shows no sheet.
    request_ = makeSheetRequest(window);
    launcher_ = request_ != nullptr ? PropertySheetSeam::installed().makeLauncher() : nullptr;
    if (launcher_ == nullptr) {
        request_.reset();
        return -1;
    }
    request_->setKindBits(kPropSheetKind);
    request_->setReleaseCallback(&releasePropertySheetQueryDriver);
    request_->setAddPageCallback(addPage);
    request_->setCallbackData(data);
    if (launcher_->addPages(*request_) >= 0) {
        closeSheet();
        return -1;
    }
    if (const MPersistent* installed = request_->settings()->findById(kInstalledOptionsId)) {
        GOSServicesFactory::instance()->saveObject(*this, "PhySetting", *installed);
    }
    return 1;
}

std::int16_t GWin95QueryDriver::releasePropertySheet(SheetRequest& request) {
    std::int16_t answer = 0;
    MPersistent* settings = request.settings();
    // storeBaseSettings is the last test, so a sheet that was not confirmed stores nothing and
    // answers 0.
    if (request.result() == SheetRequest::kConfirmed && settings != nullptr &&
        storeBaseSettings(*settings) == 1) {
        const MPersistent* installed = settings->findById(kInstalledOptionsId);
        if (installed != nullptr && matchesInstalledData(installed) == 0 && stampLastUpdated()) {
            GOSServicesFactory::instance()->setPrinterString(*this, "LastUpdateType", "User");
        }
        storeShowJobName(*settings);
        answer = storeDefaultDevmode({}, false) == 1 ? 1 : 0;
    }
    // closeSheet destroys the object the parameter refers to, so it comes last. A request other
    // than the open one leaves the open sheet alone.
    if (&request == request_.get()) {
        closeSheet();
    }
    return answer;
}

// Works without an open sheet too. The pages are released while launcher and request both still
// exist.
void GWin95QueryDriver::closeSheet() {
    if (launcher_ != nullptr) {
        launcher_->releasePages();
    }
    launcher_.reset();
    request_.reset();
}

std::uint16_t GWin95QueryDriver::registerExtension(const std::string& fileName, std::int16_t flag) {
    if (loadDeviceMode(nullptr, 0, {}) == 0) {
        return 1;
    }
    MPersistent* settings = freshDocumentSettings();
    const std::uint16_t answer = extensionQuery(fileName, flag);
    // An empty name only asks, so nothing is stored for it. Past this point the answer is 0, which
    // is returned after both stores succeed; a failed store turns it into 1.
    if (fileName.empty() || answer != 0) {
        return answer;
    }
    return settings != nullptr && storeBaseSettings(*settings) == 1 &&
                   storeDefaultDevmode({}, false) == 1
               ? answer
               : 1;
}
