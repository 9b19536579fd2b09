/*
 * Decides afresh at each document start whether the job is one to reverse and turn, and changes
 * commands in place as they pass. documentStart weighs the printer's configuration against the
 * job's settings, then either writes the output order and activates the filter or deactivates it.
 * filterCommand turns the orientation of page starts and clears inForce_ at a document end or job
 * abort. It hands on the command it was given, so nothing is held back or reordered here.
 */
#include "filters/GLetterheadFilter.h"

#include <new>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "media/GMedia.h"

GLetterheadFilter::GLetterheadFilter(std::string name, GState* defaultState,
                                     GConfiguration* configuration, std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2) {}

// The copy points at the same driver; the destructor releases nothing, so the filter does not own
// it.
GLetterheadFilter::GLetterheadFilter(const GLetterheadFilter& other)
    : GPeripheral(other), inForce_(other.inForce_), driver_(other.driver_) {}

GLetterheadFilter::~GLetterheadFilter() = default;

// The answer is null when memory runs out, as it is for copy.
GLetterheadFilter* GLetterheadFilter::newSpecies() const {
    return new (std::nothrow) GLetterheadFilter();
}

GLetterheadFilter* GLetterheadFilter::copy() const {
    return new (std::nothrow) GLetterheadFilter(*this);
}

bool GLetterheadFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

// The 4 bytes are the version word that both saveGuts write; the two must change together.
std::uint32_t GLetterheadFilter::binaryStoreSize() const {
    return GPeripheral::binaryStoreSize() + 4;
}

// The version is read only to get past it: whatever its value, only a failed read fails the
// restore. inForce_ and driver_ are not stored, since they belong to a running job.
template <class In> bool GLetterheadFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    return stored::getU32(in, version);
}

bool GLetterheadFilter::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GLetterheadFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GLetterheadFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kVersion);
}
void GLetterheadFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kVersion);
}

GCommandPtr GLetterheadFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    switch (command->isA()) {
    case GDocumentStart::kClassId:
        documentStart(*command);
        break;
    case GPageStart::kClassId:
        if (auto* orientation = findSettingAs<GValueAttribute>(command->state(), kOrientationId)) {
            // Half a turn for the right angles; any other angle stays.
            const std::int16_t value = orientation->value();
            if (value == 0 || value == 90 || value == 180 || value == 270) {
                // The remainder brings the sum back below 360: 270 + 180 = 450 becomes 90, and 180
                // becomes 0.
                orientation->setValue(static_cast<std::int16_t>((value + 180) % 360));
            }
        }
        break;
    case GDocumentEnd::kClassId:
    case GJobAbort::kClassId:
        inForce_ = 0;
        break;
    default:
        break;
    }
    return command;
}

void GLetterheadFilter::documentStart(GCommand& start) {
    driver_ = static_cast<GDocumentStart&>(start).driver();
    const MPersistent* configuration =
        driver_ != nullptr ? driver_->printerConfiguration() : nullptr;
    // A missing driver, a missing configuration and a duplex unit value that is absent or 0 all
    // end here, before the job's settings are read.
    if (configuration == nullptr ||
        plainSettingValue(configuration, kDuplexUnitInstalledId).value_or(0) == 0) {
        deactivate();
        return;
    }
    const GState* settings = start.state();
    const auto* media = findSettingAs<GMedia>(settings, kDefaultMediaId);
    const bool candidate = media != nullptr && media->mediaType() == kLetterheadType &&
                           plainSettingValue(settings, kDuplexId).value_or(0) != 0 &&
                           plainSettingValue(settings, kStraightPaperPathId).value_or(0) == 0;
    auto* order = findSettingAs<GValueAttribute>(settings, kOutputOrderId);
    // A job whose order is already 1, or that has no order setting, is left as it came.
    if (candidate && order != nullptr && order->value() != 1) {
        order->setValue(1);
        inForce_ = 1;
        activate();
    } else {
        deactivate();
    }
}
