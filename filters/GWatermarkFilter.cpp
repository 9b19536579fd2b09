/*
 * Adds a text watermark to the selected pages of a job by replacing their page end with a
 * composite of text command and page end. visitDocumentStart reads the settings into text_ and
 * pageSelection_; pageStart counts the page and copies its media; pageEnd makes that media current
 * and has buildWatermarkGraphic get a font and a text command from the driver. The steps share
 * driver_, the two media, pending_ and the font value, so they depend on commands arriving in the
 * order document start, page start, page end. Document end and job abort release the graphic and
 * the media.
 */
#include "filters/GWatermarkFilter.h"

#include <algorithm>
#include <limits>
#include <new>

#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "image/GPaletteTable.h"
#include "image/HugeMemory.h"
#include "image/ThresholdTable.h"
#include "platform/kit/KitPtrOrderedVector.h"

namespace {
// The page start that a chain also sends under this id is treated alike.
constexpr std::uint16_t kPageStartAlike = 711;
// A shading of 255 would make each component 255 whatever the selectors say, thus plain white;
// watermarkColor replaces it with 232.
constexpr std::int16_t kLightestShading = 255;
constexpr std::int16_t kLightestShown = 232;

std::uint8_t component(std::int16_t value) {
    // Keeps the low 8 bits, so 300 becomes 44.
    return static_cast<std::uint8_t>(value);
}
} // namespace

GWatermarkFilter::GWatermarkFilter(std::string name, GState* defaultState,
                                   GConfiguration* configuration, std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2) {}

// The font value is not taken over: otherwise two filters would hold, and could release, the same
// driver font.
GWatermarkFilter::GWatermarkFilter(const GWatermarkFilter& other) : GPeripheral(other) {}

// The font is released at every watermark page; the driver may be gone by now.
GWatermarkFilter::~GWatermarkFilter() = default;

GWatermarkFilter* GWatermarkFilter::newSpecies() const {
    return new (std::nothrow) GWatermarkFilter();
}

GWatermarkFilter* GWatermarkFilter::copy() const {
    return new (std::nothrow) GWatermarkFilter(*this);
}

bool GWatermarkFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint32_t GWatermarkFilter::binaryStoreSize() const {
    // The 4 bytes of the version number; the job fields are not stored.
    return GPeripheral::binaryStoreSize() + 4;
}

template <class In> bool GWatermarkFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    // Unlike a filter that skips unknown versions, this one fails the restore on any version but
    // kVersion, and the job fields then stay as they were.
    if (!stored::getU32(in, version) || version != kVersion) {
        return false;
    }
    clearJob();
    return true;
}

bool GWatermarkFilter::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GWatermarkFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GWatermarkFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kVersion);
}
void GWatermarkFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kVersion);
}

void GWatermarkFilter::clearJob() {
    // Must come first: the release needs driver_ and textFlag_, which are cleared just below, to
    // give the font back to the driver.
    releaseWatermarkGraphic();
    driver_ = nullptr;
    pageCounter_ = 0;
    pageSelection_ = kNoPages;
    textFlag_ = 0;
    currentMedia_.reset();
    nextMedia_.reset();
    text_ = TextWatermark();
}

GCommandPtr GWatermarkFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    switch (command->isA()) {
    case GDocumentStart::kClassId:
    case GDocumentEnd::kClassId:
    case GManualDuplexFirstHalf::kClassId:
    case GJobAbort::kClassId:
        return GPeripheral::filterCommand(std::move(command));
    case GPageStart::kClassId:
    case kPageStartAlike:
        // The page start itself goes on unchanged; pageStart only reads its set. The page is
        // altered at its end, so that the watermark follows the content.
        pageStart(*command);
        return command;
    case GPageEnd::kClassId:
        return pageEnd(std::move(command));
    default:
        return command;
    }
}

std::uint16_t GWatermarkFilter::visitDocumentStart(GDocumentStart& start) {
    pageCounter_ = 0;
    // Set before the settings are read, because readWatermarkSettings selects no pages while
    // driver_ is null.
    driver_ = start.driver();
    const MPersistent* group = findSetting(start.state(), kWatermarkId);
    // A group that is not composite is treated like a missing one.
    readWatermarkSettings(group != nullptr && group->isComposite() ? group : nullptr);
    if (pageSelection_ == kNoPages) {
        deactivate();
    }
    return 0;
}

