/*
 * Answers questions about a job's cover sheets and makes the edits that cover pages need. The
 * functions keep no state of their own: the questions read a settings set through findSetting and
 * its relatives, and the put functions change the set they are given in place. A caller that must
 * keep the original therefore passes a copy.
 */
#include "filters/CoverSheets.h"

#include "command/GCommandComposite.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "driver/MJobServices.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"

// With the rule at 1, one page per sheet, duplex 0 and face-up 0 the flag is 1; the same job with
// duplex 2 gives 0. A job without an N-up group gives 0 too, since onePage needs the group to be
// there.
std::int16_t separateSheetFlag(const MPersistent* jobSettings) {
    if (settingValue(jobSettings, kSeparateSheetRuleId).value_or(0) != 1) {
        return 0;
    }
    const auto* nup = findSettingAs<GAttributeComposite>(jobSettings, kNUpId);
    const bool onePage = nup != nullptr && settingValue(nup, kPagesPerSheetId).value_or(0) == 1;
    std::int16_t flag = onePage && settingValue(jobSettings, kDuplexId).value_or(0) == 0 ? 1 : 0;
    if (settingValue(jobSettings, kFaceUpOutputId).value_or(0) != 0) {
        flag = 0;
    }
    return flag;
}

bool jobMediaTypesAllowed(MJobServices& driver, const GState& job) {
    if (const auto* media = findSettingAs<GMedia>(&job, kDefaultMediaId);
        media != nullptr && !driver.isMediaTypeAllowed(media->mediaType())) {
        return false;
    }
    for (const std::int32_t id :
         {kFrontCoverMediaTypeId, kBackCoverMediaTypeId, kLastPageMediaTypeId, kOtherMediaTypeId}) {
        // An absent text is still asked about, as an empty string, so the driver decides what a
        // missing media type means.
        const std::string* text = settingText(&job, id);
        if (!driver.isMediaTypeAllowed(text != nullptr ? *text : std::string())) {
            return false;
        }
    }
    return true;
}

bool isPreprintedMediaType(const std::string& mediaType) {
    return mediaType == "Preprinted" || mediaType == "Letterhead";
}

bool duplexUnitTakesSize(MJobServices* driver, GState& settings) {
    const auto* media = findSettingAs<GMedia>(&settings, kDefaultMediaId);
    if (driver == nullptr || media == nullptr) {
        return false;
    }
    const std::int16_t size = media->sizeId();
    if (size >= kFirstCustomSize) {
        return driver->paperSizeWithinLimits(size, &settings);
    }
    // The walk goes over the whole list, so a match once found has to survive the members after
    // it; members that are no plain value are passed over.
    bool listed = false;
    forEachMember(findSetting(driver->printerConfiguration(), kDuplexSizesId),
                  [&](const MPersistent& member) {
                      const auto* value = dynamic_cast<const GValueAttribute*>(&member);
                      listed = listed || (value != nullptr && value->value() == size);
                  });
    return listed;
}

// Without a media the type is dropped but the tray is still set.
void putPaper(GState& settings, const std::string& mediaType, std::int16_t tray) {
    if (auto* media = findSettingAs<GMedia>(&settings, kDefaultMediaId)) {
        media->setMediaType(mediaType);
    }
    if (MPersistent* source = findSetting(&settings, kPaperSourceId)) {
        setAttributeValue(source, tray);
    } else {
        settings.insert(new GValueAttribute(tray, kPaperSourceId));
    }
}

void putDuplexValue(GState& settings, std::int16_t value) {
    MPersistent* duplex = findSetting(&settings, kDuplexId);
    std::int16_t current = 0;
    if (!attributeValue(duplex, current)) {
        settings.insert(new GValueAttribute(value, kDuplexId));
    } else if (current != value) {
        setAttributeValue(duplex, value);
    }
}

// The page start adopts the settings, so two blank pages must not be given the same set.
void addBlankPage(GCommandComposite& into, GState* settings) {
    into.insert(new GPageStart(settings, 0));
    into.insert(new GPageEnd(nullptr, 0));
}
