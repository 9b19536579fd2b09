/*
 * Checks reading and writing single settings in a tree through an accessor, and what the guardian
 * hears of it. A set writes only where a fitting member exists, or creates it in the UI state, and
 * reports a real change before the tree is altered; adds and replace report nothing. A recording
 * guardian notes the tree's value at the moment of each report, which makes that order visible.
 * The last tests add limit sizes to the printer's media and check how paper lists and media
 * lookups depend on the fit, orientation and resolution settings.
 */
#include "ui/GSettingsAccessor.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "host/SampleModelData.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/SheetFixture.h"
#include "ui/GGuardian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Has to be missing from the sample settings, as several tests rely on it being absent until they
// add it themselves.
constexpr std::int32_t kAbsentKey = 0x7777;
constexpr std::int32_t kTextKey = 0x7001;
constexpr std::int32_t kRangeKey = 0x7002;
constexpr std::int32_t kListKey = 0x7003;
// Used with the UI-state accessor, the one place where setInt creates a missing member.
constexpr std::int32_t kStateKey = 0x40000099;

// Each change as the guardian saw it: the recorded copy's value and the value the tree held at
// that moment.
struct SeenChange {
    std::int32_t key;
    // The old value, or -1 when the changed member is not a plain value, as with strings.
    std::int32_t recorded;
    std::int32_t inTree;
};

// Listens in on the reports without altering them, so the change set and the changed keys still
// fill as usual.
class RecordingGuardian : public GGuardian {
public:
    using GGuardian::GGuardian;
    void recordChange(const MPersistent* attribute,
                      std::unique_ptr<GAttributeSelection::KeyPath> keyPath) override {
        std::int32_t inTree = 0;
        // Read before the base class is called and while setInt is still running, so it shows
        // whether the tree has the new value yet.
        settingsAccessor().getInt(attribute->objectId(), inTree);
        const auto* value = dynamic_cast<const GValueAttribute*>(attribute);
        seen.push_back({attribute->objectId(), value != nullptr ? value->value() : -1, inTree});
        // Called last because it takes over the key path.
        GGuardian::recordChange(attribute, std::move(keyPath));
    }
    std::vector<SeenChange> seen;
};

// Adds a string and a range to the sample settings, so that each test has members of a kind other
// than a plain value at hand.
class SettingsAccessorTest : public ::testing::Test {
protected:
    SettingsAccessorTest() {
        sheet.settings().insert(text(kTextKey, "Raport"));
        // The second argument is the maximum, the 99 that getRangeMaximum returns later.
        sheet.settings().insert(new GRangeAttribute(1, 99, 1, 5, kRangeKey));
    }
    // Returns a new accessor at the root each time. An accessor that has moved into a child
    // therefore does not affect the next call.
    GSettingsAccessor settings() { return guardian.settingsAccessor(); }
    std::int32_t paperSize() {
        std::int32_t value = 0;
        EXPECT_TRUE(settings().getInt(kPaperSizeId, value));
        return value;
    }

    // Must stay above the guardian, which is built from this sheet's host block.
    SheetFixture sheet;
    RecordingGuardian guardian{sheet.hostBlock()};
};

// The result and the report are separate things: storing an equal value returns true but reports
// nothing, and a member of another kind is refused and stays as it was.
TEST_F(SettingsAccessorTest, SetIntWritesOnlyAnExistingValueAndReportsOnlyAChange) {
    const std::int32_t stored = paperSize();
    const MPersistent* before = findSetting(&sheet.settings(), kPaperSizeId);
    struct Case {
        const char* what;
        bool uiState;
        std::int32_t key;
        std::int32_t value;
        bool result;
        bool existsAfter;
    };
    const Case cases[] = {
        {"the stored value", false, kPaperSizeId, stored, true, true},
        {"a key the settings lack", false, kAbsentKey, 3, false, false},
        {"a missing UI-state key", true, kStateKey, 2, true, true},
        {"a string under the key", false, kTextKey, 1, false, true},
        {"a range under the key", false, kRangeKey, 1, false, true},
    };
    for (const Case& c : cases) {
        GSettingsAccessor accessor = c.uiState ? guardian.uiStateAccessor() : settings();
        EXPECT_EQ(accessor.setInt(c.key, c.value), c.result) << c.what;
        // The settings root is asked even for the UI-state row, so a created state member has to
        // be found from there as well.
        EXPECT_EQ(settings().contains(c.key), c.existsAfter) << c.what;
    }
    EXPECT_TRUE(guardian.seen.empty()) << "no case is a change";
    // Comparing addresses shows that an equal value does not even replace the member.
    EXPECT_EQ(findSetting(&sheet.settings(), kPaperSizeId), before) << "the same member object";
    std::int32_t created = 0;
    EXPECT_TRUE(guardian.uiStateAccessor().getInt(kStateKey, created));
    EXPECT_EQ(created, 2);
}

