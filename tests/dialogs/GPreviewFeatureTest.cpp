// The page preview's model: what it reads of the settings, when it reports a change, the
// accessories named by their part numbers, the paper and its fall-back, and the actions of a
// click on the paper or the size text.
#include "dialogs/GPreviewFeature.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class PreviewFeatureTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // One square resolution: the media are looked up at 600 dots per inch.
        delete sheet.deviceData().removeById(kResolutionListId);
        auto* resolutions = new GAttributeComposite(kResolutionListId);
        auto* entry = new GAttributeComposite(kResolutionId);
        entry->insert(new GValueAttribute(600, kXResolutionId));
        entry->insert(new GValueAttribute(600, kYResolutionId));
        resolutions->insert(entry);
        sheet.deviceData().insert(resolutions);
    }
    // The value under the key wherever the settings hold it, else a new one at the root.
    void put(std::int32_t key, std::int16_t value) {
        // A missing key and a key held by something other than a plain value both fail the cast,
        // and both take the insertion below.
        if (auto* found = dynamic_cast<GValueAttribute*>(findSetting(&sheet.settings(), key))) {
            found->setValue(value);
        } else {
            sheet.settings().insert(new GValueAttribute(value, key));
        }
    }
    // Replaces the attribute at the root instead of changing it in place; a first call simply
    // finds nothing to delete.
    void putText(std::int32_t key, const std::string& text) {
        delete sheet.settings().removeById(key);
        sheet.settings().insert(new GStringAttribute(text, key));
    }
    // The three layout values live in one group, so the group is replaced as a whole and no value
    // of an earlier layout survives.
    void putLayout(std::int16_t pages, std::int16_t order, std::int16_t border) {
        delete sheet.settings().removeById(kNUpId);
        auto* group = new GAttributeComposite(kNUpId);
        group->insert(new GValueAttribute(pages, kPagesPerSheetId));
        group->insert(new GValueAttribute(border, kDrawBordersId));
        group->insert(new GValueAttribute(order, kPageOrderId));
        sheet.settings().insert(group);
    }
    // Reads through the guardian, as the dialogs do, rather than from the sheet's tree; -1 stands
    // for a key that is absent.
    std::int16_t valueOf(std::int32_t key) {
        return static_cast<std::int16_t>(guardian->settingsAccessor().getIntOr(key, -1));
    }
};

TEST_F(PreviewFeatureTest, ReadsTheSettingsThePictureShows) {
    putLayout(4, 3, 1);
    GPreviewFeature preview(*guardian);
    EXPECT_EQ(preview.readKey266(), 4);
    EXPECT_EQ(preview.readKey268(), 3);
    EXPECT_EQ(preview.pageBorder(), 1);
    using Read = std::function<std::int16_t()>;
    struct Case {
        std::int32_t key;
        std::int16_t value;
        Read read;
        std::int16_t answer;
    };
    // One preview object serves all cases while the settings change under it, so each reader has
    // to fetch the current value rather than one kept from construction. The cases also show which
    // values count: fit to paper is on for 1 but not for 2, and grey samples are used for colour
    // spaces 1 and 3 but not for 2.
    for (const Case& c : {
             Case{kScaleId, 250, [&] { return preview.scalePercent(); }, 250},
             Case{kFitToSizeId, 1, [&] { return preview.fitToPaper(); }, 1},
             Case{kFitToSizeId, 2, [&] { return preview.fitToPaper(); }, 0},
             Case{kFitCompanionId, 1, [&] { return preview.scaleToFit(); }, 1},
             Case{kEconomodeId, 1, [&] { return preview.econoMode(); }, 1},
             Case{kNegativeImageId, 1, [&] { return preview.negativeImage(); }, 1},
             Case{kMirrorImageId, 1, [&] { return preview.mirrorImage(); }, 1},
             Case{kStaplingId, 1, [&] { return preview.cornerMarkA(); }, 1},
             Case{kBindingId, 1, [&] { return preview.cornerMarkB(); }, 1},
             Case{kWatermarkNoneId, 1, [&] { return preview.watermarkFirstPageOnly(); }, 1},
             Case{kWatermarkNoneId, 0, [&] { return preview.watermarkFirstPageOnly(); }, 0},
             Case{kColorSpaceId, 1, [&] { return preview.grayscaleSamples(); }, 1},
             Case{kColorSpaceId, 3, [&] { return preview.grayscaleSamples(); }, 1},
             Case{kColorSpaceId, 2, [&] { return preview.grayscaleSamples(); }, 0},
             Case{kPunchId, 5, [&] { return preview.punchOption(); }, 5},
             Case{kFoldChoiceId, 2, [&] { return preview.foldOption(); }, 2},
             Case{kStaplingChoiceId, 7, [&] { return preview.stapleOption(); }, 7},
         }) {
        put(c.key, c.value);
        EXPECT_EQ(c.read(), c.answer) << c.key << " = " << c.value;
    }
    // The booklet paper is stored first and stays 21 throughout; the reader answers 0 until the
    // booklet setting itself is non-zero.
    put(kBookletPaperSizeId, 21);
    put(kBookletId, 0);
    EXPECT_EQ(preview.bookletPaper(), 0) << "no booklet";
    put(kBookletId, 2);
    EXPECT_EQ(preview.bookletPaper(), 21);
    EXPECT_EQ(preview.bookletBinding(), 2);
    EXPECT_EQ(preview.showsSizeText(), 1);
    EXPECT_EQ(preview.accessoryOption(3), 0);
}