void GWatermarkFilter::readWatermarkSettings(const MPersistent* settings) {
    // Starts from no watermark, so every early return below leaves the filter with no pages
    // selected.
    pageSelection_ = kNoPages;
    textFlag_ = 0;
    pending_.reset();
    if (driver_ == nullptr) {
        return;
    }
    // Absent, or any value but 0 and 1: no watermark.
    const std::optional<std::int16_t> selection =
        findSetting(settings, kWatermarkNoneId) != nullptr
            ? std::optional<std::int16_t>(plainSettingValue(settings, kWatermarkNoneId).value_or(0))
            : std::nullopt;
    // The stored value and the selection differ: 0 becomes kEveryPage (2) and 1 becomes kFirstPage
    // (1). An empty optional equals neither and gives kNoPages. A setting that is present but
    // yields no plain value was read as 0 above, hence every page.
    pageSelection_ = selection == 0 ? kEveryPage : selection == 1 ? kFirstPage : kNoPages;
    if (pageSelection_ == kNoPages) {
        return;
    }
    // Only source 0 is drawn here. A missing source setting cancels the watermark, while one that
    // is present without a plain value counts as 0.
    if (findSetting(settings, kWatermarkSourceId) == nullptr ||
        plainSettingValue(settings, kWatermarkSourceId).value_or(0) != 0) {
        pageSelection_ = kNoPages;
        return;
    }
    textFlag_ = 1;
    setupTextWatermark(settings);
}

void GWatermarkFilter::setupTextWatermark(const MPersistent* settings) {
    text_ = TextWatermark();
    text_.text = settingTextOr(settings, kWatermarkTextId);
    // The length is kept in 16 bits. Uncut, a text of 70000 bytes would be recorded as 4464; it is
    // cut to 65535 so that text and length agree.
    if (text_.text.size() > std::numeric_limits<std::uint16_t>::max()) {
        text_.text.resize(std::numeric_limits<std::uint16_t>::max());
    }
    text_.length = static_cast<std::uint16_t>(text_.text.size());
    LogFont& font = text_.font;
    font.faceName = settingTextOr(settings, kWatermarkFaceId);
    font.charSet = plainSettingValue(settings, kWatermarkCharSetId).value_or(0);
    // The style is a set of bits: 5 gives weight 700 and underline, 0 gives weight 400 and nothing
    // else. font.height stays 0 here, as the height depends on the page's resolution and is worked
    // out in fontRequest.
    const std::int16_t style = plainSettingValue(settings, kWatermarkStyleId).value_or(0);
    font.weight = (style & 1) != 0 ? 700 : 400;
    font.italic = (style & 2) != 0 ? 1 : 0;
    font.underline = (style & 4) != 0 ? 1 : 0;
    font.strikeOut = (style & 8) != 0 ? 1 : 0;
    font.width = plainSettingValue(settings, kWatermarkWidthId).value_or(0);
    text_.size = plainSettingValue(settings, kWatermarkSizeId).value_or(0);
    text_.position = plainSettingValue(settings, kWatermarkPositionId).value_or(0);
    text_.angle = plainSettingValue(settings, kWatermarkAngleId).value_or(0);
    text_.shading = plainSettingValue(settings, kWatermarkShadingId).value_or(0);
    text_.colour =
        watermarkColor(text_.shading, plainSettingValue(settings, kWatermarkRedId).value_or(0) != 0,
                       plainSettingValue(settings, kWatermarkGreenId).value_or(0) != 0,
                       plainSettingValue(settings, kWatermarkBlueId).value_or(0) != 0);
}