TEST_F(SettingsAccessorTest, AChangedValueIsReportedWithTheOldValueBeforeItIsReplaced) {
    const std::int32_t stored = paperSize();
    auto* old = static_cast<GValueAttribute*>(findSetting(&sheet.settings(), kPaperSizeId));
    // Set to 0 so that the check at the end can tell whether the write raises the flag.
    old->setChangedFlag(0);
    // Read out beforehand because the write may replace the member object; afterwards the old
    // pointer serves only as an address to compare.
    const std::uint32_t serial = old->serialNumber();
    // Picks whichever of the two papers is not stored, so the write is a change whatever the
    // sample holds.
    const std::int32_t next = stored == sample::kA4 ? sample::kLetter : sample::kA4;

    ASSERT_TRUE(settings().setInt(kPaperSizeId, next));
    ASSERT_EQ(guardian.seen.size(), 1u);
    EXPECT_EQ(guardian.seen[0].key, kPaperSizeId);
    EXPECT_EQ(guardian.seen[0].recorded, stored);
    EXPECT_EQ(guardian.seen[0].inTree, stored) << "recorded before the tree holds the new value";
    ASSERT_EQ(guardian.changeSet().size(), 1u);
    EXPECT_NE(guardian.changeSet()[0]->attribute(), old) << "a deep copy";
    EXPECT_EQ(guardian.changedKeys(), std::vector<std::int32_t>{kPaperSizeId});

    const auto* now = static_cast<const GValueAttribute*>(
        findSettingAs<GValueAttribute>(&sheet.settings(), kPaperSizeId));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->value(), next);
    EXPECT_EQ(now->objectId(), kPaperSizeId);
    // The member keeps its key, serial number and flag; only the value is new.
    EXPECT_EQ(now->serialNumber(), serial);
    EXPECT_EQ(now->changedFlag(), 0);
    EXPECT_TRUE(settings().wasSelected(kPaperSizeId));
    EXPECT_FALSE(settings().wasSelected(kOrientationId));
}

TEST_F(SettingsAccessorTest, SetStringComparesExactly) {
    // The std::string has a buffer of its own, so equality has to come from the characters and not
    // from the address.
    EXPECT_TRUE(settings().setString(kTextKey, std::string("Raport")));
    EXPECT_TRUE(guardian.seen.empty());
    EXPECT_TRUE(settings().setString(kTextKey, "raport"));
    ASSERT_EQ(guardian.seen.size(), 1u) << "another case is another text";
    std::string now;
    EXPECT_TRUE(settings().getString(kTextKey, now));
    EXPECT_EQ(now, "raport");
    EXPECT_FALSE(settings().setString(kPaperSizeId, "A4")) << "a value under the key";
    // A missing string is not created, just as setInt refuses a missing key in the settings.
    EXPECT_FALSE(settings().setString(kAbsentKey, "A4"));
}

