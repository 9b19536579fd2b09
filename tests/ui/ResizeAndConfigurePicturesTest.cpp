// What a person sees of the resizing options of "Efekty", the configuration options of
// "Konfiguruj" and "Więcej opcji konfiguracji", and the first-page controls of "Papier" in both
// arrangements, drawn as pictures.
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GCustomFeature.h"
#include "ui/GDiffFirstPgFeature.h"
#include "ui/GDiffFirstPgWrapper.h"
#include "ui/GEnablePaperTypeFeature.h"
#include "ui/GFeature.h"
#include "ui/GFirstPageOnlyFeature.h"
#include "ui/GFirstPageOnlyWrapper.h"
#include "ui/GFitToLetterFeature.h"
#include "ui/GFitToLetterWrapper.h"
#include "ui/GLargePapersizeFeature.h"
#include "ui/GModalRunner.h"
#include "ui/GMoreOptionsWrapper.h"
#include "ui/GScaleFeature.h"
#include "ui/GScaleWrapper.h"
#include "ui/GVerifiedCheckWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Draws option pages to PNG files for a person to look at, and checks a few control texts and
// check marks on the way. Each test writes the settings first, opens a page by its dialog id, and
// builds the wrappers for its controls. attachAll then binds them to the page and refreshes them,
// and draw saves the result under the picture folder. attachAll only borrows its pointers, so the
// wrappers live on the test's stack. A drawing test fails only when rendering fails; the picture's
// content is not compared with anything.
class ResizeAndConfigurePictures : public OptionPageTest {
protected:
    void attachAll(const std::vector<GWrapper*>& wrappers) {
        for (GWrapper* wrapper : wrappers) {
            wrapper->setDialog(page_);
            wrapper->refresh(1);
        }
    }
    void draw(const std::string& name) {
        EXPECT_TRUE(renderWindowToPng(page_, (uiPictureFolder() / name).string())) << name;
    }
};

TEST_F(ResizeAndConfigurePictures, TheResizingOptionsOfEffects) {
    sheet.driver().paperNames = {{23, "A4"}, {1, "Letter"}};
    // Fitting is switched on with its companion setting at 0 and the scale at the neutral 100, so
    // the picture shows the fit controls in use; control 6033 is enabled only as part of that
    // state and is checked below.
    setSetting(kFitToSizeId, 1);
    setSetting(kFitCompanionId, 0);
    setSetting(kScaleId, 100);
    openPage(6000);
    GScaleWrapper scale(new GScaleFeature(sheet.guardian()), GScaleWrapper::kControls);
    GFitToLetterWrapper fit(new GFitToLetterFeature(sheet.guardian()),
                            new GCustomFeature(sheet.guardian()), GFitToLetterWrapper::kControls);
    GFirstPageOnlyWrapper firstPage(new GFirstPageOnlyFeature(sheet.guardian()),
                                    GFirstPageOnlyWrapper::kControls);
    attachAll({&scale, &fit, &firstPage});
    EXPECT_EQ(windowText(GetDlgItem(page_, 6024)), "&Drukuj dokument na: ");
    // The literal is split because a hex escape takes in every hex digit that follows. Written in
    // one piece, the c after \x9C would become part of the escape. The bytes are Windows-1250,
    // where 9C and E6 are the Polish letters of the word.
    EXPECT_EQ(windowText(GetDlgItem(page_, 6034)), "&Wyskaluj, aby zmie\x9C"
                                                   "ci\xE6");
    EXPECT_EQ(windowText(GetDlgItem(page_, 6022)), "% &normalnego rozmiaru");
    EXPECT_EQ(windowText(GetDlgItem(page_, 6012)), "&Tylko na pierwszej stronie");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page_, 6033)));
    draw("effects-resizing.png");
}

// Answers Cancel.
class CancelledDialog : public GModalRunner {
public:
    // Returns at once without opening a window, so a test using it cannot hang waiting for a
    // person.
    std::int16_t doModal(HWND, std::int16_t) override { return IDCANCEL; }
};

TEST_F(ResizeAndConfigurePictures, TheConfigurationOptionsAndTheirDialog) {
    setSetting(kScaleFromLargePaperId, 1);
    openPage(7000);
    GLargePapersizeWrapper largePaper(new GLargePapersizeFeature(sheet.guardian()),
                                      GLargePapersizeWrapper::kControls);
    // The wrapper needs a runner for the dialog behind its button. This test sends no click, so
    // the runner only has to be there; the dialog itself is opened below as a page of its own.
    GMoreOptionsWrapper more(new CancelledDialog, new GFeature(sheet.guardian()),
                             GMoreOptionsWrapper::kControls);
    attachAll({&largePaper, &more});
    EXPECT_TRUE(isChecked(7025));
    EXPECT_EQ(windowText(GetDlgItem(page_, 7049)), "&Wi\xEA"
                                                   "cej...");
    draw("configure-options.png");

    // The setting must be written before attachAll, whose refresh carries it into check box 7077.
    setSetting(kFormsAsBinsId, 1);
    openPage(7500);
    GEnablePaperTypeWrapper paperTypes(new GEnablePaperTypeFeature(sheet.guardian()),
                                       GEnablePaperTypeWrapper::kControls);
    attachAll({&paperTypes});
    EXPECT_TRUE(isChecked(7077));
    EXPECT_EQ(windowText(page_), "Wi\xEA"
                                 "cej opcji konfiguracji");
    draw("more-configuration-options.png");
}

TEST_F(ResizeAndConfigurePictures, TheFirstPageControlsInBothArrangements) {
    // Only the first element names std::pair; the second takes its type from it. Option 0 must
    // leave box 11586 unchecked and option 1 must check it, each with its own picture name.
    for (const auto& [option, name] :
         {std::pair{0, "paper-first-page-off.png"}, {1, "paper-first-page-on.png"}}) {
        setSetting(kDifferentFirstPageId, static_cast<std::int16_t>(option));
        openPage(2000);
        GDiffFirstPgWrapper wrapper(new GDiffFirstPgFeature(sheet.guardian()),
                                    GDiffFirstPgWrapper::kControls);
        attachAll({&wrapper});
        EXPECT_EQ(isChecked(11586), option == 1);
        draw(name);
        // Each round opens its own page, so the controls the wrapper arranged for one option do
        // not carry over into the picture of the other.
        DestroyWindow(page_);
    }
}

} // namespace