TEST_F(PreviewFeatureTest, TheDuplexBindingNeedsAUnitOrManualDuplex) {
    put(kDuplexId, 1);
    put(kOrientationId, 90);
    GPreviewFeature preview(*guardian);
    put(kDuplexUnitInstalledId, 0);
    put(kManualDuplexEnabledId, 0);
    // The stored duplex value is still 1; with neither a unit nor manual duplex it is reported as
    // 0. The manual flag alone is enough to bring it back.
    EXPECT_EQ(preview.duplexBinding(), 0);
    put(kManualDuplexEnabledId, 1);
    EXPECT_EQ(preview.duplexBinding(), 1);
}

TEST_F(PreviewFeatureTest, AccessoriesByTheirPartNumbers) {
    GPreviewFeature preview(*guardian);
    struct Case {
        const char* part;
        std::int16_t bin;
        std::int16_t optionalBins;
        std::int16_t output;
        std::int16_t folding;
    };
    // QXACC-01 counts as output accessory with bin 4 but not with bin 3. QXACC-03 and QXACC-04
    // fold when the optional bins are on, and for QXACC-04 bin 0 does not matter. QXACC-02 does
    // neither, and the lower-case name shows that the comparison respects case.
    for (const Case c :
         {Case{"QXACC-01", 4, 0, 1, 0}, Case{"QXACC-01", 3, 0, 0, 0}, Case{"QXACC-03", 4, 1, 0, 1},
          Case{"QXACC-04", 0, 1, 0, 1}, Case{"QXACC-04", 0, 0, 0, 0}, Case{"QXACC-02", 4, 1, 0, 0},
          Case{"qxacc-03", 4, 1, 0, 0}, Case{"", 4, 1, 0, 0}}) {
        putText(kBinDeviceNameId, c.part);
        // Parts, bins and flags are all written anew in each turn, so no case depends on the one
        // before it.
        put(kBinId, c.bin);
        put(kBookletAtOptionalBinsId, c.optionalBins);
        EXPECT_EQ(preview.hasOutputAccessory(), c.output) << c.part << " " << c.bin;
        EXPECT_EQ(preview.hasFoldingAccessory(), c.folding) << c.part << " " << c.optionalBins;
    }
}

TEST_F(PreviewFeatureTest, ThePaperFallsBackToPaper1) {
    GPreviewFeature preview(*guardian);
    put(kPaperSizeId, 1);
    const GPreviewFeature::PaperSize letter = preview.paperSize();

    EXPECT_GT(letter.width, 0);
    EXPECT_GT(letter.height, letter.width);
    EXPECT_EQ(preview.previewPageWidth(), letter.width);
    EXPECT_EQ(preview.previewPageHeight(), letter.height);
    // No medium carries the number 777. paperSize() then answers with paper 1, while paperSizeOf()
    // does not fall back and reports a width of 0.
    put(kPaperSizeId, 777);
    EXPECT_EQ(preview.paperSize().width, letter.width) << "a paper without media";
    EXPECT_EQ(preview.paperSizeOf(777).width, 0);
    put(kOrientationId, 90);
    // The fall-back happens before the turn: paper is still 777, and the width is now the height
    // of paper 1.
    EXPECT_EQ(preview.paperSize().width, letter.height) << "turned";
    EXPECT_EQ(preview.resolution(), 600);
}

TEST_F(PreviewFeatureTest, AClickTurnsThePaperAndSwapsTheBinding) {
    put(kOrientationId, 180);
    put(kDuplexId, 1);
    GPreviewFeature preview(*guardian);
    preview.toggleOrientation();
    // The turn leads from 180 to 90 and then to 0, so the upside-down portrait is not restored.
    // The binding is exchanged each time, 1 to 2 and back to 1.
    EXPECT_EQ(valueOf(kOrientationId), 90);
    EXPECT_EQ(valueOf(kDuplexId), 2);
    preview.toggleOrientation();
    EXPECT_EQ(valueOf(kOrientationId), 0);
    EXPECT_EQ(valueOf(kDuplexId), 1);

    // The size text's visibility is kept in the UI state, not among the settings of the document.
    EXPECT_EQ(guardian->uiStateAccessor().getIntOr(kPreviewSizeTextId, -1), 1);
    preview.setSizeTextShown(0);
    EXPECT_EQ(guardian->uiStateAccessor().getIntOr(kPreviewSizeTextId, -1), 0);
    put(kSizeUnitId, 2);
    const std::string before = preview.sizeText();
    preview.toggleSizeUnits();
    EXPECT_NE(preview.sizeText(), before) << "the other unit";
    // Changing the unit must leave the paper as the second turn left it.
    EXPECT_EQ(valueOf(kOrientationId), 0);
}

TEST_F(PreviewFeatureTest, AChangeOfOneKeyTheSheetShows) {
    GPreviewFeature preview(*guardian);
    for (const std::int32_t key : {kBindingId, kScaleId, kMirrorImageId, kFitCompanionId}) {
        // Sets a known 0 before the batch opens, so that the 1 written inside it is certain to be
        // a change.
        put(key, 0);
        guardian->beginChanges(0);
        // With nothing altered since the batch began there must be no report; otherwise the 1
        // expected below would prove nothing.
        EXPECT_EQ(preview.previewChanged(), 0);
        // Goes through the accessor, unlike put(), which alters the stored attribute directly
        // behind the guardian.
        guardian->settingsAccessor().setInt(key, 1);
        EXPECT_EQ(preview.previewChanged(), 1) << key;
        // Closes the batch, so the next key is compared from a fresh start.
        guardian->endChanges();
    }
    guardian->beginChanges(0);
    // The watermark is changed through its own object rather than by a settings key of this test,
    // and still has to count as a change of the picture.
    preview.watermark().setEditState(3);
    preview.watermark().setAngle(33);
    EXPECT_EQ(preview.previewChanged(), 1) << "the watermark's angle";
    guardian->endChanges();
}

} // namespace