TEST_F(SettingsAccessorTest, AReadOnlyAccessorRefusesEveryWriteButReplace) {
    GSettingsAccessor readOnly = GSettingsAccessor::constructReadOnly(&sheet.settings(), &guardian);
    // A deep copy of the whole tree lets one comparison show that none of the four refused writes
    // left a trace.
    const std::unique_ptr<MPersistent> before(sheet.settings().deepCopy());
    const std::vector<std::int16_t> values = {1, 2};
    // One more than the stored value, so the refusal is not mixed up with a write that changes
    // nothing.
    EXPECT_FALSE(readOnly.setInt(kPaperSizeId, paperSize() + 1));
    EXPECT_FALSE(readOnly.setString(kTextKey, "Inny"));
    EXPECT_FALSE(readOnly.addIntIfMissing(kAbsentKey, 1));
    EXPECT_FALSE(readOnly.addValueList(kListKey, &values));
    EXPECT_TRUE(sheet.settings().isEqualTo(*before));
    EXPECT_TRUE(guardian.seen.empty());

    // Lives on the stack, so the tree must take a copy; adopting this object would leave it with a
    // dangling member.
    const GStringAttribute replacement("Inny", kTextKey);
    EXPECT_TRUE(readOnly.replace(kTextKey, &replacement));
    std::string now;
    readOnly.getString(kTextKey, now);
    EXPECT_EQ(now, "Inny");
    EXPECT_NE(findSetting(&sheet.settings(), kTextKey), &replacement) << "the caller keeps its own";
    EXPECT_TRUE(guardian.seen.empty()) << "replace reports nothing";
}

TEST_F(SettingsAccessorTest, AddsAppendWithoutReport) {
    // True means that the key is there afterwards, not that something was written: the 99 is
    // dropped.
    EXPECT_TRUE(settings().addIntIfMissing(kPaperSizeId, 99)) << "present: nothing added";
    EXPECT_NE(paperSize(), 99);
    EXPECT_TRUE(settings().addIntIfMissing(kAbsentKey, 4));
    const std::vector<std::int16_t> values = {5, -6};
    EXPECT_TRUE(settings().addValueList(kListKey, &values));
    // A null list is allowed and gives an empty composite, even though the key is already taken.
    EXPECT_TRUE(settings().addValueList(kListKey, nullptr));
    EXPECT_TRUE(guardian.seen.empty());

    const MPersistent& root = sheet.settings();
    const std::uint16_t count = root.entries();
    auto it = root.createIterator();
    std::vector<const MPersistent*> members;
    while (it->advance()) {
        members.push_back(it->current());
    }
    ASSERT_EQ(members.size(), count);
    // Guards the index count - 3 below, which would wrap or run out of range in a shorter tree.
    ASSERT_GE(count, 3);
    EXPECT_EQ(members[count - 3]->objectId(), kAbsentKey);
    EXPECT_EQ(members[count - 2]->objectId(), kListKey);
    EXPECT_EQ(members[count - 1]->objectId(), kListKey) << "a second list, not a test";
    EXPECT_EQ(members[count - 1]->entries(), 0);
    std::vector<std::int16_t> read;
    // Two lists now share the key and the lookup takes the first, so the values come back and not
    // the empty list.
    EXPECT_TRUE(settings().getValueList(kListKey, read));
    EXPECT_EQ(read, values);
    // The items of a new list are plain values whose keys count from 0.
    EXPECT_EQ(findSetting(members[count - 2], 0)->isA(), GValueAttribute::kClassId);
}