GRGBColor GWatermarkFilter::watermarkColor(std::int16_t shading, bool red, bool green,
                                           bool blue) const {
    // Selected components become 255 and the others take the shading: shading 200 with red alone
    // gives (255, 200, 200), with red and green (255, 255, 200). With none or all three selected
    // it gives (200, 200, 200).
    const std::uint8_t s = component(shading == kLightestShading ? kLightestShown : shading);
    // All text black, or no selector or all three: gray.
    const bool gray =
        (driver_ != nullptr && driver_->textAsBlack()) || (red == green && green == blue);
    if (gray) {
        return GRGBColor(s, s, s, 255);
    }
    return GRGBColor(red ? 255 : s, green ? 255 : s, blue ? 255 : s, 255);
}

bool GWatermarkFilter::isWatermarkPage() const {
    // The counter is raised at page start, so the first page is 1, and page start and page end of
    // one page get the same answer.
    return pageSelection_ == kEveryPage || (pageSelection_ == kFirstPage && pageCounter_ == 1);
}

void GWatermarkFilter::pageStart(GCommand& start) {
    // Counts before any test, so pages without a watermark or without a set are counted too.
    ++pageCounter_;
    const GState* set = start.state();
    if (!isWatermarkPage() || set == nullptr) {
        return;
    }
    const auto* media = findSettingAs<GMedia>(set, kDefaultMediaId);
    // A copy is kept because the media is needed again at page end, after this command has gone
    // on. Without media in the set nextMedia_ becomes null, and the page ends without a watermark.
    nextMedia_.reset(media != nullptr ? new (std::nothrow) GMedia(*media) : nullptr);
    if (currentMedia_ == nullptr && nextMedia_ != nullptr) {
        currentMedia_.reset(new (std::nothrow) GMedia(*nextMedia_));
    }
}

GCommandPtr GWatermarkFilter::pageEnd(GCommandPtr end) {
    if (!isWatermarkPage()) {
        return end;
    }
    // Moves this page's media in before the graphic is built, since font height and paper size
    // come from currentMedia_. nextMedia_ is null afterwards, so a page start that brings none
    // cannot reuse this one.
    currentMedia_ = std::move(nextMedia_);
    if (pending_.isNull()) {
        buildWatermarkGraphic();
    }
    // Nothing could be built, for lack of media, driver or font: the page end goes on alone and
    // the job continues.
    if (pending_.isNull()) {
        return end;
    }
    auto* both = new (std::nothrow) GCommandComposite(0);
    if (both == nullptr) {
        return end;
    }
    // The order is the point: the watermark must precede the page end to land on this page.
    both->insert(pending_.get());
    both->insert(end.get());
    // Emptied so that the next watermark page builds its own graphic for its own media.
    pending_.reset();
    return GCommandPtr(both);
}

GAppFontRequest GWatermarkFilter::fontRequest() const {
    GAppFontRequest request;
    const LogFont& font = text_.font;
    if (currentMedia_ != nullptr) {
        // 32-bit and truncating; a height beyond 16 bits is held at the largest.
        const std::int32_t height = -(std::int32_t(text_.size) * currentMedia_->xResolution() / 72);
        // Size 48 at 600 dots per inch gives 48 * 600 / 72 = 400, passed as -400. Size 5000 would
        // give -41666, which 16 bits cannot hold, so it becomes -32767. Without current media the
        // request keeps its default height.
        request.height = static_cast<std::int16_t>(std::max(height, std::int32_t(-32767)));
    }
    request.width = font.width;
    request.weight = font.weight;
    request.italic = static_cast<std::uint8_t>(font.italic);
    request.underline = static_cast<std::uint8_t>(font.underline);
    request.strikeOut = static_cast<std::uint8_t>(font.strikeOut);
    request.charSet = static_cast<std::uint8_t>(font.charSet);
    request.outPrecision = static_cast<std::uint8_t>(font.outPrecision);
    request.clipPrecision = static_cast<std::uint8_t>(font.clipPrecision);
    request.quality = static_cast<std::uint8_t>(font.quality);
    request.pitchAndFamily = static_cast<std::uint8_t>(font.pitchAndFamily);
    request.faceName = font.faceName;
    request.kind = text_.position;
    // The opposite diagonal: the angle of the diagonal taken the other way round.
    request.factor = text_.position == 3 ? -1.0f : 1.0f;
    request.angle = text_.angle;
    return request;
}

