/*
 * Scales the pages of a document by the percentage in its settings. The document start reads the
 * factor and switches the filter on or off; each page start builds the scale transform and puts it
 * into the page, and the commands that follow have their own transforms composed with it. The
 * factor therefore has to be read before the first page arrives.
 */
#include "filters/GScalePageFilter.h"

#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "filters/PageState.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"

GScalePageFilter::GScalePageFilter(std::string name, GState* defaultState,
                                   GConfiguration* configuration, std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2) {}

GScalePageFilter::~GScalePageFilter() = default;

GScalePageFilter* GScalePageFilter::newSpecies() const {
    return new GScalePageFilter();
}

GScalePageFilter* GScalePageFilter::copy() const {
    return new GScalePageFilter(*this);
}

bool GScalePageFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint32_t GScalePageFilter::binaryStoreSize() const {
    // The 4 bytes are the version word that saveGuts appends.
    return GPeripheral::binaryStoreSize() + 4;
}

template <class In> bool GScalePageFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    if (!stored::getU32(in, version) || version != kVersion) {
        return false;
    }
    scaleTransform_ = GTransformAttribute();
    scale_ = 1.0f;
    return true;
}

bool GScalePageFilter::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GScalePageFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GScalePageFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kVersion);
}
void GScalePageFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kVersion);
}

std::uint32_t GScalePageFilter::pipelineTraits() const {
    return scaled_ != 0 ? kScalingTraits : 0;
}

std::optional<float> GScalePageFilter::factorOf(const MPersistent* settings) {
    const std::optional<std::int16_t> percent = settingValue(settings, kScaleId);
    if (!percent || *percent <= 0) {
        return std::nullopt;
    }
    // A setting of 50 gives 0.5 and 200 gives 2.0.
    return static_cast<float>(*percent) / 100.0f;
}

GCommandPtr GScalePageFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    switch (command->isA()) {
    case GDocumentStart::kClassId: {
        // Back to the identity, so commands ahead of the first page start do not take the previous
        // document's scale.
        scaleTransform_ = GTransformAttribute();
        scale_ = factorOf(command->state()).value_or(1.0f);
        // The exact comparison holds: 100 / 100.0f is exactly 1, and a missing or non-positive
        // setting falls back to the same value.
        if (scale_ == 1.0f) {
            deactivate();
        } else {
            scaled_ = 1;
            activate();
        }
        return command;
    }
    case GPageStart::kClassId:
        return pageStart(std::move(command));
    default:
        composeCarriedTransform(*command, scaleTransform_);
        return command;
    }
}

GCommandPtr GScalePageFilter::pageStart(GCommandPtr command) {
    // Set here and not at the document start, so the scale takes effect only from the first page
    // on.
    scaleTransform_.setScale({scale_, scale_});
    return withPageTransform(std::move(command), scaleTransform_, ComposeOrder::FilterFirst);
}

GPageScale GScalePageFilter::pageScale(const MPersistent* settings, const MPersistent*,
                                       std::int16_t, std::int16_t& flag) {
    if (flag == kScaleAnsweredFlag) {
        return {0.0f, 0.0f};
    }
    // Worked out from the settings passed in, not from scale_, so the answer does not depend on a
    // document having started.
    const float factor = factorOf(settings).value_or(1.0f);
    return {factor, factor};
}
