/*
 * Lets a download state go in two ways: release, which acts only while bytes are counted, keeps
 * the character codes listed, and forgetDownloads drops them too. Both then zero the serial, so
 * the next fontSerial call draws a new one.
 */
#include "postscript/GPSDLStateImp.h"

#include "fonts/MDownloadOwner.h"

namespace {
std::uint32_t serialCounter = 0;
} // namespace

GPSDLStateImp::~GPSDLStateImp() = default;

void GPSDLStateImp::release() {
    if (downloadedBytes() == 0) {
        return;
    }
    // The base release forgets the codes; they are put back, as they stay on the printer.
    const std::vector<std::uint32_t> codes = downloadedCodes();
    GDLStateImp::release();
    for (std::uint32_t code : codes) {
        addDownloadedCharacter(code);
    }
    serial_ = 0;
}

void GPSDLStateImp::forgetDownloads() {
    // The base is called directly, since this class's release returns early at zero bytes and puts
    // the codes back.
    GDLStateImp::release();
    // A state released before still lists its codes.
    for (std::uint32_t code : downloadedCodes()) {
        removeDownloadedCharacter(code);
    }
    serial_ = 0;
}

std::vector<std::uint32_t> GPSDLStateImp::downloadedCodes() const {
    std::vector<std::uint32_t> codes;
    forEachDownloadedCharacter(
        [](std::uint32_t code, std::uintptr_t list) -> std::int16_t {
            reinterpret_cast<std::vector<std::uint32_t>*>(list)->push_back(code);
            return 1;
        },
        reinterpret_cast<std::uintptr_t>(&codes));
    return codes;
}

std::uint32_t GPSDLStateImp::fontSerial() {
    if (serial_ == 0) {
        // Counting starts at 1, so 0 can mean that no serial is drawn.
        serial_ = ++serialCounter;
    }
    return serial_;
}

std::int16_t GPSDLStateImp::resetFontSerials() {
    serialCounter = 0;
    return 1;
}

void GPSDLStateImp::setResidentDescription(const GDeviceFontDescription& description) {
    // The new copy is built before the old one is freed, so the description may be the one already
    // held.
    resident_ = std::make_unique<GDeviceFontDescription>(description);
    setFontReference(reinterpret_cast<std::uintptr_t>(resident_.get()));
}
