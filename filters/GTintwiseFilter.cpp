/*
 * Stamps a job's colour codes onto its commands as they pass through. visitDocumentStart stores
 * the driver and has loadSettings fill the code fields for the mode; filterCommand then hands page
 * starts to addPageAttribute, or drawing commands to addCommandAttributes, which read those fields
 * and change the command's own set. The command that came in is the one returned. Document end,
 * first half of manual duplex and job abort clear loaded_, so that the next load reads the
 * settings again.
 */
#include "filters/GTintwiseFilter.h"

#include <new>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "foundation/SettingIds.h"
#include "foundation/StoredValue.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/color/TintwiseSettingsAccess.h"

// The result doubles as the index into the code arrays, so kUntouched (-1) must be filtered out
// before any lookup, as filterCommand does. Both ends of the shape range count: 652 and 663 give
// kGraphics, 651 and 664 give kUntouched.
GTintwiseFilter::Kind GTintwiseFilter::kindOf(std::uint16_t commandClass) {
    switch (commandClass) {
    case 603: // path
    case 607: // graphic composite
    case 702: // start scan line
        return kGraphics;
    case 604: // raster
        return kPhoto;
    case 801: // text
    case 804: // text string
        return kText;
    default:
        // The vector shapes, arc to poly-line-to.
        return commandClass >= 652 && commandClass <= 663 ? kGraphics : kUntouched;
    }
}

GTintwiseFilter::GTintwiseFilter(std::string name, GState* defaultState,
                                 GConfiguration* configuration, std::int32_t attributeId,
                                 std::int16_t mode)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2), mode_(mode) {
}

GTintwiseFilter::GTintwiseFilter(const GTintwiseFilter& other)
    : GPeripheral(other), mode_(other.mode_) {}

GTintwiseFilter::~GTintwiseFilter() = default;

// A default object, so its mode is kOff until restoreGuts reads one; null when memory runs out.
GTintwiseFilter* GTintwiseFilter::newSpecies() const {
    return new (std::nothrow) GTintwiseFilter();
}

GTintwiseFilter* GTintwiseFilter::copy() const {
    return new (std::nothrow) GTintwiseFilter(*this);
}

bool GTintwiseFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

bool GTintwiseFilter::isEqualTo(const MPersistent& other) const {
    // The class test comes first because the cast below it is valid only for another
    // GTintwiseFilter.
    return other.isA() == isA() && GPeripheral::isEqualTo(other) &&
           static_cast<const GTintwiseFilter&>(other).mode_ == mode_;
}

std::uint32_t GTintwiseFilter::binaryStoreSize() const {
    // 4 bytes of version and 2 of mode; this must stay in step with saveFields.
    return GPeripheral::binaryStoreSize() + 6;
}

template <class In> bool GTintwiseFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    if (!stored::getU32(in, version)) {
        return false;
    }
    // Only a failed read is an error. With another version nothing after the number is read, so
    // mode_ stands and the restore still succeeds.
    return version != kVersion || stored::getI16(in, mode_);
}

template <class Out> void GTintwiseFilter::saveFields(Out& out) const {
    stored::putU32(out, kVersion);
    stored::putI16(out, mode_);
}

bool GTintwiseFilter::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GTintwiseFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GTintwiseFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    saveFields(file);
}
void GTintwiseFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    saveFields(stream);
}

GCommandPtr GTintwiseFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    const std::uint16_t commandClass = command->isA();
    switch (commandClass) {
    case GDocumentStart::kClassId:
    case GDocumentEnd::kClassId:
    case GManualDuplexFirstHalf::kClassId:
    case GJobAbort::kClassId:
        command->applyToPeripheral(*this);
        return command;
    case GPageStart::kClassId:
        // The page attribute belongs to the two enhanced modes alone; in mode 1 a page start
        // passes unchanged and the work is done per command below.
        if (mode_ == kEnhanced || mode_ == kEnhancedVer2) {
            addPageAttribute(*command);
        }
        return command;
    default:
        if (mode_ == kPerCommand) {
            if (const Kind kind = kindOf(commandClass); kind != kUntouched) {
                addCommandAttributes(*command, kind);
            }
        }
        return command;
    }
}

std::uint16_t GTintwiseFilter::visitDocumentStart(GDocumentStart& start) {
    // The order matters: loadSettings returns at once while loaded_ is set or driver_ is null, so
    // both are renewed before the call.
    loaded_ = 0;
    driver_ = start.driver();
    loadSettings(start.state());
    if (mode_ == kOff) {
        deactivate();
    }
    return 0;
}

