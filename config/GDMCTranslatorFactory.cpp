#include "config/GDMCTranslatorFactory.h"

#include "config/GDMCInstalledOptionTranslators.h"
#include "config/GDMCJobOptionTranslators.h"
#include "config/GDMCLibrary.h"
#include "config/GDMCPrintRenderingTranslators.h"

#include <iterator>

namespace {

using Maker = GDMCTranslator* (*)(const DMCTranslatorContext&, const char16_t*);

template <class Translator>
GDMCTranslator* make(const DMCTranslatorContext& context, const char16_t*) {
    return new Translator(context.library);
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
    {u"Duplex", nullptr},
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
    {u"StaplerChoice", nullptr},
    {u"Stapling", nullptr}, // chosen by setting 1200 of the job settings
    {u"OutputBin", nullptr},
    {u"Copies", make<GDMCCopiesChoiceTranslator>},
    {u"TextAsBlack", make<GDMCPrintTextAsBlackTranslator>},
    {u"NUpChoice", nullptr},
    {u"FitToOtherSizeChoice", nullptr},
    {u"ScalePageChoice", nullptr},
    {u"ScaleChoice", nullptr},
    {u"BookletPrintingChoice", nullptr},
    {u"TTAsBitmapSetting", nullptr},
    {u"BookletTargetSize", nullptr},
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
    {u"BinderChoice", nullptr},
    {u"IgnoreCollationChoice", nullptr},
    {u"PageOrder", nullptr},
    {u"Tray1", nullptr},
    {u"ManualDuplex", nullptr},
    {u"StraightPaperPath", nullptr},
    {u"DryTime", nullptr},
    {u"QXEmulateZQMargins", nullptr},
    {u"QXSymmetricalMargins", nullptr},
    {u"QXAutoDuplexScaling", nullptr},
    {u"Punching", nullptr},
    {u"QXPostInsertionKit", nullptr},
    {u"Folding", nullptr},
    {u"QXImageShift", nullptr},
    {u"TransparencyInterleave", nullptr},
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
