#include "config/GDMCTranslatorFactory.h"

#include "config/GDMCDuplexTranslators.h"
#include "config/GDMCFinishingTranslators.h"
#include "config/GDMCInstalledOptionTranslators.h"
#include "config/GDMCJobFlowTranslators.h"
#include "config/GDMCJobOptionTranslators.h"
#include "config/GDMCLibrary.h"
#include "config/GDMCOutputTranslators.h"
#include "config/GDMCPageLayoutTranslators.h"
#include "config/GDMCPrintRenderingTranslators.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"

#include <iterator>

namespace {

using Maker = GDMCTranslator* (*)(const DMCTranslatorContext&, const char16_t*);

template <class Translator>
GDMCTranslator* make(const DMCTranslatorContext& context, const char16_t*) {
    return new Translator(context.library);
}

// Job settings with setting 1200 take the newer stapling positions; without job settings no
// stapling translator is made.
GDMCTranslator* makeStapling(const DMCTranslatorContext& context, const char16_t*) {
    const auto* job = findSettingAs<GAttributeComposite>(context.settings, kDMCJobSettings);
    if (job == nullptr) {
        return nullptr;
    }
    if (findSettingAs<GValueAttribute>(job, 1200) != nullptr) {
        return new GDMCNewStaplerChoiceTranslator(context.library);
    }
    return new GDMCStapleOptionChoiceTranslator(context.library);
}

struct FactoryRow {
    const char16_t* name;
    Maker maker; // null: the class is not built yet
};

constexpr FactoryRow kRows[] = {
    {u"QXTintwise", nullptr},
    {u"RGBColor", nullptr},
    {u"ScaleFromLargePaper", nullptr},
    {u"OptionalPaperSources", nullptr},
    {u"MediaType", nullptr},
    {u"PrintColorAsGray", nullptr},
    {u"InputBin", nullptr},
    {u"PrintQuality", nullptr},
    {u"PaperSize", nullptr},
    {u"DuplexUnit", make<GDMCDuplexerTranslator>},
    {u"Duplex", make<GDMCDuplexTranslator>},
    {u"Memory", nullptr},
    {u"PrinterHardDisk", make<GDMCHDiskTranslator>},
    {u"DeviceIsQuorix", make<GDMCDeviceIsQuorixTranslator>},
    {u"DriverWorkSpaceSetting", make<GDMCDriverWorkSpaceTranslator>},
    {u"JobRetentionAvailable", make<GDMCJobRetentionAvailableTranslator>},
    {u"JobRetention", make<GDMCJobRetentionEnabledTranslator>},
    {u"EnvFeeder", make<GDMCEnvFeederChoiceTranslator>},
    {u"AccessoryOutputBins", nullptr},
    {u"EconoMode", make<GDMCEconomodeChoiceTranslator>},
    {u"Orientation", make<GDMCOrientationChoiceTranslator>},
    {u"StaplerChoice", make<GDMCStaplerChoiceTranslator>},
    {u"Stapling", makeStapling},
    {u"OutputBin", make<GDMCDestinationTrayChoiceTranslator>},
    {u"Copies", make<GDMCCopiesChoiceTranslator>},
    {u"TextAsBlack", make<GDMCPrintTextAsBlackTranslator>},
    {u"NUpChoice", make<GDMCNUpChoiceTranslator>},
    {u"FitToOtherSizeChoice", nullptr},
    {u"ScalePageChoice", nullptr},
    {u"ScaleChoice", nullptr},
    {u"BookletPrintingChoice", make<GDMCBookletPrintingChoiceTranslator>},
    {u"TTAsBitmapSetting", nullptr},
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
    {u"UseDiffFirstPageChoice", nullptr},
    {u"BinderChoice", make<GDMCBindChoiceTranslator>},
    {u"IgnoreCollationChoice", make<GDMCIgnoreCollationChoiceTranslator>},
    {u"PageOrder", make<GDMCOrderedPrintingTranslator>},
    {u"Tray1", nullptr},
    {u"ManualDuplex", make<GDMCManualDuplexTranslator>},
    {u"StraightPaperPath", make<GDMCStPaperPathTranslator>},
    {u"DryTime", make<GDMCDryTimeTranslator>},
    {u"QXEmulateZQMargins", make<GDMCEmulateZQMarginsTranslator>},
    {u"QXSymmetricalMargins", make<GDMCSymmetricalMarginsTranslator>},
    {u"QXAutoDuplexScaling", make<GDMCPreserveLytTranslator>},
    {u"Punching", make<GDMCPunchChoiceTranslator>},
    {u"QXPostInsertionKit", nullptr},
    {u"Folding", make<GDMCFoldChoiceTranslator>},
    {u"QXImageShift", make<GDMCImageShiftChoiceTranslator>},
    {u"TransparencyInterleave", make<GDMCTransparencyInterleaveTranslator>},
    {u"QXPunchUnitType", nullptr},
};
static_assert(std::size(kRows) == 61);

} // namespace

GDMCTranslator* createTranslator(const DMCTranslatorContext& context, const char16_t* featureName) {
    for (const FactoryRow& row : kRows) {
        if (wideEquals(row.name, featureName)) {
            return row.maker != nullptr ? row.maker(context, featureName) : nullptr;
        }
    }
    return nullptr;
}

const char16_t* translatorFeatureName(std::size_t index) {
    return index < std::size(kRows) ? kRows[index].name : nullptr;
}
