/*
 * Holds the model behind the watermark dialog: stored entries live in a collection in the
 * settings, while edits go to a deep copy kept in an edit state that the features of one guardian
 * share. beginEditing makes the copy from the selected entry, the setters change and report it,
 * and commitWorkingCopy puts it into the collection and selects it. The edit state's number
 * decides whether a commit adds, replaces or does nothing. Further methods turn stored numbers
 * into string ids for the controls, read limits from the device data and collect the printer's
 * font names.
 */
#include "dialogs/GWatermarkFeature.h"

#include "dialogs/FactoryWatermarkFont.h"
#include "dialogs/GWatermarkEditState.h"
#include "dialogs/WatermarkCollection.h"
#include "driver/GOSServicesFactory.h"
#include "driver/MassStorageFonts.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GFileVersionInfo.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SystemString.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>

namespace {

// Strings of the resource module.
constexpr UINT kNoneText = 11060;
constexpr UINT kNumberSuffix = 11072;
constexpr UINT kListFullMessage = 11081;

// One of the shades in kShades, so a setting that is missing still matches a row there, 11090.
constexpr std::int16_t kFallbackShade = 224;
constexpr std::int16_t kMissingCharSet = 1;
// Values written for the list button by isListFull: 2 while there is room, 1 once the capacity is
// reached.
constexpr std::int16_t kCanAdd = 2;
constexpr std::int16_t kFull = 1;

// The storage slots of the font DIMMs, and the slot state of one in use.
constexpr int kFirstDimmSlot = 6;
constexpr int kLastDimmSlot = 9;
constexpr std::int16_t kSlotInUse = 1;
// A font entry's attributes byte; its bit 0 is the record flag.
constexpr std::size_t kAttributesAt = 20;

struct StyleRow {
    std::uint16_t id;
    std::int16_t style;
};
constexpr StyleRow kStyles[] = {{11061, 0}, {11062, 1}, {11063, 2}, {11064, 3}};
constexpr std::uint16_t kPlainStyle = 11061;

struct ShadeRow {
    std::uint16_t id;
    std::int16_t shade;
};
constexpr ShadeRow kShades[] = {{11089, 255}, {11090, 224}, {11091, 192},
                                {11092, 160}, {11093, 128}, {11094, 96},
                                {11095, 64},  {11096, 32},  {11097, 0}};
constexpr std::uint16_t kFallbackShadeId = 11090;

struct ColorRow {
    std::uint16_t id;
    std::int16_t red;
    std::int16_t green;
    std::int16_t blue;
};
// Also the answer for a colour or an id that matches no row.
constexpr ColorRow kGrey{11067, 255, 255, 255};
constexpr ColorRow kColors[] = {kGrey,
                                {11083, 255, 0, 0},
                                {11084, 255, 255, 0},
                                {11085, 0, 255, 0},
                                {11086, 0, 255, 255},
                                {11087, 0, 0, 255},
                                {11088, 255, 0, 255}};

// The keys whose change moves the watermark or its picture.
constexpr std::int32_t kWatermarkKeys[] = {
    kWatermarkNameId,     kWatermarkEntryNameId, kWatermarkFaceId,     kWatermarkStyleId,
    kWatermarkReservedId, kWatermarkSizeId,      kWatermarkPositionId, kWatermarkAngleId,
    kWatermarkShadingId,  kWatermarkRedId,       kWatermarkGreenId,    kWatermarkBlueId,
    kOrientationId};

// The factory watermarks after the none entry: text string, size string, kind.
struct FactoryRow {
    UINT text;
    UINT size;
    std::int16_t style;
    std::int16_t kind;
};
// The none entry is stored under an empty name, though its text is the none string; looking up ""
// therefore finds it.
constexpr FactoryRow kNoneRow{kNoneText, 11077, 0, watermarks::kNoneKind};
constexpr FactoryRow kFactoryRows[] = {{11074, 11078, 1, watermarks::kConfidentialKind},
                                       {11076, 11079, 1, watermarks::kSampleKind},
                                       {11075, 11080, 1, watermarks::kDraftKind}};

// Sizes are kept as resource strings, so a translation can change them. Text that does not begin
// with a number gives 0.
std::int16_t numberOf(UINT stringId) {
    return static_cast<std::int16_t>(std::atoi(resourceString(stringId).c_str()));
}

// Keeps the 16 bits and lets the sign fall as it may: 0xFFFF is stored as -1, and attachEditState
// turns it back into 65535.
std::int16_t sharedHalf(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Picks the factory font from the code page of the resource module and the class of the operating
// system. Either one counts as 0 when its source is not available.
FactoryWatermarkFont languageFont() {
    std::uint16_t codePage = 0;
    if (resourceInstance() != 0) {
        const GFileVersionInfo version(resourceInstance());
        codePage = version.isLoaded() ? version.translation().codePage : 0;
    }
    int platformClass = 0;
    if (GOSServicesFactory* services = GOSServicesFactory::instance()) {
        OSVersion record;
        platformClass = osPlatformClass(services->osVersion(record));
    }
    return factoryWatermarkFont(codePage, platformClass);
}

// Tells addFlaggedFont where to put the names. It is set only around the forEachFont call, so the
// callback must not be run outside loadPrinterFontNames.
thread_local std::vector<std::string>* loadingNames = nullptr;

std::int16_t addFlaggedFont(const char* faceName, const char*, std::span<const std::uint8_t> entry,
                            std::uint32_t) {
    // The length is tested before the attributes byte is read, so an entry of 20 bytes or fewer is
    // skipped. Returning 1 in either case lets the later entries be seen.
    if (entry.size() > kAttributesAt && (entry[kAttributesAt] & 1) != 0) {
        std::string name;
        fromSystemString(faceName != nullptr ? faceName : "", name);
        loadingNames->push_back(std::move(name));
    }
    return 1;
}

// Where the working copy's changes are recorded: it lies outside the settings, with the edit
// state that the handle names. The handle is a value, never a composite, so a rollback finds
// no member there to put a change back into and passes it over.
const GGuardian::GAttributeSelection::KeyPath kWorkingPath{kUIStateId, kWatermarkEditHandleLowId};

} // namespace

GWatermarkFeature::GWatermarkFeature(GGuardian& owner) : GFeature(owner) {
    attachEditState();
}

// Joins the edit state named by the two UI values, or creates one and publishes its handle there,
// so that features made later for the same guardian find it. A handle 0x00020001 is kept as low 1
// and high 2.
void GWatermarkFeature::attachEditState() {
    GSettingsAccessor state = owner().uiStateAccessor();
    state.addIntIfMissing(kWatermarkEditHandleLowId, 0);
    state.addIntIfMissing(kWatermarkEditHandleHighId, 0);
    // The casts to unsigned come before the halves are joined; a negative low half would otherwise
    // spread its sign bits over the high half.
    const auto low = static_cast<std::uint16_t>(state.getIntOr(kWatermarkEditHandleLowId, 0));
    const auto high = static_cast<std::uint16_t>(state.getIntOr(kWatermarkEditHandleHighId, 0));
    handle_ = low | std::uint32_t(high) << 16;
    GSharedRecords& records = owner().sharedRecords();
    edit_ = records.find<GWatermarkEditState>(handle_);
    if (edit_ == nullptr) {
        // A value naming no live edit state of this guardian counts as none.
        auto fresh = std::make_unique<GWatermarkEditState>();
        edit_ = fresh.get();
        handle_ = records.add(std::move(fresh));
        state.setInt(kWatermarkEditHandleLowId, sharedHalf(handle_ & 0xFFFF));
        state.setInt(kWatermarkEditHandleHighId, sharedHalf(handle_ >> 16));
    }
    // Counts this feature; the destructor takes it off again.
    ++edit_->references;
}

// The last feature to go removes the shared state, and with it an uncommitted working copy. The
// handle values are removed as well, so no later feature reads a handle to a record that is gone.
GWatermarkFeature::~GWatermarkFeature() {
    if (--edit_->references > 0) {
        return;
    }
    owner().sharedRecords().remove(handle_);
    for (const std::int32_t key : {kWatermarkEditHandleLowId, kWatermarkEditHandleHighId}) {
        delete owner().takeUIStateEntry(key);
    }
}

std::int16_t GWatermarkFeature::defaultShade() const {
    return static_cast<std::int16_t>(
        owner().settingsAccessor().getIntOr(kWatermarkDefaultShadeId, kFallbackShade));
}

// Returns a new entry that belongs to the caller. It has every key the setters below need, except
// the mark, because they change existing members and add none. Red, green and blue all start at
// the default shade.
MPersistent* GWatermarkFeature::makeEntry(const std::string& name, const std::string& text,
                                          std::int16_t style, std::int16_t size,
                                          std::int16_t kind) const {
    const FactoryWatermarkFont font = languageFont();
    const std::int16_t shade = defaultShade();
    auto* entry = new GAttributeComposite(kEntryTemplateId);
    entry->insert(new GStringAttribute(name, kWatermarkEntryNameId));
    entry->insert(new GStringAttribute(text, kWatermarkTextId));
    entry->insert(new GStringAttribute(font.face, kWatermarkFaceId));
    for (const auto& [key, value] : {std::pair{kWatermarkCharSetId, font.charSet},
                                     {kWatermarkStyleId, style},
                                     {kWatermarkReservedId, std::int16_t(0)},
                                     {kWatermarkSizeId, size},
                                     {kWatermarkWidthId, std::int16_t(0)},
                                     {kWatermarkPositionId, kDiagonal},
                                     {kWatermarkAngleId, std::int16_t(0)},
                                     {kWatermarkOffsetXId, std::int16_t(0)},
                                     {kWatermarkOffsetYId, std::int16_t(0)},
                                     {kWatermarkShadingId, shade},
                                     {kWatermarkRedId, shade},
                                     {kWatermarkGreenId, shade},
                                     {kWatermarkBlueId, shade},
                                     {kWatermarkKindId, kind}}) {
        entry->insert(new GValueAttribute(value, key));
    }
    return entry;
}

void GWatermarkFeature::ensureFactoryWatermarks() {
    MPersistent* list = watermarks::collection(owner());
    // Only an empty collection is filled, so calling this again adds no duplicates, and factory
    // entries the user deleted do not come back while another entry remains.
    if (list == nullptr || list->entries() != 0) {
        return;
    }
    list->insert(makeEntry("", resourceString(kNoneRow.text), kNoneRow.style,
                           numberOf(kNoneRow.size), kNoneRow.kind));
    for (const FactoryRow& row : kFactoryRows) {
        const std::string text = resourceString(row.text);
        list->insert(makeEntry(text, text, row.style, numberOf(row.size), row.kind));
    }
}

// Starts over from the stored selection and drops any uncommitted edits. The factory entries are
// ensured before the lookup, so an empty collection already offers the none entry.
std::int16_t GWatermarkFeature::beginEditing() {
    edit_->workingCopy.reset();
    ensureFactoryWatermarks();
    std::string name;
    selectedName(name);
    const MPersistent* entry = findByName(name);
    // The selected name has no stored entry, so the selection itself is reset to none and the none
    // entry is looked up instead.
    if (entry == nullptr) {
        selectWatermark("");
        name.clear();
        entry = findByName(name);
    }
    // Without a none entry (or without a collection) the working copy is a fresh one, not
    // stored.
    edit_->workingCopy.reset(entry != nullptr
                                 ? entry->deepCopy()
                                 : makeEntry("", resourceString(kNoneRow.text), kNoneRow.style,
                                             numberOf(kNoneRow.size), kNoneRow.kind));
    // An empty name means the none entry, state 0; a stored watermark starts as unchanged, state
    // 3.
    edit_->state = name.empty() ? 0 : 3;
    return 1;
}

// Stores the working copy under its own name. Nothing happens for the none entry, an unchanged
// watermark, an empty name, or when the copy or the collection is absent. Afterwards the stored
// watermark is selected and counts as unchanged.
void GWatermarkFeature::commitWorkingCopy() {
    const std::int16_t state = edit_->state;
    std::string name;
    workingName(name);
    MPersistent* list = watermarks::collection(owner());
    if (state == 0 || state == 3 || name.empty() || edit_->workingCopy == nullptr ||
        list == nullptr) {
        return;
    }
    // A new watermark never takes the collection past its capacity.
    if (state != 4 && list->entries() >= edit_->capacity) {
        return;
    }
    // The collection takes over the present object, so a second copy is made first to go on
    // editing without touching the stored entry.
    std::unique_ptr<MPersistent> copy(edit_->workingCopy->deepCopy());
    if (state == 4) {
        // Needs the state still at 4 and the old name still selected, as deleteSelected finds the
        // entry by both. It leaves the selection at none, which is why the new name is selected
        // after the insertion.
        deleteSelected();
    }
    owner().settingsAccessor().reportChange(list);
    list->insert(edit_->workingCopy.release());
    edit_->workingCopy = std::move(copy);
    selectWatermark(name);
    edit_->state = 3;
}

// Removes the stored entry only in states 3 and 4. In the others the working copy is not a stored
// watermark, so just the selection goes back to none. The state and the working copy are left as
// they are.
void GWatermarkFeature::deleteSelected() {
    if (edit_->state == 3 || edit_->state == 4) {
        std::string name;
        selectedName(name);
        if (name.empty()) {
            return;
        }
        MPersistent* list = watermarks::collection(owner());
        if (MPersistent* entry = findByName(name)) {
            owner().settingsAccessor().reportChange(list);
            // The removed entry is owned here from now on and is destroyed at the end of this
            // block.
            std::unique_ptr<MPersistent> removed(list->remove(entry));
        }
    }
    selectWatermark("");
}

std::int16_t GWatermarkFeature::editState() const {
    return edit_->state;
}

void GWatermarkFeature::setEditState(std::int16_t state) {
    // A number outside 0 to 4 is ignored and the present state stays.
    if (state >= 0 && state <= 4) {
        edit_->state = state;
    }
}

// Besides answering, this writes the button state and, when full, the message id to the UI state.
std::int16_t GWatermarkFeature::isListFull() {
    const MPersistent* list = watermarks::collection(owner());
    int count = list != nullptr ? list->entries() : 0;
    // A new watermark not yet stored takes up a place: 30 stored entries and one being made reach
    // the capacity of 31.
    if (edit_->state == 1 || edit_->state == 2) {
        ++count;
    }
    GSettingsAccessor state = owner().uiStateAccessor();
    if (count < edit_->capacity) {
        state.setInt(kWatermarkListButtonId, kCanAdd);
        return 0;
    }
    state.setInt(kWatermarkListMessageId, kListFullMessage);
    state.setInt(kWatermarkListButtonId, kFull);
    return 1;
}

void GWatermarkFeature::setDialogRefreshFlag(std::int16_t value) {
    GSettingsAccessor settings = owner().settingsAccessor();
    // The flag is updated only where the settings already have it; it is not created here.
    if (settings.contains(kWatermarkFlagId)) {
        settings.setInt(kWatermarkFlagId, value);
    }
}

// Gives the name as the settings hold it, with no check for a stored entry. beginEditing makes
// that check itself.
void GWatermarkFeature::selectedName(std::string& name) const {
    watermarks::selection(owner()).getString(kWatermarkNameId, name);
}

void GWatermarkFeature::selectWatermark(const std::string& name) {
    setFactoryKind(name);
    watermarks::selection(owner()).setString(kWatermarkNameId, name);
}

void GWatermarkFeature::setFactoryKind(const std::string& name) {
    watermarks::selection(owner()).setInt(kWatermarkKindId, watermarks::factoryKind(name));
}

// The none name switches printing off. Another name prints on every page unless first-page-only is
// set, which is kept.
void GWatermarkFeature::updatePrintMode(const std::string& name) {
    GSettingsAccessor group = watermarks::selection(owner());
    if (watermarks::isNoneName(name)) {
        group.setInt(kWatermarkNoneId, watermarks::kNoWatermark);
    } else if (group.getIntOr(kWatermarkNoneId, watermarks::kEveryPage) !=
               watermarks::kFirstPageOnly) {
        group.setInt(kWatermarkNoneId, watermarks::kEveryPage);
    }
}

MPersistent* GWatermarkFeature::findByName(const std::string& name) const {
    return watermarks::findByName(owner(), name);
}

void GWatermarkFeature::restartIteration() {
    edit_->iterator = 0;
}

// The position is in the shared edit state, so two features iterating at once would advance each
// other. Returns 0 at the end and leaves the outputs as they were.
std::int16_t GWatermarkFeature::nextWatermark(std::string& name, std::int16_t& unmarked) {
    const MPersistent* next = watermarks::nextEntry(owner(), edit_->iterator);
    if (next == nullptr) {
        return 0;
    }
    name = *watermarks::entryName(*next);
    unmarked = watermarks::isUnmarked(*next);
    return 1;
}

// Derives an entry name from the working text, which may already be in use. If the text itself and
// the text with the suffix and 2 are both stored, the result ends in 3. Empty text gives an empty
// name, which commitWorkingCopy refuses.
std::string GWatermarkFeature::uniqueNameForText() const {
    std::string text;
    workingText(text);
    if (text.empty()) {
        return text;
    }
    // A stored watermark whose text is the same keeps its name. Without this its own entry would
    // count as a clash, and changing just the size would rename it.
    if (edit_->state == 4) {
        std::string selected;
        selectedName(selected);
        if (const MPersistent* stored = findByName(selected)) {
            std::string storedText;
            // The accessor takes a pointer to non-const, hence the cast; the entry is only read.
            GSettingsAccessor(const_cast<MPersistent*>(stored), nullptr, true)
                .getString(kWatermarkTextId, storedText);
            if (storedText == text) {
                return selected;
            }
        }
    }
    const std::string suffix = resourceString(kNumberSuffix);
    std::string candidate = text;
    for (int n = 2; findByName(candidate) != nullptr; ++n) {
        candidate = text + suffix + std::to_string(n);
    }
    return candidate;
}

// Null when the working copy has no such value; the callers test for that. The pointer belongs to
// the working copy and must not be kept past a commit or a new beginEditing.
GValueAttribute* GWatermarkFeature::workingValue(std::int32_t key) const {
    return static_cast<GValueAttribute*>(
        GSettingsAccessor(edit_->workingCopy.get(), nullptr).findValue(key));
}

std::int16_t GWatermarkFeature::workingInt(std::int32_t key, std::int16_t fallback) const {
    const GValueAttribute* member = workingValue(key);
    return member != nullptr ? member->value() : fallback;
}

// The caller's string is emptied first, so none of its earlier content can pass for the value. The
// result is 1 in every case and says nothing about whether the key was found.
std::int16_t GWatermarkFeature::workingString(std::int32_t key, std::string& text) const {
    text.clear();
    GSettingsAccessor(edit_->workingCopy.get(), nullptr).getString(key, text);
    return 1;
}

// Replaces a string that exists and does not add a missing one; false tells the caller that
// nothing was replaced.
bool GWatermarkFeature::replaceWorkingString(std::int32_t key, const std::string& text) {
    const GStringAttribute replacement(text, key);
    return GSettingsAccessor(edit_->workingCopy.get(), nullptr).findString(key) != nullptr &&
           edit_->workingCopy->replaceById(key, &replacement);
}

void GWatermarkFeature::reportWorking(const MPersistent* member) const {
    owner().recordChange(member,
                         std::make_unique<GGuardian::GAttributeSelection::KeyPath>(kWorkingPath));
}

// A change may have been recorded in the settings, without a path, or in the working copy, under
// kWorkingPath. Both count, so the controls follow edits as well as a new selection.
bool GWatermarkFeature::keyChanged(std::int32_t key) const {
    return owner().selectionMatches(key, nullptr) || owner().selectionMatches(key, &kWorkingPath);
}

// Only an unchanged stored watermark becomes a changed one. The none entry stays at 0 and is not
// committed, and a new watermark keeps its state and is added, not replaced.
void GWatermarkFeature::touch() {
    if (edit_->state == 3) {
        edit_->state = 4;
    }
}

// The way the numeric setters go, apart from the character set. The report is made while the
// member holds either the old value or the new one, as the caller chooses. A missing key returns
// false with no report and no change of state.
bool GWatermarkFeature::setWorkingValue(std::int32_t key, std::int16_t value, Report when) {
    GValueAttribute* member = workingValue(key);
    if (member == nullptr) {
        return false;
    }
    if (when == Report::Before) {
        reportWorking(member);
    }
    member->setValue(value);
    if (when == Report::After) {
        reportWorking(member);
    }
    touch();
    return true;
}

// The entry name is not recomputed here. setWorkingName derives it from this text and so has to
// run afterwards.
void GWatermarkFeature::setWorkingText(const std::string& text) {
    replaceWorkingString(kWatermarkTextId, text);
}

void GWatermarkFeature::setWorkingName() {
    if (replaceWorkingString(kWatermarkEntryNameId, uniqueNameForText())) {
        // The member is looked up again after the replacement, so the report names the one now in
        // the working copy.
        reportWorking(
            GSettingsAccessor(edit_->workingCopy.get(), nullptr).findString(kWatermarkEntryNameId));
    }
}

void GWatermarkFeature::markWorkingCopy() {
    if (owner().hostOption8() == 0 || edit_->workingCopy == nullptr) {
        return;
    }
    // An earlier mark is taken out first, so that the copy holds one mark however often this is
    // called. The old member is freed on return.
    std::unique_ptr<MPersistent> old(edit_->workingCopy->removeById(kWatermarkMarkId));
    edit_->workingCopy->insert(new GValueAttribute(watermarks::kMarked, kWatermarkMarkId));
}

void GWatermarkFeature::setFontName(const std::string& face) {
    const MPersistent* old =
        GSettingsAccessor(edit_->workingCopy.get(), nullptr).findString(kWatermarkFaceId);
    if (old == nullptr) {
        return;
    }
    // The report comes before the replacement, while the old member is certain to be still in the
    // working copy.
    reportWorking(old);
    replaceWorkingString(kWatermarkFaceId, face);
    // A font change is a change of the stored watermark like any other: without it the new
    // face would never be committed.
    touch();
}

// Neither reports nor changes the state; the font wrapper calls it right after setFontName, which
// does both.
void GWatermarkFeature::setCharSet(std::int16_t charSet) {
    if (GValueAttribute* member = workingValue(kWatermarkCharSetId)) {
        member->setValue(charSet);
    }
}

// An id outside kStyles selects style 0, the plain one.
void GWatermarkFeature::setStyleById(std::uint16_t id) {
    std::int16_t style = 0;
    for (const StyleRow& row : kStyles) {
        style = row.id == id ? row.style : style;
    }
    setWorkingValue(kWatermarkStyleId, style, Report::After);
}

std::int16_t GWatermarkFeature::setSize(std::int16_t points) {
    return setWorkingValue(kWatermarkSizeId, points, Report::Before) ? 1 : 0;
}

void GWatermarkFeature::setOrientationMode(std::int16_t mode) {
    setWorkingValue(kWatermarkPositionId, mode, Report::Before);
}

void GWatermarkFeature::setAngle(std::int16_t degrees) {
    setWorkingValue(kWatermarkAngleId, degrees, Report::Before);
}

void GWatermarkFeature::setShadeById(std::uint16_t id) {
    // Starts from the fallback, which survives when no row matches: 11092 gives 160, while an
    // unknown id gives 224.
    std::int16_t shade = kFallbackShade;
    for (const ShadeRow& row : kShades) {
        shade = row.id == id ? row.shade : shade;
    }
    setWorkingValue(kWatermarkShadingId, shade, Report::After);
}

void GWatermarkFeature::setColorById(std::uint16_t id) {
    ColorRow color = kGrey;
    for (const ColorRow& row : kColors) {
        color = row.id == id ? row : color;
    }
    // The colour is stored as three separate members, each with its own report. An unknown id
    // stores the grey row, 255 in all three.
    setWorkingValue(kWatermarkRedId, color.red, Report::After);
    setWorkingValue(kWatermarkGreenId, color.green, Report::After);
    setWorkingValue(kWatermarkBlueId, color.blue, Report::After);
}

std::int16_t GWatermarkFeature::workingName(std::string& name) const {
    return workingString(kWatermarkEntryNameId, name);
}

std::int16_t GWatermarkFeature::workingText(std::string& text) const {
    return workingString(kWatermarkTextId, text);
}

std::int16_t GWatermarkFeature::fontName(std::string& face) const {
    return workingString(kWatermarkFaceId, face);
}

std::int16_t GWatermarkFeature::charSet() const {
    return workingInt(kWatermarkCharSetId, kMissingCharSet);
}

std::int16_t GWatermarkFeature::orientationMode() const {
    return workingInt(kWatermarkPositionId, 0);
}

std::int16_t GWatermarkFeature::angle() const {
    return workingInt(kWatermarkAngleId, 0);
}

std::int16_t GWatermarkFeature::size() const {
    return workingInt(kWatermarkSizeId, 0);
}

std::uint16_t GWatermarkFeature::styleStringId() const {
    const std::int16_t style = workingInt(kWatermarkStyleId, 0);
    for (const StyleRow& row : kStyles) {
        if (row.style == style) {
            return row.id;
        }
    }
    return kPlainStyle;
}

// The match is exact, with no rounding to the nearest row: 192 gives 11091, but 200 falls back to
// 11090.
std::uint16_t GWatermarkFeature::shadeStringId() const {
    const std::int16_t shade = workingInt(kWatermarkShadingId, kFallbackShade);
    for (const ShadeRow& row : kShades) {
        if (row.shade == shade) {
            return row.id;
        }
    }
    return kFallbackShadeId;
}

// Packs the three parts into one number so that a row matches as a whole. Red 0, green 255 and
// blue 255 make 65280 + 16711680 = 16776960, which is 11086. The equal parts makeEntry writes,
// such as 224 three times, match no row and end as grey.
std::uint16_t GWatermarkFeature::colorStringId() const {
    const auto combined = [](std::int32_t red, std::int32_t green, std::int32_t blue) {
        return red + 256 * green + 65536 * blue;
    };
    const std::int32_t color =
        combined(workingInt(kWatermarkRedId, 0), workingInt(kWatermarkGreenId, 0),
                 workingInt(kWatermarkBlueId, 0));
    for (const ColorRow& row : kColors) {
        if (combined(row.red, row.green, row.blue) == color) {
            return row.id;
        }
    }
    return kGrey.id;
}

// 1 for a working copy without the mark, unless it is the none entry in state 0. After
// markWorkingCopy has set the mark the answer is 0.
std::int16_t GWatermarkFeature::isWorkingLocked() const {
    return workingInt(kWatermarkMarkId, 0) != watermarks::kMarked && edit_->state != 0 ? 1 : 0;
}

bool GWatermarkFeature::selectionChanged() const {
    return owner().settingsAccessor().wasSelected(kWatermarkNameId);
}

bool GWatermarkFeature::nameChanged() const {
    return keyChanged(kWatermarkEntryNameId);
}

bool GWatermarkFeature::collectionChanged() const {
    return owner().settingsAccessor().wasSelected(kWatermarkListId);
}

bool GWatermarkFeature::anyWatermarkKeyChanged() const {
    return std::any_of(std::begin(kWatermarkKeys), std::end(kWatermarkKeys),
                       [&](std::int32_t key) { return keyChanged(key); });
}

std::int16_t GWatermarkFeature::colorSupported() const {
    // Only the value 1 counts as colour; a missing value or another number gives 0, and the colour
    // box then offers grey alone.
    return owner().deviceDataAccessor().getIntOr(kCachedSettingId, 0) == 1 ? 1 : 0;
}

std::int16_t GWatermarkFeature::sizeMinimum() const {
    std::int16_t minimum = 0;
    owner().deviceDataAccessor().getRangeMinimum(kWatermarkSizeRangeId, minimum);
    return minimum;
}

std::int16_t GWatermarkFeature::sizeMaximum() const {
    std::int16_t maximum = 0;
    owner().deviceDataAccessor().getRangeMaximum(kWatermarkSizeRangeId, maximum);
    return maximum;
}

// Details are closed to editing only when the UI value is not 0 and host option 8 is off; either
// condition alone leaves them open.
std::int16_t GWatermarkFeature::canEditDetails() const {
    return owner().uiStateAccessor().getIntOr(kCustomSizeButtonStateId, 0) == 0 ||
                   owner().hostOption8() != 0
               ? 1
               : 0;
}

std::int16_t GWatermarkFeature::dialogRestriction() const {
    return settingValue(kWatermarkAccessStateId);
}

void GWatermarkFeature::loadPrinterFontNames() {
    // Emptied first, so that a second call does not collect the names twice. Without a driver the
    // list stays empty, and isPrinterFontName then answers 0 for every face.
    printerFonts_.clear();
    GDriver* driver = owner().hostInterface();
    if (driver == nullptr) {
        return;
    }
    for (int slot = kFirstDimmSlot; slot <= kLastDimmSlot; ++slot) {
        // A slot not in use, or one whose font data cannot be opened, is passed over, and the
        // remaining slots are still read.
        if (massStorageDeviceState(*driver, slot) != kSlotInUse) {
            continue;
        }
        const auto reader = std::make_unique<GMSDFontDataReader>(slot, *driver);
        std::int32_t deviceId = 0;
        if (reader->open(deviceId) == nullptr) {
            continue;
        }
        loadingNames = &printerFonts_;
        reader->forEachFont(addFlaggedFont, 0);
        loadingNames = nullptr;
    }
}

// Compares the whole name with regard to case, so a family spelled differently on the screen is
// not recognised as the printer's.
std::int16_t GWatermarkFeature::isPrinterFontName(const std::string& face) const {
    return std::find(printerFonts_.begin(), printerFonts_.end(), face) != printerFonts_.end() ? 1
                                                                                              : 0;
}

// The edit state keeps ownership. beginEditing and commitWorkingCopy put another object in its
// place, so the pointer has to be fetched again after either.
const MPersistent* GWatermarkFeature::workingCopy() const {
    return edit_->workingCopy.get();
}
