// The paper size, fitting to another size, scaling, and a different first page with its back
// cover, between the library's group "printing" and the job settings (362) or the
// print-feature settings (364). Fit to size, the first page and the back cover run the
// translators of the settings they bring along (the target size, the media types and trays).
#pragma once

#include "config/GDMCNumericTranslator.h"
#include "config/GDMCRowTranslator.h"

class GDriver;

// Mode 1 carries the target size of fit to size (272), any other mode the paper size (260).
// A new paper size is recorded with a flag 1111 = 0, and the target size follows it while fit
// to size is off (270 = 0). The driver it is made with is not needed.
class GDMCTargetSizeChoiceTranslator : public GDMCRowTranslator {
public:
    GDMCTargetSizeChoiceTranslator(GDMCLibrary* library, GDriver* driver, std::int16_t mode);

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;
};

class GDMCFitToOtherSizeChoiceTranslator : public GDMCRowTranslator {
public:
    GDMCFitToOtherSizeChoiceTranslator(GDMCLibrary* library, GDriver* driver);
    std::int16_t exportValue(MPersistent* root) override;

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;

private:
    GDriver* driver_;
};

class GDMCScalePageChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCScalePageChoiceTranslator(GDMCLibrary* library);
};

class GDMCScaleChoiceTranslator : public GDMCNumericTranslator {
public:
    explicit GDMCScaleChoiceTranslator(GDMCLibrary* library);
};

// A different first page brings the other pages' media type and tray and the back cover.
class GDMCUseDiffFirstPageChoiceTranslator : public GDMCRowTranslator {
public:
    GDMCUseDiffFirstPageChoiceTranslator(GDMCLibrary* library, GDriver* driver);
    std::int16_t exportValue(MPersistent* root) override;

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;

private:
    GDriver* driver_;
};

// A back cover from another source brings the back cover's media type and tray.
class GDMCBackCoverChoiceTranslator : public GDMCRowTranslator {
public:
    GDMCBackCoverChoiceTranslator(GDMCLibrary* library, GDriver* driver);
    std::int16_t exportValue(MPersistent* root) override;

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;

private:
    GDriver* driver_;
};