void GWatermarkFilter::buildWatermarkGraphic() {
    pending_.reset();
    if (textFlag_ == 0 || currentMedia_ == nullptr || driver_ == nullptr) {
        return;
    }
    // 0 means that no font is held. If the driver cannot supply one, pending_ stays null and
    // pageEnd sends the page end alone.
    if (fontValue_ == 0) {
        fontValue_ =
            driver_->realizeAppFont(fontRequest(), currentMedia_->paperSize(), physicalFont_);
        if (fontValue_ == 0) {
            return;
        }
    }
    pending_.reset(driver_->makeAppFontText(text_.text, fontValue_, physicalFont_, text_.colour,
                                            *currentMedia_,
                                            static_cast<std::uint8_t>(text_.font.charSet)));
    // Only now, since makeAppFontText above still needs the font value and the physical font.
    driver_->releaseAppFont(fontValue_);
    physicalFont_ = nullptr;
}

void GWatermarkFilter::releaseWatermarkGraphic() {
    pending_.reset();
    // The driver is called only for a font that is held. The fields are zeroed in any case, so a
    // second call, as when a job end is followed by clearJob, does not release the font twice.
    if (textFlag_ != 0 && fontValue_ != 0 && driver_ != nullptr) {
        driver_->releaseAppFont(fontValue_);
    }
    fontValue_ = 0;
    physicalFont_ = nullptr;
}

std::uint16_t GWatermarkFilter::endWatermarkJob() {
    // Before the media go, the graphic and font are given back. Driver, page counter, selection
    // and text stay until the next document start sets them anew.
    releaseWatermarkGraphic();
    currentMedia_.reset();
    nextMedia_.reset();
    return 0;
}

GBitmap GWatermarkFilter::makeDitherBrushBitmap(const GRGBColor& colour) {
    constexpr int kSide = 16;
    constexpr std::uint32_t kRowBytes = 2;
    // The smallest component decides how dense the pattern is: (255, 200, 200) gives darkness 55,
    // gray 232 gives 23, white gives 0.
    const int darkness = 255 - std::min({colour.red(), colour.green(), colour.blue()});
    std::uint8_t* bits = allocateBitmapMemory(kSide * kRowBytes);
    if (bits == nullptr) {
        return GBitmap();
    }
    for (int row = 0; row < kSide; ++row) {
        // Starts with the whole row white; the loop clears the bit of each pixel to be coloured.
        // Column 0 is bit 0x8000, column 15 is bit 0x0001.
        std::uint16_t pixels = 0xFFFF;
        for (int column = 0; column < kSide; ++column) {
            if (kThresholdTable16[row * kSide + column] <= darkness) {
                pixels &= static_cast<std::uint16_t>(~(0x8000u >> column));
            }
        }
        // Written byte by byte, high byte first, so the leftmost pixels come first on any machine,
        // whatever its byte order.
        bits[row * kRowBytes] = static_cast<std::uint8_t>(pixels >> 8);
        bits[row * kRowBytes + 1] = static_cast<std::uint8_t>(pixels);
    }
    // The lighter shade comes from the pattern's density, so the ink itself is a full colour:
    // (255, 200, 200) is drawn in (255, 0, 0), any gray below 255 in black.
    const auto keep = [](std::uint8_t c) { return static_cast<std::uint8_t>(c == 255 ? 255 : 0); };
    GRGBColor colours[] = {
        GRGBColor(keep(colour.red()), keep(colour.green()), keep(colour.blue()), 255),
        GRGBColor(255, 255, 255, 255)};
    KitPtrOrderedVector<GColor> list;
    // The order fixes the meaning of the bits: entry 0 is the ink for cleared bits, entry 1 is
    // white for set bits.
    list.append(&colours[0]);
    list.append(&colours[1]);
    auto* palette = new (std::nothrow) GPaletteTable(list);
    if (palette == nullptr) {
        // No bitmap has taken over the pixel memory yet, so it has to be freed here.
        freeBitmapMemory(bits);
        return GBitmap();
    }
    return GBitmap(1, bits, kSide * kRowBytes, 1, GBox{0, 0, kSide, kSide}, 1, 1, 0, 0, palette, 0,
                   0, 0, 0, 0, 0, 0, 0, 0);
}
