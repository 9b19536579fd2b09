// Runs the translator of every factory feature name over values of the configuration library
// from outside (an administrator's configuration): each imports and then exports on a sample
// settings tree. Input: byte 0 picks which composites the tree holds (bit per composite 362,
// 364, 365, 366, bit 4 a text setting in place of 308, bit 5 an accessory text 316, bit 6 the
// stapling positions 1200); then, with bit 5, the accessory text (u16 byte count, then the
// bytes); then length-prefixed UTF-16 texts
// (u16 unit count, then the units, little-endian), taken in turn as the value of each path
// below and then as each path's "lock" attribute; then a second choice byte (the settings of
// the driver-aware translators, bit 4: no driver). The translators run with a driver of the
// sample model, whose printer configuration they read and change, the bundle translator
// first. Then a converter run over the same tree: the feature lists of "physical" and
// "printing" (two more texts, names separated by ";"), a third choice byte (bits 0-1 the
// printer kind, bit 2 quick-set mode, bit 3 a list that never ends, bit 4 the printer name
// from the next text in place of "Office"), the clock fixed. Afterwards every member of the
// tree and of the changed lists must be an attribute.
#include "config/GDMCInstallableOptionTranslators.h"
#include "config/GDMCLibrary.h"
#include "config/GDMCTranslator.h"
#include "config/GDMCTranslatorFactory.h"
#include "config/GWin16DMC.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/maker/DmcLibraryStandIn.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/PrinterData.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/TestServicesFactory.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace {

// The paths the translators read; each later translator group adds its own.
constexpr const char16_t* kPaths[] = {
    u"physical/DuplexUnit",
    u"physical/BinderUnit",
    u"physical/PrinterHardDisk",
    u"physical/ScannerChoice",
    u"physical/CollationUnit",
    u"physical/DeviceIsQuorix",
    u"physical/DriverWorkSpaceSetting",
    u"physical/JobRetentionAvailable",
    u"physical/JobRetention",
    u"physical/EnvFeeder",
    u"physical/MonoChromeChoice",
    u"printing/EdgeToEdge",
    u"printing/EconoMode",
    u"printing/Resolution",
    u"printing/RasterizationChoice",
    u"printing/MetChoice",
    u"printing/RetChoice",
    u"printing/PatternScalingChoice",
    u"printing/TextAsBlack",
    u"printing/JobRetentionModeChoice",
    u"printing/Copies",
    u"printing/Orientation",
    u"printing/StaplerChoice",
    u"printing/StaplerChoice/Stapling",
    u"printing/OutputBin",
    u"printing/BinderChoice",
    u"printing/NUpChoice",
    u"printing/NUpChoice/NUpPageOrderChoice",
    u"printing/NUpChoice/NUpBordersChoice",
    u"printing/BookletPrintingChoice",
    u"printing/Duplex",
    u"printing/Duplex/DuplexEdge",
    u"printing/Duplex/QXAutoDuplexScaling",
    u"physical/ManualDuplex",
    u"printing/QXEmulateZQMargins",
    u"printing/QXSymmetricalMargins",
    u"printing/Stapling",
    u"printing/Punching",
    u"printing/Folding",
    u"printing/QXImageShift",
    u"printing/TransparencyInterleave",
    u"printing/IgnoreCollationChoice",
    u"printing/PageOrder",
    u"printing/StraightPaperPath",
    u"printing/DryTime",
    u"printing/BookletTargetSize",
    u"printing/PaperSize",
    u"printing/FitToOtherSizeChoice",
    u"printing/FitToOtherSizeChoice/TargetSizeChoice",
    u"printing/ScalePageChoice",
    u"printing/ScaleChoice",
    u"printing/UseDiffFirstPageChoice",
    u"printing/UseDiffFirstPageChoice/BackCoverChoice",
    u"printing/UseDiffFirstPageChoice/MediaTypeRest",
    u"printing/UseDiffFirstPageChoice/InputBinRest",
    u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting",
    u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice",
    u"printing/PrintQuality",
    u"printing/TTAsBitmapSetting",
    u"printing/InputBin",
    u"printing/MediaType",
    u"printing/QXTintwise",
    u"printing/QXTintwise/QXTintwise_Text_Halftone",
    u"printing/QXTintwise/QXTintwise_Text_NeutralGrays",
    u"printing/QXTintwise/QXTintwise_Graphics_Halftone",
    u"printing/QXTintwise/QXTintwise_Graphics_NeutralGrays",
    u"printing/QXTintwise/QXTintwise_Photo_Halftone",
    u"printing/QXTintwise/QXTintwise_Photo_NeutralGrays",
    u"printing/QXTintwise/QXTintwise_ColorOptions_RGBColor",
    u"printing/QXTintwise/QXTintwise_Text_SRGBColor",
    u"printing/QXTintwise/QXTintwise_Graphics_SRGBColor",
    u"printing/QXTintwise/QXTintwise_Photo_SRGBColor",
    u"printing/QXTintwise/QXTintwise_ColorOptions_EdgeControl",
    u"printing/RGBColor",
    u"printing/PrintColorAsGray",
    u"printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions",
    u"physical/Bundles",
    u"physical/OptionalPaperSources",
    u"physical/AccessoryOutputBins",
    u"physical/Memory",
    u"physical/Tray1",
    u"physical/ScaleFromLargePaper",
    u"physical/QXPostInsertionKit",
    u"physical/QXPunchUnitType",
};