TEST_F(SettingsAccessorTest, ReadsGiveTheirDefaultsForAbsentKeysAndOtherKinds) {
    // The outputs start with values other than the defaults, so a read that failed without
    // resetting them would show.
    std::int32_t read = 99;
    EXPECT_FALSE(settings().getInt(kAbsentKey, read));
    EXPECT_EQ(read, 0);
    read = 99;
    EXPECT_FALSE(settings().getInt(kRangeKey, read));
    EXPECT_EQ(read, 0);
    std::int16_t field = 99;
    EXPECT_FALSE(settings().getRangeMaximum(kPaperSizeId, field));
    // The range fields have the same rule: a plain value under the key gives false and 0.
    EXPECT_EQ(field, 0);
    EXPECT_TRUE(settings().getRangeMaximum(kRangeKey, field));
    EXPECT_EQ(field, 99);
    std::string text = "x";
    EXPECT_FALSE(settings().getString(kAbsentKey, text));
    EXPECT_EQ(text, "");
    text = "x";
    EXPECT_FALSE(settings().getStringValue(kPaperSizeId, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(settings().getStringValue(kTextKey, text));
    EXPECT_EQ(text, "Raport");

    sheet.settings().insert(value(kAbsentKey, -2));
    EXPECT_TRUE(settings().getInt(kAbsentKey, read));
    // The -2 must come back as -2 and not as 65534, which a widening without the sign would give.
    EXPECT_EQ(read, -2) << "sign-extended";
}

// The result is false but the values read so far remain: 3 is kept, the string ends the reading,
// and the 9 behind it is not reached. The old three sevens are gone.
TEST_F(SettingsAccessorTest, ValueListsStopAtTheFirstMemberOfAnotherKind) {
    sheet.settings().insert(node(kListKey, {value(1, 3), text(2, "x"), value(3, 9)}));
    std::vector<std::int16_t> list = {7, 7, 7};
    EXPECT_FALSE(settings().getValueList(kListKey, list));
    EXPECT_EQ(list, std::vector<std::int16_t>{3});
    list = {7};
    EXPECT_FALSE(settings().getValueList(kAbsentKey, list));
    EXPECT_EQ(list, std::vector<std::int16_t>{7}) << "untouched without the composite";
    auto* choices = new GEnumAttribute(kAbsentKey);
    choices->insert(value(0, -4));
    sheet.settings().insert(choices);
    EXPECT_TRUE(settings().getValueList(kAbsentKey, list));
    EXPECT_EQ(list, std::vector<std::int16_t>{-4}) << "a choice list counts as a composite";
}

// The 5 lies two levels down in a list inserted before the 7 at the top. Depth first means that
// the whole list is searched before the next member of the root.
TEST_F(SettingsAccessorTest, LookupsFindTheFirstMatchDepthFirst) {
    sheet.settings().insert(node(kListKey, {node(0x7004, {value(kAbsentKey, 5)})}));
    sheet.settings().insert(value(kAbsentKey, 7));
    std::int32_t value = 0;
    EXPECT_TRUE(settings().getInt(kAbsentKey, value));
    EXPECT_EQ(value, 5) << "the nested member comes first";

    GSettingsAccessor accessor = settings();
    // A plain value can't be entered, and after the failure the accessor still stands where it
    // was.
    EXPECT_FALSE(accessor.enterChild(kPaperSizeId));
    EXPECT_EQ(accessor.composite(), &sheet.settings());
    // The child may lie deeper than one level. From then on lookups start there, so the paper size
    // is out of reach.
    EXPECT_TRUE(accessor.enterChild(0x7004));
    EXPECT_EQ(accessor.composite()->objectId(), 0x7004);
    EXPECT_FALSE(accessor.contains(kPaperSizeId));
    EXPECT_EQ(settings().findComposite(kRangeKey), nullptr);
    // The copy belongs to the caller, hence the unique_ptr.
    std::unique_ptr<MPersistent> copy(settings().copyOf(kListKey));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), findSetting(&sheet.settings(), kListKey));
    EXPECT_TRUE(copy->isEqualTo(*findSetting(&sheet.settings(), kListKey)));
}

