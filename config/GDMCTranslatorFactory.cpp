/*
 * Creates the translator for a feature name. createTranslator searches one table that pairs each
 * name with a maker function, and the maker picks the class and the constructor arguments from the
 * context. Most features share the two templates; the rest have makers of their own because they
 * need a fixed argument, the feature name or a look at the settings. The same table answers
 * translatorFeatureName, so the order of its rows is also the numbering of the features.
 */
#include "config/GDMCTranslatorFactory.h"

#include "config/GDMCColorTranslators.h"
#include "config/GDMCDuplexTranslators.h"
#include "config/GDMCFinishingTranslators.h"
#include "config/GDMCInstallableOptionTranslators.h"
#include "config/GDMCInstalledOptionTranslators.h"
#include "config/GDMCJobFlowTranslators.h"
#include "config/GDMCJobOptionTranslators.h"
#include "config/GDMCLibrary.h"
#include "config/GDMCOutputTranslators.h"
#include "config/GDMCPageLayoutTranslators.h"
#include "config/GDMCPaperSizeTranslators.h"
#include "config/GDMCPaperSourceTranslators.h"
#include "config/GDMCPrintQualityTranslators.h"
#include "config/GDMCPrintRenderingTranslators.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <iterator>

namespace {

using Maker = GDMCTranslator* (*)(const DMCTranslatorContext&, const char16_t*);

// Each instantiation is a plain function with the signature of Maker, so its address can stand in
// the table. The name parameter is there to fit that signature and is ignored.
template <class Translator>
GDMCTranslator* make(const DMCTranslatorContext& context, const char16_t*) {
    return new Translator(context.library);
}

// Serves the classes whose constructor also takes the driver; the pointer is passed on exactly as
// the context holds it.
template <class Translator>
GDMCTranslator* makeWithDriver(const DMCTranslatorContext& context, const char16_t*) {
    return new Translator(context.library, context.driver);
}

// The source kind is fixed to job here, since the shared templates have no way to pass an extra
// constructor argument.
GDMCTranslator* makeMediaType(const DMCTranslatorContext& context, const char16_t*) {
    return new GDMCMediaTypeSettingTranslator(context.library, DMCSourceKind::job);
}

GDMCTranslator* makeInputBin(const DMCTranslatorContext& context, const char16_t*) {
    return new GDMCSrcTrayChoiceTranslator(context.library, context.driver, DMCSourceKind::job);
}

GDMCTranslator* makePaperSize(const DMCTranslatorContext& context, const char16_t*) {
    return new GDMCTargetSizeChoiceTranslator(context.library, context.driver, 0);
}

// Two rows share this maker, "QXPostInsertionKit" and "QXPunchUnitType". The name is handed to the
// constructor because nothing else distinguishes the two translators.
GDMCTranslator* makeAccessoryUnit(const DMCTranslatorContext& context, const char16_t* name) {
    return new GDMCAccessoryUnitsTranslator(context.library, name, context.driver);
}

// Job settings with setting 1200 take the newer stapling positions; without job settings no
// stapling translator is made.
GDMCTranslator* makeStapling(const DMCTranslatorContext& context, const char16_t*) {
    // This maker reads the settings tree while creating the translator, so context.settings must
    // already hold the job settings, and setting 1200 where it applies, when the factory is
    // called.
    const auto* job = findSettingAs<GAttributeComposite>(context.settings, kJobOptionsId);
    if (job == nullptr) {
        return nullptr;
    }
    // Presence alone decides; the value of the setting is not read. The lookup asks for a value
    // attribute, so the choice depends on the setting's class as well as its id.
    if (findSettingAs<GValueAttribute>(job, kStaplingChoiceId) != nullptr) {
        return new GDMCNewStaplerChoiceTranslator(context.library);
    }
    return new GDMCStapleOptionChoiceTranslator(context.library);
}

struct FactoryRow {
    const char16_t* name;
    Maker maker;
};

// A row's position is the index that translatorFeatureName takes, so inserting or moving a row
// renumbers the features after it. The search stops at the first equal name, which means a second
// row with the same name would never be reached. "StaplerChoice" and "Stapling" are separate
// features with different translators.
constexpr FactoryRow kRows[] = {
    {u"QXTintwise", makeWithDriver<GDMCTintwiseTranslator>},
    {u"RGBColor", make<GDMCRGBColorTranslator>},
    {u"ScaleFromLargePaper", make<GDMCScaleFromLargerPaperTranslator>},
    {u"OptionalPaperSources", makeWithDriver<GDMCOPSTranslator>},
    {u"MediaType", makeMediaType},
    {u"PrintColorAsGray", make<GDMCOutputColorSpaceTranslator>},
    {u"InputBin", makeInputBin},
    {u"PrintQuality", makeWithDriver<GDMCPrintQualityChoiceTranslator>},
    {u"PaperSize", makePaperSize},
    {u"DuplexUnit", make<GDMCDuplexerTranslator>},
    {u"Duplex", make<GDMCDuplexTranslator>},
    {u"Memory", make<GDMCMemoryTranslator>},
    {u"PrinterHardDisk", make<GDMCHDiskTranslator>},
    {u"DeviceIsQuorix", make<GDMCDeviceIsQuorixTranslator>},
    {u"DriverWorkSpaceSetting", make<GDMCDriverWorkSpaceTranslator>},
    {u"JobRetentionAvailable", make<GDMCJobRetentionAvailableTranslator>},
    {u"JobRetention", make<GDMCJobRetentionEnabledTranslator>},
    {u"EnvFeeder", make<GDMCEnvFeederChoiceTranslator>},
    {u"AccessoryOutputBins", makeWithDriver<GDMCAccOutBinsTranslator>},
    {u"EconoMode", make<GDMCEconomodeChoiceTranslator>},
    {u"Orientation", make<GDMCOrientationChoiceTranslator>},
    {u"StaplerChoice", make<GDMCStaplerChoiceTranslator>},
    {u"Stapling", makeStapling},
    {u"OutputBin", make<GDMCDestinationTrayChoiceTranslator>},
    {u"Copies", make<GDMCCopiesChoiceTranslator>},
    {u"TextAsBlack", make<GDMCPrintTextAsBlackTranslator>},
    {u"NUpChoice", make<GDMCNUpChoiceTranslator>},
    {u"FitToOtherSizeChoice", makeWithDriver<GDMCFitToOtherSizeChoiceTranslator>},
    {u"ScalePageChoice", make<GDMCScalePageChoiceTranslator>},
    {u"ScaleChoice", make<GDMCScaleChoiceTranslator>},
    {u"BookletPrintingChoice", make<GDMCBookletPrintingChoiceTranslator>},
    {u"TTAsBitmapSetting", make<GDMCTTAsBitmapsSettingTranslator>},
    {u"BookletTargetSize", make<GDMCBookletTargetSizeTranslator>},
    {u"BinderUnit", make<GDMCBinderTranslator>},
    {u"ScannerChoice", make<GDMCScannerChoiceTranslator>},
    {u"CollationUnit", make<GDMCCollationUnitSettingTranslator>},
    {u"MonoChromeChoice", make<GDMCMonoChromeChoiceTranslator>},
    {u"Resolution", make<GDMCResolutionChoiceTranslator>},
    {u"EdgeToEdge", make<GDMCEdgeToEdgeChoiceTranslator>},
    {u"JobRetentionModeChoice", make<GDMCJobRetentionModeChoiceTranslator>},
    {u"RasterizationChoice", make<GDMCRasterizationChoiceTranslator>},
    {u"MetChoice", make<GDMCMetChoiceTranslator>},
    {u"RetChoice", make<GDMCRetChoiceTranslator>},
    {u"PatternScalingChoice", make<GDMCPatternScalingChoiceTranslator>},
    {u"UseDiffFirstPageChoice", makeWithDriver<GDMCUseDiffFirstPageChoiceTranslator>},
    {u"BinderChoice", make<GDMCBindChoiceTranslator>},
    {u"IgnoreCollationChoice", make<GDMCIgnoreCollationChoiceTranslator>},
    {u"PageOrder", make<GDMCOrderedPrintingTranslator>},
    {u"Tray1", make<GDMCTray1InstalledTranslator>},
    {u"ManualDuplex", make<GDMCManualDuplexTranslator>},
    {u"StraightPaperPath", make<GDMCStPaperPathTranslator>},
    {u"DryTime", make<GDMCDryTimeTranslator>},
    {u"QXEmulateZQMargins", make<GDMCEmulateZQMarginsTranslator>},
    {u"QXSymmetricalMargins", make<GDMCSymmetricalMarginsTranslator>},
    {u"QXAutoDuplexScaling", make<GDMCPreserveLytTranslator>},
    {u"Punching", make<GDMCPunchChoiceTranslator>},
    {u"QXPostInsertionKit", makeAccessoryUnit},
    {u"Folding", make<GDMCFoldChoiceTranslator>},
    {u"QXImageShift", make<GDMCImageShiftChoiceTranslator>},
    {u"TransparencyInterleave", make<GDMCTransparencyInterleaveTranslator>},
    {u"QXPunchUnitType", makeAccessoryUnit},
};
// Adding or removing a row stops the build until this count is adjusted as well.
static_assert(std::size(kRows) == 61);

} // namespace

// The translator is allocated with new and handed over as a raw pointer, so the caller has to
// delete it; the virtual destructor of the base allows that through this type. Null has two
// causes: no row has the name, or the maker declined, as makeStapling does without job settings.
// Callers therefore have to check the result even for a name that came from translatorFeatureName.
GDMCTranslator* createTranslator(const DMCTranslatorContext& context, const char16_t* featureName) {
    for (const FactoryRow& row : kRows) {
        if (wideEquals(row.name, featureName)) {
            return row.maker(context, featureName);
        }
    }
    return nullptr;
}

// Lets a caller walk through the features by counting up until null: 0 gives "QXTintwise", 60
// gives "QXPunchUnitType" and 61 gives null. The returned text is a literal, so it stays valid and
// must not be freed.
const char16_t* translatorFeatureName(std::size_t index) {
    return index < std::size(kRows) ? kRows[index].name : nullptr;
}