std::u16string text(fuzz::FuzzInput& in) {
    std::u16string out(in.word() % 1024, u' ');
    for (char16_t& unit : out) {
        unit = in.word();
    }
    return out;
}

GAttributeComposite* composite(std::int32_t id, std::initializer_list<std::int32_t> members) {
    auto* node = new GAttributeComposite(id);
    for (std::int32_t member : members) {
        node->insert(new GValueAttribute(1, member));
    }
    return node;
}

std::unique_ptr<GAttributeComposite> sampleTree(std::uint8_t choice, fuzz::FuzzInput& in) {
    auto tree = std::make_unique<GAttributeComposite>(0);
    if (choice & 1) {
        GAttributeComposite* job = composite(
            362, {251, 250, 255, 277, 442, 252, 265, 287,  289,  982,  278,  248, 612,  266, 268,
                  267, 279, 253, 710, 983, 713, 711, 1201, 1209, 1202, 1204, 905, 1133, 280});
        job->insert(composite(249, {325, 323, 324}));
        if (choice & 64) {
            job->insert(new GValueAttribute(1, 1200));
        }
        tree->insert(job);
    }
    if (choice & 2) {
        tree->insert(composite(364, {291, 585, 451}));
    }
    if (choice & 4) {
        GAttributeComposite* installed =
            composite(365, {613, 239, 918, 310, 202, 441, 520, 275, 518, 311, 245, 1004});
        if (choice & 32) {
            std::string accessory(in.word() % 64, ' ');
            for (char& byte : accessory) {
                byte = char(in.byte());
            }
            installed->insert(new GStringAttribute(std::move(accessory), 316));
        }
        if (choice & 16) {
            installed->insert(new GStringAttribute("Installed", 308));
        } else {
            installed->insert(new GValueAttribute(0, 308));
        }
        tree->insert(installed);
    }
    if (choice & 8) {
        GAttributeComposite* internal = composite(366, {});
        internal->insert(new GAttributeComposite(1102));
        tree->insert(internal);
    }
    return tree;
}