// Every call must return without touching a tree. Reads still reset their output, as the 5 that
// becomes 0 shows.
TEST_F(SettingsAccessorTest, AnAccessorOverNoTreeFindsNothingAndRefusesWrites) {
    GSettingsAccessor none(nullptr, &guardian);
    std::int32_t value = 5;
    std::vector<std::int16_t> list = {1};
    EXPECT_FALSE(none.contains(kPaperSizeId));
    EXPECT_FALSE(none.getInt(kPaperSizeId, value));
    EXPECT_EQ(value, 0);
    // The media pool key empties the list even without a tree, whereas an ordinary absent key
    // leaves it untouched.
    EXPECT_FALSE(none.getValueList(kMediaPoolId, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(none.setInt(kPaperSizeId, 1));
    EXPECT_FALSE(none.addIntIfMissing(kAbsentKey, 1));
    EXPECT_FALSE(none.addValueList(kListKey, nullptr));
    EXPECT_FALSE(none.replace(kPaperSizeId, findSetting(&sheet.settings(), kPaperSizeId)));
    EXPECT_EQ(none.mediaForPaper(sample::kA4), nullptr);
}

// The sample printer's media with limits: the largest paper (17384) is Letter's size, so A4 is
// too long; the smallest is tiny.
class PaperSizesTest : public SettingsAccessorTest {
protected:
    // At 600 dpi the largest size is 5100 / 600 = 8.5 by 6600 / 600 = 11 inches. The limits exist
    // at that resolution only, which the landscape test makes use of.
    PaperSizesTest() {
        auto* pool = static_cast<GMediaPool*>(findSetting(&sheet.deviceData(), kMediaPoolId));
        for (const auto& [id, x, y] :
             {std::tuple<std::int16_t, std::int16_t, std::int16_t>{kLargestMediaSize, 5100, 6600},
              {kSmallestMediaSize, 1000, 1000}}) {
            pool->insert(new GMedia("limit", {x, y}, {x, y}, {0, 0}, 0, id, 600, 600, 0, 0, nullptr,
                                    nullptr));
        }
    }
    std::vector<std::int16_t> sizes() {
        std::vector<std::int16_t> list = {99};
        // For the media pool key the accessor gives the usable paper sizes chosen by the current
        // settings. The 99 put in beforehand must be gone.
        EXPECT_TRUE(guardian.deviceDataAccessor().getValueList(kMediaPoolId, list));
        return list;
    }
};

// A4 is about 7016 dots high at 600 dpi, above the limit of 6600, so it is missing until the fit
// switch is on. The two limit sizes are listed as papers themselves.
TEST_F(PaperSizesTest, TheLimitsApplyOnlyWhileFitToLetterIsOff) {
    using sample::kA4;
    using sample::kLetter;
    using sample::kOffsetLetter;
    EXPECT_EQ(sizes(), (std::vector<std::int16_t>{kLetter, kOffsetLetter, kLargestMediaSize,
                                                  kSmallestMediaSize}));
    ASSERT_TRUE(settings().setInt(kFitToSizeId, 1));
    EXPECT_EQ(sizes(), (std::vector<std::int16_t>{kA4, kLetter, kOffsetLetter, kLargestMediaSize,
                                                  kSmallestMediaSize}))
        << "in media-list order";
}

TEST_F(PaperSizesTest, OrientationAndResolutionComeFromTheSettings) {
    // A separate accessor is moved into the resolution composite, because both values are set
    // inside it. The orientation is set from the root again.
    GSettingsAccessor resolution = settings();
    ASSERT_TRUE(resolution.enterChild(kResolutionId));
    ASSERT_TRUE(resolution.setInt(kXResolutionId, 300));
    ASSERT_TRUE(resolution.setInt(kYResolutionId, 300));
    ASSERT_TRUE(settings().setInt(kOrientationId, 90));
    // A4 is back although the fit switch was not touched: no limit size matches these settings, so
    // nothing is filtered out.
    EXPECT_EQ(sizes(),
              (std::vector<std::int16_t>{sample::kA4, sample::kLetter, sample::kOffsetLetter}))
        << "no limits at 300 dpi in landscape";
    const GMedia* media = guardian.deviceDataAccessor().mediaForPaper(sample::kA4);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->orientation(), 90);
    EXPECT_EQ(media->xResolution(), 300);
}

// Only a custom size falls back to paper 1, and it gives the very same media object as asking for
// paper 1 does. The unknown number 777 gives null.
TEST_F(PaperSizesTest, ACustomSizeTheGuardianCannotResolveGivesPaperOne) {
    GSettingsAccessor device = guardian.deviceDataAccessor();
    const GMedia* media = device.mediaSizeXY(16400, 0, 600, 600);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->sizeId(), 1);
    EXPECT_EQ(media, device.mediaSize(1, 0, 600));
    EXPECT_EQ(device.mediaSizeXY(777, 0, 600, 600), nullptr);
    // The same question put to the settings tree finds nothing, since the media hang in the device
    // data; the fallback does not cross over.
    EXPECT_EQ(settings().mediaSizeXY(16400, 0, 600, 600), nullptr) << "no media list";
}

} // namespace