std::uint16_t GTintwiseFilter::resetSettings() {
    // Clears the flag only. The codes keep their values until a later loadSettings overwrites
    // them.
    loaded_ = 0;
    return 0;
}

std::uint16_t GTintwiseFilter::loadSettings(const MPersistent* settings) {
    // Leaving here does not set loaded_, so a call without driver or settings can be repeated
    // later.
    if (driver_ == nullptr || settings == nullptr || loaded_ != 0) {
        return 0;
    }
    // Set before the driver's value is tested: a document whose value is neither 0 nor 1 also
    // counts as read and is not tried again.
    loaded_ = 1;
    const std::int16_t value = driver_->cachedSettingValue();
    if (value != 0 && value != 1) {
        return 0;
    }
    // Runs over 0, 1 and 2, the kinds that index the arrays. Each mode fills only the codes its
    // attributes carry; the others keep what they had.
    for (std::int16_t k = kText; k <= kPhoto; ++k) {
        if (mode_ == kPerCommand) {
            halftone_[k] = tintwiseHalftone(k, settings);
            colourMap_[k] = tintwiseColourMap(k, settings);
        } else if (mode_ == kEnhanced || mode_ == kEnhancedVer2) {
            halftone_[k] = tintwiseHalftoneByMode(mode_, k, settings);
            neutralGrays_[k] = tintwiseNeutralGrays(mode_, k, settings);
            if (mode_ == kEnhancedVer2) {
                srgb_[k] = tintwiseSrgbColour(k, settings);
            }
        }
    }
    if (mode_ == kEnhanced || mode_ == kEnhancedVer2) {
        edgeControl_ = tintwiseEdgeControl(mode_, settings);
    }
    if (mode_ == kEnhanced) {
        rgbColour_ = tintwiseRgbColour(settings);
    }
    return 0;
}

namespace {
std::uint16_t code(std::int16_t value) {
    // Keeps the 16 bits as they are: an unread code of -1 goes out as 65535.
    return static_cast<std::uint16_t>(value);
}
} // namespace

void GTintwiseFilter::addPageAttribute(GCommand& command) const {
    // The set is taken off the command while it is changed and must be handed back with
    // adoptState, even when no attribute could be made.
    GCountedSmrtPtr<GState> set(command.releaseState());
    GAttribute* attribute = nullptr;
    if (mode_ == kEnhanced) {
        // The codes go in as pairs of neutral grays and halftone for text, graphics and photo,
        // then the edge control and the RGB colour, which loadSettings reads for this mode alone.
        attribute = new (std::nothrow) GTintwiseEnhancedAttribute(
            kTintwiseSettingsId, code(neutralGrays_[kText]), code(halftone_[kText]),
            code(neutralGrays_[kGraphics]), code(halftone_[kGraphics]), code(neutralGrays_[kPhoto]),
            code(halftone_[kPhoto]), code(edgeControl_), code(rgbColour_));
    } else {
        // Here each kind has three codes, with its sRGB code last, and the edge control ends the
        // list; there is no RGB colour.
        attribute = new (std::nothrow) GTintwiseEnhancedAttributeVer2(
            kTintwiseSettingsId, code(neutralGrays_[kText]), code(halftone_[kText]),
            code(srgb_[kText]), code(neutralGrays_[kGraphics]), code(halftone_[kGraphics]),
            code(srgb_[kGraphics]), code(neutralGrays_[kPhoto]), code(halftone_[kPhoto]),
            code(srgb_[kPhoto]), code(edgeControl_));
    }
    if (!set.isNull() && attribute != nullptr) {
        set->insert(attribute);
    } else {
        // The attribute was not inserted, so it is still owned here; deleting null does nothing.
        delete attribute;
    }
    if (!set.isNull()) {
        command.adoptState(set.get());
    }
}

void GTintwiseFilter::addCommandAttributes(GCommand& command, Kind kind) const {
    GCountedSmrtPtr<GState> set(command.releaseState());
    if (set.isNull()) {
        return;
    }
    // The two tests are independent: a command that brings its own halftone but no colour map
    // keeps the first and gets the second.
    if (set->findByClassId(GHalftone::kClassId) == nullptr) {
        set->insert(new (std::nothrow) GHalftone(code(halftone_[kind]), 0));
    }
    if (set->findByClassId(GColorMap::kClassId) == nullptr) {
        set->insert(new (std::nothrow) GColorMap(code(colourMap_[kind]), 0));
    }
    command.adoptState(set.get());
}
