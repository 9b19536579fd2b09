/*
 * Translates the media type of the current page part between its stored text, its string id and
 * the text shown in the list. Writing goes from id to stored name through mediaTypeName; reading
 * goes back through mediaTypeStringId, and ids above 11384 mark types that are not built in. The
 * part is read from the settings on each call. The only state kept here is the iterator over the
 * user's types, which beginCustomNames must set up before nextCustomName is called. The
 * form-to-tray table is reached through the page part feature.
 */
#include "ui/GMediaTypeFeature.h"

#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SystemString.h"
#include "media/GFormToTrayDatabase.h"
#include "ui/GGuardian.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Pages = GMarbonisFirstOtherAndCoverPagesFeature;

// The last id the built-in table may hold.
constexpr std::uint32_t kLastBuiltInId = 11384;

// The source conflict messages, one per part whose source is shared.
constexpr std::int16_t kFrontCoverConflict = 5161;
constexpr std::int16_t kLastPageConflict = 5162;
constexpr std::int16_t kFirstPageConflict = 5164;
constexpr std::int16_t kOtherPagesConflict = 5165;
constexpr std::int16_t kBackCoverConflict = 5166;

// The media type setting of each part (writes: the first page's for any other index).
std::int32_t mediaKeyOfPart(std::int16_t part) {
    switch (part) {
    case Pages::kOtherPages:
        return kOtherMediaTypeId;
    case Pages::kBackCover:
        return kBackCoverMediaTypeId;
    case Pages::kFrontCover:
        return kFrontCoverMediaTypeId;
    case Pages::kLastPage:
        return kLastPageMediaTypeId;
    default:
        return kMediaTypeNameId;
    }
}

bool isOneOf(std::int16_t message, std::initializer_list<std::int16_t> messages) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

} // namespace

const std::array<GMediaTypeFeature::BuiltInType, 20>& GMediaTypeFeature::builtInTypes() {
    // The names are written to the settings and later compared exactly, so a changed spelling
    // would make types already stored look like the user's own. The ids have gaps, for example at
    // 11113 and between 11120 and 11140.
    static const std::array<BuiltInType, 20> types{{
        {kUnspecifiedId, ""},    {11102, "Plain"},          {11103, "Preprinted"},
        {11104, "Letterhead"},   {11105, "Transparency"},   {11106, "Prepunched"},
        {11107, "Labels"},       {11108, "Bond"},           {11109, "Recycled"},
        {11110, "Color"},        {11111, "Card Stock"},     {11112, "Rough"},
        {11114, "Multipurpose"}, {11115, "Office"},         {11116, "All-In-One"},
        {11117, "QXLumotype"},   {11118, "PremQXLumotype"}, {11119, "Heavy"},
        {11120, "Envelope"},     {11140, "Light"},
    }};
    return types;
}

bool GMediaTypeFeature::isBuiltIn(std::int32_t stringId) {
    const auto& types = builtInTypes();
    return std::any_of(types.begin(), types.end(),
                       [stringId](const BuiltInType& type) { return type.stringId == stringId; });
}

GMediaTypeFeature::GMediaTypeFeature(GGuardian& owner) : GFeature(owner) {}

// Defined here because the header only forward-declares MPersistentIterator, and the unique_ptr
// needs the complete class to delete it.
GMediaTypeFeature::~GMediaTypeFeature() = default;

std::int16_t GMediaTypeFeature::uiState() {
    // A part follows the constraints' restriction only when their message names another part.
    const std::int16_t state = settingValue(kMediaTypeListStateId);
    const std::int16_t message = settingValue(kMediaTypeListMessageId);
    // A cover that is off is hidden (2). With choice 2 it takes the stored state only for another
    // part's message: for the back cover, 5164 applies the state, while its own 5166 answers 0.
    // Any other choice greys the list (1).
    const auto coverState = [&](std::int32_t choiceKey,
                                std::initializer_list<std::int16_t> others) -> std::int16_t {
        switch (settingValue(choiceKey)) {
        case 0:
            return 2;
        case 2:
            return isOneOf(message, others) ? state : 0;
        default:
            return 1;
        }
    };
    switch (settingValue(kPagePartChoiceId)) {
    case Pages::kFirstPage:
        // The first page stays usable whatever message or state the constraints left.
        return 0;
    case Pages::kOtherPages:
        return isOneOf(message, {kFirstPageConflict, kBackCoverConflict, kFrontCoverConflict,
                                 kLastPageConflict})
                   ? state
                   : 0;
    case Pages::kBackCover:
        return coverState(kBackCoverChoiceId, {kFirstPageConflict, kOtherPagesConflict,
                                               kFrontCoverConflict, kLastPageConflict});
    case Pages::kFrontCover:
        return coverState(kFrontCoverOnId, {kFirstPageConflict, kOtherPagesConflict,
                                            kBackCoverConflict, kLastPageConflict});
    case Pages::kLastPage:
        return isOneOf(message, {kFirstPageConflict, kOtherPagesConflict, kBackCoverConflict,
                                 kFrontCoverConflict})
                   ? state
                   : 0;
    default:
        return 0;
    }
}