// The settings the driver-aware translators read, by the second choice byte: bit 0 a
// print-quality choice 901, bit 1 a first-generation colour attribute (else the second), bit 2
// a different first page, bit 3 the accessory units as texts (else as flags).
void addDriverSettings(GAttributeComposite& tree, std::uint8_t choice) {
    auto* job = findSettingAs<GAttributeComposite>(&tree, 362);
    auto* features = findSettingAs<GAttributeComposite>(&tree, 364);
    auto* installed = findSettingAs<GAttributeComposite>(&tree, 365);
    if (job != nullptr) {
        for (const std::int32_t id : {260, 270, 272, 271, 269, 920, 921, 245, 405, 703, 911}) {
            job->insert(new GValueAttribute(1, id));
        }
        if (choice & 1) {
            job->insert(new GValueAttribute(0, 901));
        }
        job->insert(new GStringAttribute("Plain", 973));
    }
    if (features != nullptr) {
        for (const std::int32_t id : {263, 293, 582, 583, 584, 900, 910, 304, 296, 1212, 1214}) {
            features->insert(new GValueAttribute(6, id));
        }
        features->insert(new GValueAttribute(choice & 4 ? 1 : 0, 264));
        features->insert(new GStringAttribute("Plain", 262));
        if (choice & 2) {
            features->insert(new GTintwiseEnhancedAttribute(295));
        } else {
            features->insert(new GTintwiseEnhancedAttributeVer2(295));
        }
    }
    if (installed != nullptr) {
        for (const std::int32_t id : {925, 307, 974, 274, 915, 927, 981}) {
            installed->insert(new GValueAttribute(1, id));
        }
        installed->insert(new GStringAttribute("", 315));
        for (const std::int32_t id : {1203, 1205}) {
            if (choice & 8) {
                installed->insert(new GStringAttribute("Unit", id));
            } else {
                installed->insert(new GValueAttribute(1, id));
            }
        }
    }
    tree.insert(new GStringAttribute("Plain", 261));
}

// Every member below the node is an attribute.
void checkWellFormed(const GAttributeComposite& node) {
    for (std::uint16_t i = 0; i < node.entries(); ++i) {
        const auto* member = dynamic_cast<const GAttribute*>(node.members().at(i));
        if (member == nullptr) {
            std::abort();
        }
        if (const auto* child = dynamic_cast<const GAttributeComposite*>(member)) {
            checkWellFormed(*child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows()});
    // The library is found beside the driver module.
    platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\PRINTDRV.DRV");
    auto* services = new TestServicesFactory(); // the current factory; the holder owns it
    services->setFixedClock(2005, 7, 4, 10, 30, 0, 1);
    platform::installPrinter("Office", sample::kModelName, "LPT1:");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    maker::resetDmcStandIns();
    maker::registerDmcLibrary("C:\\WINDOWS\\SYSTEM");
    maker::DmcLibraryTable& table = maker::dmcLibrary();
    auto tree = sampleTree(in.byte(), in);
    for (const char16_t* path : kPaths) {
        table.values[path] = text(in);
    }
    for (const char16_t* path : kPaths) {
        table.attributes[{path, u"lock"}] = text(in);
    }
    const std::uint8_t choice = in.byte();
    addDriverSettings(*tree, choice);
    static GDMCLibrary library; // one registration of the companion for the whole run
    // The printer configuration of the sample model, which the translators read and change.
    SampleModelDriver driver(0);
    GDriver* given = choice & 16 ? nullptr : &driver;
    GAttributeComposite changed(1101);
    GDMCBundleTranslator bundle(&library, given);
    bundle.importValue(tree.get(), &changed);
    bundle.exportValue(tree.get());
    for (std::size_t i = 0; const char16_t* name = translatorFeatureName(i); ++i) {
        std::unique_ptr<GDMCTranslator> translator(
            createTranslator({&library, given, tree.get()}, name));
        if (translator) {
            translator->importValue(tree.get(), &changed);
            translator->exportValue(tree.get());
        }
    }
    table.groups[u"physical"] = {text(in)};
    table.groups[u"printing"] = {text(in)};
    const std::uint8_t run = in.byte();
    if (run & 8) {
        table.endlessToken = u"OutputBin";
    }
    setAttributeValue(findSetting(findSetting(driver.printerConfiguration(), 228), 313),
                      run & 4 ? 2 : 0);
    std::string printer = "Office";
    if (run & 16) {
        printer.clear();
        for (char16_t unit : text(in)) {
            printer.push_back(char(unit & 0xFF));
        }
    }
    {
        GWin16DMC converter(tree.get(), given);
        converter.synchronize(printer, run & 3);
        checkWellFormed(converter.changedList());
    }
    checkWellFormed(*tree);
    checkWellFormed(changed);
    return 0;
}