void GMediaTypeFeature::mediaTypeName(std::int32_t stringId, std::string& text) {
    // The unsigned comparison also sends negative ids this way. So 11385 and -1 keep the caller's
    // text, while 11113, which is in range but not in the table, ends in the clear below.
    if (static_cast<std::uint32_t>(stringId) > kLastBuiltInId) {
        return;
    }
    for (const BuiltInType& type : builtInTypes()) {
        if (type.stringId == stringId) {
            text = type.storedName;
            return;
        }
    }
    text.clear();
}

std::int32_t GMediaTypeFeature::mediaTypeStringId(const std::string& name) {
    // The order of the comparisons is the stored names' own, not the table's.
    static const std::array<std::int32_t, 20> order{
        kUnspecifiedId, 11102, 11114, 11115, 11116, 11117, 11118, 11103, 11104, 11105,
        11106,          11107, 11108, 11109, 11110, 11111, 11112, 11120, 11140, 11119};
    for (const std::int32_t id : order) {
        std::string stored;
        mediaTypeName(id, stored);
        if (stored == name) {
            return id;
        }
    }
    // Every unknown name gets this same id, so it tells that the name is not built in but not
    // which of the user's types it is.
    return kFirstUserTypeId;
}

std::string GMediaTypeFeature::currentMediaText() const {
    // Reads take the back cover's setting for every index but those of the other parts.
    const std::int16_t part = settingValue(kPagePartChoiceId);
    const std::int32_t key = part == Pages::kFirstPage || part == Pages::kOtherPages ||
                                     part == Pages::kFrontCover || part == Pages::kLastPage
                                 ? mediaKeyOfPart(part)
                                 : kBackCoverMediaTypeId;
    std::string text;
    owner().settingsAccessor().getStringValue(key, text);
    const std::int32_t id = mediaTypeStringId(text);
    // A stored "Letterhead" gives 11104 and is shown by the string resource of that id; a name
    // outside the table gives 11385 and is shown as stored.
    if (id > static_cast<std::int32_t>(kLastBuiltInId)) {
        return text;
    }
    std::string shown;
    if (isBuiltIn(id)) {
        loadResourceString(static_cast<UINT>(id), shown);
    }
    return shown;
}

void GMediaTypeFeature::setMediaType(std::string text, std::int32_t stringId) {
    // The copy of the text is rewritten here: for 11104 the list's label gives way to
    // "Letterhead", whatever the language of the label, while for 11385 and above the label is
    // itself the name to store.
    mediaTypeName(stringId, text);
    owner().settingsAccessor().setString(mediaKeyOfPart(settingValue(kPagePartChoiceId)),
                                         text.c_str());
}

bool GMediaTypeFeature::wasChanged() const {
    const GSettingsAccessor settings = owner().settingsAccessor();
    for (const std::int32_t key :
         {kPagePartChoiceId, kMediaTypeNameId, kOtherMediaTypeId, kBackCoverMediaTypeId,
          kFrontCoverMediaTypeId, kLastPageMediaTypeId, kDifferentFirstPageId, kUserFormsId}) {
        if (settings.wasSelected(key)) {
            return true;
        }
    }
    // The paper size matters only while the table narrows the list; without assignments the same
    // types are offered for every size.
    return hasFormAssignments() != 0 && settings.wasSelected(kPaperSizeId);
}

void GMediaTypeFeature::beginCustomNames() {
    // Each call starts the walk again from the beginning. Without the setting the pointer stays
    // null, and nextCustomName answers false at once.
    customNames_.reset();
    if (const MPersistent* names = owner().settings701(); names != nullptr) {
        customNames_ = names->createIterator();
    }
}

bool GMediaTypeFeature::nextCustomName(std::string& name) {
    while (customNames_ != nullptr && customNames_->advance()) {
        const MPersistent* member = customNames_->current();
        // Null members and members of other classes are skipped. The class id is checked first
        // because the static_cast below does no check of its own. On false the caller's name is
        // left as it was.
        if (member != nullptr && member->isA() == GStringAttribute::kClassId) {
            toSystemString(static_cast<const GStringAttribute*>(member)->value(), name);
            return true;
        }
    }
    return false;
}

std::int16_t GMediaTypeFeature::hasFormAssignments() const {
    return Pages::hasFormAssignments(owner());
}

std::int16_t GMediaTypeFeature::isOfferedForPaper(std::int32_t stringId) const {
    const GFormToTrayDatabase* table = Pages::formToTrayTable(owner());
    // Without a table no type counts as offered, so callers must ask hasFormAssignments first and
    // use this answer only when it is not 0.
    if (table == nullptr) {
        return 0;
    }
    // The table is asked with the paper size in its tray argument, as the paper page's rules
    // ask it.
    const std::int16_t paper = settingValue(kFitToSizeId) != 0 ? settingValue(kSecondPaperSizeId)
                                                               : settingValue(kPaperSizeId);
    // The narrowing to 16 bits loses nothing for the ids the list uses, 11101 to 11389.
    return table->isTrayMediaTypeUsed(paper, static_cast<std::int16_t>(stringId)) != 0 ? 1 : 0;
}
