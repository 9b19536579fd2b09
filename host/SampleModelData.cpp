#include "host/SampleModelData.h"

#include "command/GPeripheralComposite.h"
#include "driver/GDriver.h"
#include "filters/GAAFilter.h"
#include "filters/GBackCoverFilter.h"
#include "filters/GBookletFilter.h"
#include "filters/GCopyPageFilter.h"
#include "filters/GDocWiseFilter.h"
#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFaceUpFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GFrontCoverFilter.h"
#include "filters/GLastPageFilter.h"
#include "filters/GLetterheadFilter.h"
#include "filters/GManualDuplexFilter.h"
#include "filters/GNupFilter.h"
#include "filters/GReducingFilter.h"
#include "filters/GReverseFilter.h"
#include "filters/GScalePageFilter.h"
#include "filters/GSymetricalDuplexFilter.h"
#include "filters/GTintwiseFilter.h"
#include "filters/GWatermarkFilter.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GDisplayStringAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "job/GPJL.h"
#include "media/GBin.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "pcl5/GPcl5e.h"
#include "pclxl/GSaltor.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitReplacementFile.h"
#include "platform/kit/KitVOStream.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/PlatformFiles.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Registry.h"
#include "postscript/GPostScript.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/pipeline/GDitherMatrix.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace sample {

namespace {

struct Paper {
    const char* name;
    std::int16_t sizeId;
    const char* writerName; // the name the PCL XL writer sends
    std::int16_t width;     // at 600 dpi, portrait
    std::int16_t height;
    std::int16_t pclCode;   // the PCL 5e page-size code, also the PostScript writer's
    const char* pclCommand; // and the command that selects it
    // Beyond kMargin on the right and at the bottom, in 1/10000 inch.
    std::int16_t extraFarMargin = 0;
};
constexpr Paper kPapers[] = {
    {"A4", kA4, "A4", 4960, 7016, 26, "#1B&l26A"},
    {"Letter", kLetter, "LETTER", 5100, 6600, 2, "#1B&l2A"},
    {"Offset Letter", kOffsetLetter, "LETTER", 5100, 6600, 2, "#1B&l2A", kMargin},
};
constexpr std::uint16_t kResolutions[] = {600, 300};

// Trays of the input side and the media source each writer sends for each.
struct Tray {
    const char* name;
    std::int16_t id;
    std::int16_t writerSource;  // PCL XL
    std::int16_t pclSource;     // PCL 5e
    std::int16_t mediaPosition; // PostScript (254: the printer chooses, 253: manual feed)
};
constexpr Tray kTrays[] = {
    {"Automatically Select", kAutomaticTray, 1, 7, 254},
    {"Tray 1", 15, 3, 8, 1},
    {"Tray 2", 1, 4, 1, 2},
    {"Manual Feed", 4, 2, 2, 253},
};
// The tray of the optional tray unit.
constexpr std::int16_t kUnitTrayId = 3;

// The system's bin numbers of the trays (the tray map) and their names in the resource module:
// automatic selection and manual feed as the system knows them, the numbered trays as bins of
// this printer (from 257).
struct TrayBin {
    std::int16_t trayId;
    std::int16_t systemBin;
    std::int32_t nameId;
};
constexpr TrayBin kTrayBins[] = {
    {7, 7, 2001}, {15, 257, 2002}, {1, 258, 2003}, {4, 4, 2004}, {kUnitTrayId, 259, 2005},
};

// The PCL 5e media-type numbers of the media-type names.
struct MediaType {
    std::int16_t number;
    const char* name;
};
constexpr MediaType kMediaTypes[] = {
    {0, "Plain"},
    {1, "Bond"},
    {4, "Transparency"},
};

GValueAttribute* key(std::int16_t value) {
    return new GValueAttribute(value, 0);
}

// A matrix of the shared 16 x 16 thresholds.
GDitherMatrix* sharedMatrix(std::uint16_t resolution, std::uint8_t firstSelector = 0,
                            std::uint8_t secondSelector = 0, std::int16_t id = 0) {
    const GDitherMatrix& shared = GDitherMatrix::sharedDefault();
    std::uint8_t cells[16 * 16];
    shared.copyThresholds(cells, shared.width(), shared.height());
    return new GDitherMatrix(shared.width(), shared.height(), cells, resolution, resolution,
                             firstSelector, secondSelector, id, 0);
}

// The printer values of the enhanced colour settings' codes: neutral grays 70/71, 80/81, 90/91
// to toner (0) or process black (1); halftones 41/42, 51/52, 61/62 to 0 and 1; edge control 93
// to 96 (off, light, normal, maximum) to the trapping levels 0, 3, 2, 1; the RGB codes 97 to 99
// and the sRGB codes of each kind (100, 103 and 106 on) to the treatments 0 to 2.
struct ColourCode {
    std::int32_t list;
    std::int16_t code;
    std::int16_t value;
};
constexpr ColourCode kColourCodes[] = {
    {kNeutralGraysListId, 70, 0}, {kNeutralGraysListId, 71, 1}, {kNeutralGraysListId, 80, 0},
    {kNeutralGraysListId, 81, 1}, {kNeutralGraysListId, 90, 0}, {kNeutralGraysListId, 91, 1},
    {kHalftoneListId, 41, 0},     {kHalftoneListId, 42, 1},     {kHalftoneListId, 51, 0},
    {kHalftoneListId, 52, 1},     {kHalftoneListId, 61, 0},     {kHalftoneListId, 62, 1},
    {kEdgeControlListId, 93, 0},  {kEdgeControlListId, 94, 3},  {kEdgeControlListId, 95, 2},
    {kEdgeControlListId, 96, 1},  {kSrgbColourListId, 97, 0},   {kSrgbColourListId, 98, 1},
    {kSrgbColourListId, 99, 2},   {kSrgbColourListId, 100, 0},  {kSrgbColourListId, 101, 1},
    {kSrgbColourListId, 102, 2},  {kSrgbColourListId, 103, 0},  {kSrgbColourListId, 104, 1},
    {kSrgbColourListId, 105, 2},  {kSrgbColourListId, 106, 0},  {kSrgbColourListId, 107, 1},
    {kSrgbColourListId, 108, 2},
};

// The media pool (189): every paper in portrait and landscape at each resolution; the
// imageable area leaves the margin on every side, and the paper's extra one on the right and at
// the bottom.
void addMediaPool(GConfiguration& configuration) {
    auto* pool = new GMediaPool(kMediaPoolId);
    for (const Paper& paper : kPapers) {
        for (const std::uint16_t resolution : kResolutions) {
            const auto scaled = [resolution](std::int32_t dots) {
                return static_cast<std::int16_t>(dots * resolution / 600);
            };
            const auto inDots = [resolution](std::int16_t margin) {
                return static_cast<std::int16_t>(std::int32_t{margin} * resolution / 10000);
            };
            const std::int16_t margin = inDots(kMargin);
            const std::int16_t far = inDots(paper.extraFarMargin);
            const std::int16_t width = scaled(paper.width);
            const std::int16_t height = scaled(paper.height);
            const auto imageable = [margin, far](std::int16_t dots) {
                return static_cast<std::int16_t>(dots - 2 * margin - far);
            };
            pool->insert(new GMedia(paper.name, {width, height},
                                    {imageable(width), imageable(height)}, {margin, margin}, 0,
                                    paper.sizeId, resolution, resolution, kMediaId, 0, nullptr,
                                    nullptr));
            pool->insert(new GMedia(paper.name, {height, width},
                                    {imageable(height), imageable(width)}, {margin, margin}, 90,
                                    paper.sizeId, resolution, resolution, kMediaId, 0, nullptr,
                                    nullptr));
        }
    }
    configuration.insert(pool);
}

// The paper-handling devices (90): the input side with its trays, two optional tray units (not
// installed) and the output side with its bin, each with one variant.
void addPaperHandlingDevices(GConfiguration& configuration) {
    auto* devices = new GAttributeComposite(kPaperHandlingDevicesId);
    auto* input =
        new GPaperHandlingDevice("Input", GPaperHandlingDevice::kInputDevice, 0, 1, 0, 0, 0);
    auto* trays = new GAttributeComposite(0);
    for (const Tray& tray : kTrays) {
        trays->insert(new GTray(tray.name, tray.id, 0));
    }
    input->insertMember(1, GCountedSmrtPtr<MPersistent>(trays));
    devices->insert(input);
    // Two optional tray units, not installed until the configuration library names one: the
    // 500-sheet unit and the 250-sheet tray (without a display string of its own), each holding
    // tray 3.
    for (const char* name : {"Tray3_500", "XXXX1"}) {
        auto* unit =
            new GPaperHandlingDevice(name, GPaperHandlingDevice::kInputDevice, 1, 0, 0, 0, 0);
        auto* unitTrays = new GAttributeComposite(0);
        unitTrays->insert(new GTray("Tray 3", kUnitTrayId, 0));
        unit->insertMember(1, GCountedSmrtPtr<MPersistent>(unitTrays));
        devices->insert(unit);
    }
    auto* output =
        new GPaperHandlingDevice("Output", GPaperHandlingDevice::kOutputDevice, 0, 1, 0, 0, 0);
    auto* bins = new GAttributeComposite(0);
    bins->insert(new GBin("Top Bin", 1, 0));
    output->insertMember(1, GCountedSmrtPtr<MPersistent>(bins));
    devices->insert(output);
    configuration.insert(devices);
}

// The capability composite (0x70) of a vector PCL XL printer. Clipping 0x71: rectangles (0),
// paths (1), regions (2). Curves 0x74: circles, pies, chords, ellipses, wide, styled, interiors
// and rounded rectangles (0-7). Lines 0x76: poly-lines, wide, styled, wide styled, interiors
// (0-4). Polygons 0x78: polygons, rectangles, winding fill, scan lines, wide, styled, wide
// styled, interiors (0-7), and paths (9). Raster and device text 0x7e: raster fonts (3). Text
// 0x7f: rotation by 90 degrees and any angle, independent x and y scaling, doubled, integer and
// continuous scaling, italic, underline, strike-out, character and stroke precision (4-9,
// 11-15); 0x80, text with TrueType sent as bitmaps: rotation by 90 degrees, italic, underline
// and strike-out (4, 11-13). Pen styles 0x85: solid, dashed, dotted, dash-dot and
// dash-dot-dot (0, 1, 3-5). Forms on the printer's disk 0x2EE: none (0).
void addCapabilities(GConfiguration& configuration) {
    auto* capabilities = new MPersistentComposite(0x70);
    capabilities->insert(new GCapabilities(0x71, 16, {0, 1, 2}));
    capabilities->insert(new GCapabilities(0x74, 16, {0, 1, 2, 3, 4, 5, 6, 7}));
    capabilities->insert(new GCapabilities(0x76, 16, {0, 1, 2, 3, 4}));
    capabilities->insert(new GCapabilities(0x78, 16, {0, 1, 2, 3, 4, 5, 6, 7, 9}));
    capabilities->insert(new GCapabilities(0x7e, 16, {3}));
    capabilities->insert(new GCapabilities(0x7f, 32, {4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15}));
    capabilities->insert(new GCapabilities(0x80, 32, {4, 11, 12, 13}));
    capabilities->insert(new GCapabilities(0x85, 16, {0, 1, 3, 4, 5}));
    capabilities->insert(new GCapabilities(0x2EE, 16, {0}));
    configuration.insert(capabilities);
}

// Plain values and strings of the configuration: the resolution value, the cached setting,
// the configuration string, the unprintable margins (0x1F5 horizontal, 0x1F6 vertical) and
// the copy range (0xC7) and the orientations the printer takes (0xCD: portrait 0, landscape
// 90).
void addValues(GConfiguration& configuration) {
    configuration.insert(new GValueAttribute(kResolution, kResolutionValueId));
    configuration.insert(new GValueAttribute(kCachedSetting, kCachedSettingId));
    configuration.insert(new GStringAttribute(kConfigurationString, kConfigurationStringId));
    configuration.insert(new GValueAttribute(kMargin, kHorizontalMarginId));
    configuration.insert(new GValueAttribute(kMargin, kVerticalMarginId));
    configuration.insert(new GRangeAttribute(1, kMaximumCopies, 1, 1, 0xC7));
    // The scale in percent the sheet allows: 25 to 400 in steps of 1, normally 100.
    configuration.insert(new GRangeAttribute(25, 400, 1, 100, kScaleRangeId));
    auto* orientations = new GAttributeComposite(kOrientationListId);
    orientations->insert(new GValueAttribute(0, 0));
    orientations->insert(new GValueAttribute(90, 0));
    configuration.insert(orientations);
    // Pass-through data is taken unless the printer's "PassThrough" value is 0.
    configuration.insert(new GValueAttribute(1, 0x45B));
    // The tray-1 temperature texts of the job's choices (907).
    auto* temperatures = new MAssociationList(kMediaTypeTextsId);
    for (const auto& [choice, text] :
         {std::pair<std::int16_t, const char*>{3, "LOW"}, {4, "Low"}, {5, "LOW "}, {6, "NORMAL"}}) {
        temperatures->insertAssociation(new MPersistentAssociation(
            new GValueAttribute(choice, 0), new GSelectionString(text, choice)));
    }
    configuration.insert(temperatures);
    // The paper sizes a duplex unit takes (all three), and the media types it does not take.
    auto* duplexSizes = new GAttributeComposite(kDuplexSizesId);
    for (const Paper& paper : kPapers) {
        duplexSizes->insert(new GValueAttribute(paper.sizeId, 0));
    }
    configuration.insert(duplexSizes);
    auto* excluded = new GAttributeComposite(kExcludedMediaTypesId);
    excluded->insert(new GStringAttribute("Transparency", 0));
    configuration.insert(excluded);
}

// The named-entry list (369); the base model's entry is the model record of model id 927.
void addNamedEntries(GConfiguration& configuration) {
    auto* entries = new GAttributeComposite(kNamedEntriesId);
    entries->insert(namedEntry("Letterhead", 11));
    entries->insert(namedEntry("Draft", 12));
    GAttributeComposite* model = namedEntry(kBaseModelName, 13);
    model->insert(new GValueAttribute(kModelId, kModelBundleId));
    entries->insert(model);
    // The variants of the family, each named by its string id (927) with its bundle of
    // installed options: 976, the driver work space 307, the memory 925 in megabytes, the
    // optional paper source unit 315 and the duplex unit 308.
    struct Variant {
        std::int16_t id;
        std::int16_t workSpace;
        std::int16_t memory;
        const char* unit;
        std::int16_t duplexUnit;
    };
    for (const Variant& variant :
         {Variant{8001, 600, 32, "", 0}, Variant{8002, 600, 32, "", 1},
          Variant{8003, 600, 32, "", 0}, Variant{8006, 600, 32, "", 1},
          Variant{8007, 3800, 96, "XXXX1", 1}, Variant{8010, 600, 32, "", 0}}) {
        auto* bundle = new GAttributeComposite(0);
        bundle->insert(new GValueAttribute(variant.id, kModelBundleId));
        bundle->insert(new GValueAttribute(0, kBundleOptionId));
        bundle->insert(new GValueAttribute(variant.workSpace, kWorkSpaceInstalledId));
        bundle->insert(new GValueAttribute(variant.memory, kInstalledMemoryId));
        bundle->insert(new GStringAttribute(variant.unit, kTrayDeviceNameId));
        bundle->insert(new GValueAttribute(variant.duplexUnit, kDuplexUnitInstalledId));
        entries->insert(bundle);
    }
    configuration.insert(entries);
}

// A quality profile (326 "Best", 327 "Normal"): retention, metering and TrueType download
// (218, 219, 220), text as black (589) and the resolution 222 (x 223, y 224, mode 225).
GAttributeComposite* qualityProfile(std::int32_t id, std::int16_t level, std::int16_t resolution) {
    auto* profile = new GAttributeComposite(id);
    profile->insert(new GValueAttribute(level, 218));
    profile->insert(new GValueAttribute(level, 219));
    profile->insert(new GValueAttribute(0, 220));
    profile->insert(new GValueAttribute(0, 589));
    auto* dots = new GAttributeComposite(222);
    dots->insert(new GValueAttribute(resolution, 223));
    dots->insert(new GValueAttribute(resolution, 224));
    dots->insert(new GValueAttribute(1, 225));
    profile->insert(dots);
    return profile;
}

// What the configuration library's translators read: the quality profiles, the default colour
// control (208, a second-generation colour attribute) and the configuration reported by the
// printer (228: the last update's result 313 and the accessory list 1208, whose records name
// a unit's setting 1207 and one of its library values 1206).
void addLibraryOptions(GConfiguration& configuration) {
    configuration.insert(qualityProfile(326, 1, kResolution));
    // The second profile names its radio button's label and its description (strings of the
    // driver's resources); the halftone members of the profiles take no part (593).
    GAttributeComposite* normal = qualityProfile(327, 0, 300);
    normal->insert(new GValueAttribute(11904, 550));
    normal->insert(new GValueAttribute(11905, 551));
    configuration.insert(normal);
    configuration.insert(new GValueAttribute(0, 593));
    configuration.insert(new GTintwiseEnhancedAttributeVer2(kColourControlDefaultId, 70, 41, 100,
                                                            80, 51, 103, 91, 61, 106, 95));
    auto* reported = new GAttributeComposite(kFeederConfigurationId);
    reported->insert(new GValueAttribute(2, 313));
    auto* accessories = new GAttributeComposite(1208);
    const std::pair<std::int16_t, const char*> values[] = {
        {1203, "2HolePunch"}, {1203, "3HolePunch"}, {1205, "Installed"}};
    for (const auto& [setting, text] : values) {
        auto* record = new GAttributeComposite(0);
        record->insert(new GValueAttribute(setting, 1207));
        record->insert(new GStringAttribute(text, 1206));
        accessories->insert(record);
    }
    reported->insert(accessories);
    configuration.insert(reported);
}

// The installed options (365): the configuration the user last set, recorded in the status
// list (1120) under "Skonfigurowane przez użytkownika" (14118) with its text still to be
// filled; the list comes last, so that a lookup of a configuration value by key finds the
// option's own value before the copy an entry records.
GAttributeComposite* installedOptions() {
    auto* installed = new GAttributeComposite(kInstalledOptionsId);
    // The first variant: no duplex unit, no optional unit, the smallest memory with the driver
    // work space it implies; manual two-sided printing allowed (3). The printer's own copies
    // (310) stay out: the printer configuration holds this template, and the print path reads
    // them there.
    for (const auto& [id, value] : {std::pair{kModelBundleId, 8001},
                                    {kManualDuplexEnabledId, 3},
                                    {kSettingPresetChoiceId, 8001},
                                    {kDuplexUnitInstalledId, 0},
                                    {kBundleOptionId, 0},
                                    {kWorkSpaceInstalledId, 600},
                                    {kInstalledMemoryId, 32},
                                    {kUnitCollatesId, 0},
                                    {kJobRetentionInstalledId, 0}}) {
        installed->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
    }
    installed->insert(new GStringAttribute("", kTrayDeviceNameId));
    auto* user = new GAttributeComposite(0);
    user->insert(new GValueAttribute(14118, kModelBundleId));
    user->insert(new GStringAttribute("", kEntryNameId));
    auto* statuses = new GAttributeComposite(kConfigurationStatusListId);
    statuses->insert(user);
    installed->insert(statuses);
    return installed;
}

// The base-settings template (359 = 0x167) with its stored settings (366 = 0x16E), whose
// member 940 says how named settings objects are stored.
void addStorageTemplates(GConfiguration& configuration, std::int16_t treeFormSwitch) {
    auto* templates = new GAttributeComposite(kBaseTemplateId);
    auto* storage = new GAttributeComposite(kDriverSettingsId);
    storage->insert(new GValueAttribute(treeFormSwitch, kTreeFormSwitchId));
    templates->insert(storage);
    configuration.insert(templates);
}

// The rest of the base-settings template (0x167, made by addStorageTemplates): document
// settings 0x16C with the copy count 0x123 (which the DEVMODE's copies set) and the custom size
// in tenths of a millimetre (0x4EC, 0x4ED), installed
// options 0x16D, the custom-size list 0x114 in the stored settings 0x16E, the further
// settings 0x170 and the setting 0x11B kept out of the device mode. 0x462 lets the base model
// name be looked up from the model name.
void addBaseTemplate(GConfiguration& configuration) {
    MPersistent* base = configuration.findById(kBaseTemplateId);
    MPersistent* stored = findSetting(base, kDriverSettingsId);
    if (stored == nullptr) {
        return;
    }
    auto* document = new GAttributeComposite(kDocumentSettingsId);
    document->insert(new GValueAttribute(1, kCopyCountId));
    // The watermark chosen: "Draft" of the list, shown on no page until 0x16C/379/382 is 0
    // (every page) or 1 (the first).
    auto* choice = new GAttributeComposite(kWatermarkId);
    choice->insert(new GValueAttribute(2, kWatermarkNoneId));
    choice->insert(new GValueAttribute(0, kWatermarkSourceId));
    choice->insert(new GStringAttribute("Draft", kWatermarkNameId));
    // The factory kind of the name chosen: none of the factory watermarks.
    choice->insert(new GValueAttribute(999, kWatermarkKindId));
    document->insert(choice);
    document->insert(new GValueAttribute(2100, kCustomWidthId));
    document->insert(new GValueAttribute(2970, kCustomHeightId));
    // The printer's name (the model's string of the resource module) and description, as the
    // driver information dialog shows them.
    document->insert(
        new GDisplayStringAttribute(kPrinterDisplayNameId, 8001, "QX Lumotype K4410", ""));
    document->insert(new GDisplayStringAttribute(kPrinterDescriptionId, 0,
                                                 "Drukarka laserowa monochromatyczna", ""));
    base->insert(document);
    base->insert(installedOptions());
    stored->insert(new GAttributeComposite(kCustomSizesId));
    // The watermark list 0x17A of the stored settings: two text watermarks, "DRAFT" in bold
    // 72-point Arial across the page, "Draft" black and "Gray draft" at shading 50 (a dither
    // of mostly black), chosen with 0x16C/379/383.
    auto* watermarks = new GAttributeComposite(kWatermarkListId);
    for (const auto& [entryName, shading] : {std::pair{"Draft", 0}, {"Gray draft", 50}}) {
        auto* entry = new GAttributeComposite(kEntryTemplateId);
        entry->insert(new GStringAttribute(entryName, kWatermarkEntryNameId));
        entry->insert(new GStringAttribute("DRAFT", kWatermarkTextId));
        entry->insert(new GStringAttribute("Arial", kWatermarkFaceId));
        for (const auto& [id, value] : {std::pair{kWatermarkCharSetId, 0},
                                        {kWatermarkStyleId, 1},
                                        {kWatermarkSizeId, 72},
                                        {kWatermarkWidthId, 0},
                                        {kWatermarkPositionId, 1},
                                        {kWatermarkAngleId, 0},
                                        {kWatermarkRedId, 0},
                                        {kWatermarkGreenId, 0},
                                        {kWatermarkBlueId, 0},
                                        {kWatermarkShadingId, shading}}) {
            entry->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
        }
        watermarks->insert(entry);
    }
    stored->insert(watermarks);
    base->insert(new GAttributeComposite(kFurtherSettingsId));
    base->insert(new GValueAttribute(0, kUIStateId));
    configuration.insert(new GValueAttribute(1, kModelLookupId));
}

// The default state sets of the printer, which the base settings copy as templates: the
// document set (0xF6: default media 0x103, paper size 0x104, orientation 0x109, resolution 0xF9
// with 0x143 and 0x144, second paper size 0x110) and the page set (0x100: page copies 0x101,
// the colour settings 0x127 with their defaults).
void addStateTemplates(GPeripheral& printer) {
    GState* defaults = printer.defaultState();
    if (defaults == nullptr) {
        return;
    }
    auto* job = new GState(kDocumentSetId);
    job->insert(new GAttributeComposite(kDefaultMediaId));
    job->insert(new GValueAttribute(1, kPaperSizeId));
    job->insert(new GValueAttribute(0, kOrientationId));
    auto* resolution = new GAttributeComposite(kResolutionId);
    resolution->insert(new GValueAttribute(kResolution, kXResolutionId));
    resolution->insert(new GValueAttribute(kResolution, kYResolutionId));
    job->insert(resolution);
    job->insert(new GValueAttribute(1, kSecondPaperSizeId));
    // The paper of the document's parts: one paper for all pages (0x108), the other pages, the
    // back cover, the front cover and the last page from the automatic tray 7 with no media
    // type of their own, the front cover off (0x4C2), the back cover not chosen (0x398), the
    // source chosen last (0x39B). The first page's source and media type (0x102, 0x105) stay
    // absent: the device mode's default source follows the source setting when there is one.
    job->insert(new GValueAttribute(0, kDifferentFirstPageId));
    for (const std::int32_t tray : {kOtherSourceId, kBackCoverSourceId, kLastPageSourceId,
                                    kFrontCoverSourceId, kLastChosenSourceId}) {
        job->insert(new GValueAttribute(kAutomaticTray, tray));
    }
    for (const std::int32_t mediaType :
         {kOtherMediaTypeId, kBackCoverMediaTypeId, kLastPageMediaTypeId, kFrontCoverMediaTypeId}) {
        job->insert(new GStringAttribute("", mediaType));
    }
    job->insert(new GValueAttribute(0, kFrontCoverOnId));
    // No cover of the sheet's other page kinds (0x398, 0x4C3, 0x4C4), no scaling from larger
    // paper (0x393), no paper types among the applications' sources (0xC5), the normal scale
    // (0x10D), the document on its own paper (0x10E, 0x10F off), the ordinary paper path and no
    // booklet. The two-sided mode (0xFD) stays absent: the job says nothing of it then.
    for (const auto& [id, value] : {std::pair{kBackCoverChoiceId, 0},
                                    {kFrontCoverId, 0},
                                    {kBackCoverId, 0},
                                    {kScaleFromLargePaperId, 0},
                                    {kFormsAsBinsId, 0},
                                    {kScaleId, 100},
                                    {kFitToSizeId, 0},
                                    {kFitCompanionId, 0},
                                    {kCollateId, 0},
                                    {kStraightPaperPathId, 0},
                                    {kBookletId, 0}}) {
        job->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
    }
    defaults->insert(job);
    auto* page = new GState(kPageSetId);
    page->insert(new GValueAttribute(1, kPageCopiesId));
    page->insert(new GTintwiseEnhancedAttribute(kTintwiseSettingsId));
    defaults->insert(page);
}

// The PCL XL writer's own configuration: its technology name (0x230), the media names (192),
// the paper sources (85), its device font lists (414, none until the driver adds the
// printer's storage fonts), the colour codes' lists (543, 533, 545, 552) and the halftone
// matrices (330) of 600 dpi: first the printer's own halftone 0x12, then (id 2, with setting
// 911 at 2) one to download, both of the shared thresholds.
GConfiguration* newWriterConfiguration() {
    auto* configuration = new GConfiguration(kConfigurationId);
    configuration->insert(new GStringAttribute("PCL XL", kTechnologyTextId));
    auto* names = new MAssociationList(kSupportedSizesId);
    for (const Paper& paper : kPapers) {
        names->insertAssociation(new MPersistentAssociation(
            key(paper.sizeId), new GSelectionString(paper.writerName, paper.sizeId)));
    }
    configuration->insert(names);
    auto* sources = new MAssociationList(85);
    for (const Tray& tray : kTrays) {
        sources->insertAssociation(
            new MPersistentAssociation(key(tray.id), key(tray.writerSource)));
    }
    configuration->insert(sources);
    configuration->insert(new GDeviceFontListComposite);
    for (const std::int32_t id :
         {kNeutralGraysListId, kHalftoneListId, kEdgeControlListId, kSrgbColourListId}) {
        auto* list = new MAssociationList(id);
        for (const ColourCode& entry : kColourCodes) {
            if (entry.list == id) {
                list->insertAssociation(
                    new MPersistentAssociation(key(entry.code), key(entry.value)));
            }
        }
        configuration->insert(list);
    }
    auto* matrices = new MPersistentComposite(kDitherMatricesId);
    matrices->insert(sharedMatrix(kResolution, 2, 0x12, 1));
    GDitherMatrix* downloaded = sharedMatrix(kResolution, 0, 0, 2);
    downloaded->setFlag(1);
    matrices->insert(downloaded);
    configuration->insert(matrices);
    return configuration;
}

// One scalable resident font of a sample printer in one style.
struct ResidentFont {
    const char* faces;
    const char* selection;
    std::uint16_t weight;
    std::uint16_t italic;
};

// The faces of a resident font ("Arial", or a list "Arial,Helvetica,") that the printer offers
// for the platform's fonts. The writers place every character where the platform's font of the
// face puts it, which a printer font of that name matches; a face that the platform serves only
// by a stand-in of other widths (DejaVu Sans as Arial) would print the printer's narrower
// letters at the stand-in's places, so such a face is not offered: its text is downloaded.
std::string offeredFaces(const std::string& faces) {
    const bool list = faces.find(',') != std::string::npos;
    std::string offered;
    std::size_t at = 0;
    while (at < faces.size()) {
        const std::size_t end = std::min(faces.find(',', at), faces.size());
        const std::string face = faces.substr(at, end - at);
        if (!face.empty() && !platform::isStandInFace(face)) {
            offered += list ? face + "," : face;
        }
        at = end + 1;
    }
    return offered;
}

// Adds the fonts to the list, each in the code pages given (the first one primary), under the
// faces offered; a font with none is left out.
void addScalableFonts(GDeviceFontList& list, std::initializer_list<ResidentFont> fonts,
                      std::initializer_list<ETextEncoding> encodings) {
    for (const ResidentFont& font : fonts) {
        GDeviceFontDescription::Fields fields;
        fields.faceName = offeredFaces(font.faces);
        if (fields.faceName.empty()) {
            continue;
        }
        fields.selectionString = font.selection;
        fields.weight = font.weight;
        fields.italic = font.italic;
        fields.primaryEncoding = *encodings.begin();
        for (const ETextEncoding encoding : encodings) {
            fields.encodings.append(encoding);
        }
        fields.scalableType = 1;
        list.addDescription(GDeviceFontDescription(fields));
    }
}

// The PCL 5e printer's resident fonts (414, list 425): Arial and Times New Roman, scalable,
// regular, bold, italic and bold italic (the selection's style 1 upright or italic, stroke
// weight 0 or 3 for bold), in the Western and Central European code pages, where the platform
// serves those faces as themselves, and the 8.5-point Line Printer bitmap font; the selections
// take the run's height and pitch.
GDeviceFontListComposite* newPcl5eResidentFonts() {
    auto* list = new GDeviceFontList(425);
    addScalableFonts(*list,
                     {
                         {"Arial", "#1B(s1p#HEIGHTv0s0b16602T", 400, 0},
                         {"Arial", "#1B(s1p#HEIGHTv0s3b16602T", 700, 0},
                         {"Arial", "#1B(s1p#HEIGHTv1s0b16602T", 400, 1},
                         {"Arial", "#1B(s1p#HEIGHTv1s3b16602T", 700, 1},
                         {"Times New Roman", "#1B(s1p#HEIGHTv0s0b16901T", 400, 0},
                         {"Times New Roman", "#1B(s1p#HEIGHTv0s3b16901T", 700, 0},
                         {"Times New Roman", "#1B(s1p#HEIGHTv1s0b16901T", 400, 1},
                         {"Times New Roman", "#1B(s1p#HEIGHTv1s3b16901T", 700, 1},
                     },
                     {kWesternEncoding, kCentralEuropeanEncoding});
    GDeviceFontDescription::Fields bitmap;
    bitmap.faceName = "Line Printer";
    bitmap.selectionString = "#1B(s0p#PITCHh#HEIGHTv0s0b0T";
    bitmap.primaryEncoding = kWesternEncoding;
    bitmap.encodings.append(kWesternEncoding);
    bitmap.weight = 400;
    bitmap.height = 71;
    list->addDescription(GDeviceFontDescription(bitmap));
    auto* lists = new GDeviceFontListComposite;
    lists->insert(list);
    return lists;
}

// The PCL 5e writer's own configuration: the paper sources 85 (tray id to PCL source), the
// page sizes 192 (size id to the PCL page-size code and command), the media-type numbers 196
// and names 1306, the halftone matrices 330 (the shared 16 x 16 one at 600 and 300 dpi), the
// resident fonts 414 and the capability set 136 in 112: the reset with *l1R (bit 1) and merge
// control (bit 2).
GConfiguration* newPcl5eConfiguration() {
    auto* configuration = new GConfiguration(kConfigurationId);
    auto* sources = new MAssociationList(kPdlTrayMapId);
    for (const Tray& tray : kTrays) {
        sources->insertAssociation(new MPersistentAssociation(key(tray.id), key(tray.pclSource)));
    }
    configuration->insert(sources);
    auto* sizes = new MAssociationList(kSupportedSizesId);
    for (const Paper& paper : kPapers) {
        sizes->insertAssociation(new MPersistentAssociation(
            key(paper.sizeId), new GSelectionString(paper.pclCommand, paper.pclCode)));
    }
    configuration->insert(sizes);
    auto* types = new MAssociationList(kMediaTypeNumbersId);
    for (const MediaType& type : kMediaTypes) {
        types->insertAssociation(
            new MPersistentAssociation(key(type.number), new GStringAttribute(type.name, 0)));
    }
    configuration->insert(types);
    auto* names = new MAssociationList(kMediaTypeMapId);
    names->insertAssociation(new MPersistentAssociation(new GStringAttribute("Heavy", 0),
                                                        new GStringAttribute("Cardstock", 0)));
    configuration->insert(names);
    auto* matrices = new MPersistentComposite(kDitherMatricesId);
    for (const std::uint16_t resolution : kResolutions) {
        matrices->insert(sharedMatrix(resolution));
    }
    configuration->insert(matrices);
    configuration->insert(newPcl5eResidentFonts());
    auto* capabilities = new MPersistentComposite(kCapabilitiesId);
    capabilities->insert(new GCapabilities(kPcl5CapabilitiesId, 16,
                                           {GPcl5e::kPrinterResetBit, GPcl5e::kMergeControlBit}));
    configuration->insert(capabilities);
    return configuration;
}

// A string table of the PostScript writer's configuration: one value's PostScript line.
MAssociationList* postScriptLines(std::int32_t id, std::int16_t value, const char* line) {
    auto* table = new MAssociationList(id);
    table->insertAssociation(new MPersistentAssociation(key(value), new GStringAttribute(line, 0)));
    return table;
}

// The PostScript printer's resident fonts (414, list 424): Helvetica, also for Arial, and Times,
// also for Times New Roman, where the platform serves those faces as themselves; scalable,
// regular, bold, italic and bold italic, in the Western, Central European, Turkish and Baltic
// code pages.
GDeviceFontListComposite* newPostScriptResidentFonts() {
    auto* list = new GDeviceFontList(424);
    addScalableFonts(*list,
                     {
                         {"Arial,Helvetica,", "Helvetica", 400, 0},
                         {"Times New Roman,Times,", "Times-Roman", 400, 0},
                         {"Arial,Helvetica,", "Helvetica-Bold", 700, 0},
                         {"Arial,Helvetica,", "Helvetica-Oblique", 400, 1},
                         {"Arial,Helvetica,", "Helvetica-BoldOblique", 700, 1},
                         {"Times New Roman,Times,", "Times-Bold", 700, 0},
                         {"Times New Roman,Times,", "Times-Italic", 400, 1},
                         {"Times New Roman,Times,", "Times-BoldItalic", 700, 1},
                     },
                     {kWesternEncoding, kCentralEuropeanEncoding, kTurkishEncoding, kBalticEncoding,
                      kUnicodeEncoding});
    auto* lists = new GDeviceFontListComposite;
    lists->insert(list);
    return lists;
}

// The PostScript writer's own configuration: its technology name (0x230), the size codes (192:
// every sample size below 0x4000, so that the page size follows the orientation), the media
// positions of the trays (85), its resident fonts (414), one line each for the two job-setup
// choices (607, 609) and for colour map and halftone code 0 (537, 533), and the dither
// matrices (330) for 600 and 300 dpi.
GConfiguration* newPostScriptConfiguration() {
    auto* configuration = new GConfiguration(kConfigurationId);
    configuration->insert(new GStringAttribute("PostScript", kTechnologyTextId));
    auto* sizes = new MAssociationList(kSupportedSizesId);
    for (const Paper& paper : kPapers) {
        sizes->insertAssociation(new MPersistentAssociation(
            key(paper.sizeId), new GSelectionString(paper.writerName, paper.pclCode)));
    }
    configuration->insert(sizes);
    auto* positions = new MAssociationList(kPdlTrayMapId);
    for (const Tray& tray : kTrays) {
        positions->insertAssociation(
            new MPersistentAssociation(key(tray.id), key(tray.mediaPosition)));
    }
    configuration->insert(positions);
    configuration->insert(newPostScriptResidentFonts());
    configuration->insert(postScriptLines(
        kFirstSetupStringsId, 1, "{<< /Policies << /PageSize 3 >> >> setpagedevice} stopped pop"));
    configuration->insert(
        postScriptLines(kSecondSetupStringsId, 1,
                        "{<< /Policies << /MediaType 0 >> >> setpagedevice} stopped pop"));
    configuration->insert(postScriptLines(kColourMapListId, 0, "/QXColourMap 0 def"));
    configuration->insert(postScriptLines(kHalftoneListId, 0, "/QXHalftone 0 def"));
    auto* matrices = new MPersistentComposite(kDitherMatricesId);
    matrices->insert(new GDitherMatrix(GDitherMatrix::sharedDefault()));
    static constexpr std::uint8_t kBayer4[16] = {0,  128, 32, 160, 192, 64,  224, 96,
                                                 48, 176, 16, 144, 240, 112, 208, 80};
    matrices->insert(new GDitherMatrix(4, 4, kBayer4, 300));
    configuration->insert(matrices);
    return configuration;
}

// The device tree (353): a peripheral composite holding the filters and the printer peripheral.
void addDeviceTree(MPersistentComposite& root, GPeripheral* printer, std::int16_t treeFormSwitch,
                   const std::vector<GPeripheral*>& filters) {
    auto* configuration = new GConfiguration(kConfigurationId);
    fillConfiguration(*configuration, treeFormSwitch);
    printer->setConfiguration(configuration);
    addStateTemplates(*printer);
    auto* deviceTree = new GPeripheralComposite(kDeviceTreeId);
    for (GPeripheral* filter : filters) {
        deviceTree->insert(filter);
    }
    deviceTree->insert(printer);
    root.insert(deviceTree);
}

// Driver paper ids and the system ids they stand for (191).
void addIdMappings(MPersistentComposite& root) {
    auto* idMappings = new GResourceMappingList(kIdMappingsId);
    idMappings->add(new GResourceMapping(1001, kSystemA4, kA4, 0));
    idMappings->add(new GResourceMapping(1002, kSystemLetter, kLetter, 0));
    idMappings->add(new GResourceMapping(1003, kSystemOffsetLetter, kOffsetLetter, 0));
    root.insert(idMappings);
}

// The tray map (84) and the user-form mappings (194, empty).
void addTrayAndFormMaps(MPersistentComposite& root) {
    auto* trays = new GResourceMappingList(kTrayMapId);
    for (const TrayBin& tray : kTrayBins) {
        trays->add(new GResourceMapping(tray.nameId, tray.systemBin, tray.trayId, 0));
    }
    root.insert(trays);
    root.insert(new GResourceMappingList(kUserFormMappingsId));
}

} // namespace

GAttributeComposite* namedEntry(const char* name, std::int16_t content) {
    auto* entry = new GAttributeComposite(kNamedEntriesId);
    entry->insert(new GStringAttribute(name, kEntryNameId));
    auto* inner = new GAttributeComposite(kBaseSettingsId);
    inner->insert(new GValueAttribute(content, 361));
    entry->insert(inner);
    return entry;
}

void fillConfiguration(GConfiguration& configuration, std::int16_t treeFormSwitch) {
    addMediaPool(configuration);
    addPaperHandlingDevices(configuration);
    addCapabilities(configuration);
    addValues(configuration);
    addNamedEntries(configuration);
    addLibraryOptions(configuration);
    addStorageTemplates(configuration, treeFormSwitch);
    addBaseTemplate(configuration);
}

MPersistentComposite* buildModelRoot(GPeripheral* printer, std::int16_t treeFormSwitch,
                                     const std::vector<GPeripheral*>& filters) {
    auto* root = new MPersistentComposite(0);
    addDeviceTree(*root, printer, treeFormSwitch, filters);
    addIdMappings(*root);
    addTrayAndFormMaps(*root);
    return root;
}

const SampleModel& sampleModel(Language language) {
    for (const SampleModel& model : kSampleModels) {
        if (model.language == language) {
            return model;
        }
    }
    return kSampleModels[0];
}

const SampleModel* sampleModelNamed(std::string_view option) {
    for (const SampleModel& model : kSampleModels) {
        if (option == model.option) {
            return &model;
        }
    }
    return nullptr;
}

bool hasSampleWriter(Language) {
    return true;
}

GPrinter* newSamplePrinter(Language language) {
    if (!hasSampleWriter(language)) {
        return nullptr;
    }
    auto* printer = new GPrinter("Printer", nullptr, nullptr, kPrinterPeripheralId);
    printer->insert(new GPJL("PJL", nullptr, nullptr, kJobWrapperId, kAddOnSettingId,
                             GPeripheral::kAddOnKind, GPeripheral::kNoAddOns));
    if (language == Language::Pcl5e) {
        // The writer's name is the language PJL enters.
        printer->insert(new GPcl5e("PCL", nullptr, newPcl5eConfiguration(), kLanguageWriterId,
                                   kAddOnSettingId, GPeripheral::kAddOnKind,
                                   GPeripheral::kNoAddOns));
    } else if (language == Language::PostScript) {
        printer->insert(new GPostScript("POSTSCRIPT", nullptr, newPostScriptConfiguration(),
                                        kLanguageWriterId, kAddOnSettingId, GPeripheral::kAddOnKind,
                                        GPeripheral::kNoAddOns));
    } else {
        printer->insert(new GSaltor("PCLXL", nullptr, newWriterConfiguration(), kLanguageWriterId,
                                    kAddOnSettingId, GPeripheral::kAddOnKind,
                                    GPeripheral::kNoAddOns));
    }
    return printer;
}

namespace {
// One row per built filter: its class id and how the sample makes it. A filter joins by adding
// its row; the chain takes the rows in the order of kSampleFilterOrder, whatever their order
// here.
struct SampleFilterRow {
    std::uint16_t classId;
    GPeripheral* (*make)();
};

const SampleFilterRow sampleFilterRows[] = {
    {GReducingFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GReducingFilter(GReducingFilter::kClassName, nullptr,
                                                              nullptr, GReducingFilter::kClassId));
     }},
    {GNupFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GNupFilter(GNupFilter::kClassName, nullptr, nullptr,
                                                         GNupFilter::kClassId, nullptr));
     }},
    {GBookletFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GBookletFilter(GBookletFilter::kClassName, nullptr,
                                                             nullptr, GBookletFilter::kClassId));
     }},
    {GFitToSizeFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GFitToSizeFilter(
             GFitToSizeFilter::kClassName, nullptr, nullptr, GFitToSizeFilter::kClassId));
     }},
    {GScalePageFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GScalePageFilter(
             GScalePageFilter::kClassName, nullptr, nullptr, GScalePageFilter::kClassId));
     }},
    {GEmulateMarginsFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GEmulateMarginsFilter(
             GEmulateMarginsFilter::kClassName, nullptr, nullptr, GEmulateMarginsFilter::kClassId));
     }},
    {GTintwiseFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GTintwiseFilter(GTintwiseFilter::kClassName, nullptr,
                                                              nullptr, GTintwiseFilter::kClassId,
                                                              GTintwiseFilter::kOff));
     }},
    {GWatermarkFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GWatermarkFilter(
             GWatermarkFilter::kClassName, nullptr, nullptr, GWatermarkFilter::kClassId));
     }},
    {GLetterheadFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GLetterheadFilter(
             GLetterheadFilter::kClassName, nullptr, nullptr, GLetterheadFilter::kClassId));
     }},
    {GFaceUpFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GFaceUpFilter(GFaceUpFilter::kClassName, nullptr,
                                                            nullptr, GFaceUpFilter::kClassId));
     }},
    {GReverseFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GReverseFilter(GReverseFilter::kClassName, nullptr,
                                                             nullptr, GReverseFilter::kClassId));
     }},
    {GLastPageFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GLastPageFilter(GLastPageFilter::kClassName, nullptr,
                                                              nullptr, GLastPageFilter::kClassId));
     }},
    {GFrontCoverFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GFrontCoverFilter(
             GFrontCoverFilter::kClassName, nullptr, nullptr, GFrontCoverFilter::kClassId));
     }},
    {GBackCoverFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GBackCoverFilter(
             GBackCoverFilter::kClassName, nullptr, nullptr, GBackCoverFilter::kClassId));
     }},
    {GSymetricalDuplexFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(
             new GSymetricalDuplexFilter(GSymetricalDuplexFilter::kClassName, nullptr, nullptr,
                                         GSymetricalDuplexFilter::kClassId));
     }},
    {GManualDuplexFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GManualDuplexFilter(
             GManualDuplexFilter::kClassName, nullptr, nullptr, GManualDuplexFilter::kClassId));
     }},
    {GCopyPageFilter::kClassId,
     [] {
         return static_cast<GPeripheral*>(new GCopyPageFilter(GCopyPageFilter::kClassName, nullptr,
                                                              nullptr, GCopyPageFilter::kClassId));
     }},
    {GDocWiseFilter::kClassId,
     [] {
         auto* filter = new GDocWiseFilter();
         filter->setName(GDocWiseFilter::kClassName);
         return static_cast<GPeripheral*>(filter);
     }},
    {GAAFilter1::kClassId, [] { return static_cast<GPeripheral*>(new GAAFilter1()); }},
    {GAAFilter2::kClassId, [] { return static_cast<GPeripheral*>(new GAAFilter2()); }},
};
} // namespace

std::vector<GPeripheral*> newSampleFilters() {
    std::vector<GPeripheral*> filters;
    for (std::uint16_t classId : kSampleFilterOrder) {
        for (const SampleFilterRow& row : sampleFilterRows) {
            if (row.classId == classId) {
                filters.push_back(row.make());
            }
        }
    }
    return filters;
}

MPersistentComposite* printerModelRoot(std::int16_t treeFormSwitch, Language language,
                                       const JobSettings& settings, std::int16_t colourMode,
                                       const std::vector<std::uint16_t>& leftOut) {
    GPrinter* printer = newSamplePrinter(language);
    if (printer == nullptr) {
        return nullptr;
    }
    std::vector<GPeripheral*> filters = newSampleFilters();
    std::erase_if(filters, [&leftOut](GPeripheral* filter) {
        const bool out = std::find(leftOut.begin(), leftOut.end(), filter->isA()) != leftOut.end();
        if (out) {
            delete filter;
        }
        return out;
    });
    for (GPeripheral*& filter : filters) {
        if (filter->isA() == GTintwiseFilter::kClassId && colourMode != GTintwiseFilter::kOff) {
            delete filter;
            filter = new GTintwiseFilter(GTintwiseFilter::kClassName, nullptr, nullptr,
                                         GTintwiseFilter::kClassId, colourMode);
        }
    }
    MPersistentComposite* root = buildModelRoot(printer, treeFormSwitch, filters);
    MPersistent* document = findSetting(printer->defaultState(), kDocumentSetId);
    // The colour settings the filter reads at each document start (the writers read them from
    // the page set; without a colour mode the document set does without them).
    if (document != nullptr && colourMode != GTintwiseFilter::kOff) {
        document->insert(new GTintwiseEnhancedAttribute(kTintwiseSettingsId));
    }
    // The printer's own configuration: the collected one it shows is made anew from its own and
    // its children's, so a member added there would not be stored.
    if (document != nullptr && printer->ownConfiguration() != nullptr) {
        applyJobSettings(settings, *document, *printer->ownConfiguration());
    }
    return root;
}

bool writeModelDataFile(const std::filesystem::path& file, const MPersistent& root, bool* changed) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    KitVectorSink bytes;
    std::unique_ptr<KitVOStream> stream = KitVOStream::make(1, bytes);
    if (stream == nullptr) {
        return false;
    }
    kitStore(*stream, &root);
    if (stream->failed()) {
        return false;
    }
    if (changed != nullptr) {
        std::ifstream before(file, std::ios::binary);
        *changed = before && !std::equal(bytes.bytes().begin(), bytes.bytes().end(),
                                         std::istreambuf_iterator<char>(before),
                                         std::istreambuf_iterator<char>(),
                                         [](BYTE a, char b) { return a == BYTE(b); });
    }
    KitReplacementFile out(file, KitFileKind::Record);
    return out.write(bytes.bytes().data(), bytes.bytes().size()) && out.commit();
}

bool installSamplePrinter(const char* printerName, const char* port, Language language,
                          const JobSettings& settings, std::int16_t colourMode,
                          const std::vector<std::uint16_t>& leftOut) {
    const SampleModel& model = sampleModel(language);
    std::unique_ptr<MPersistentComposite> root(
        printerModelRoot(0, language, settings, colourMode, leftOut));
    if (root == nullptr) {
        return false;
    }
    const std::filesystem::path registry = platform::registryFile();
    if (platform::fileExists(registry.string()) && !platform::loadRegistry(registry)) {
        return false;
    }
    const auto dataFile =
        platform::hostPath(platform::GetSystemDirectory() + "\\" + model.dataFileName);
    bool changed = false;
    if (!dataFile || !writeModelDataFile(*dataFile, *root, &changed)) {
        return false;
    }
    if (changed) {
        // The printer's stored device mode and settings were made from the model data of an
        // earlier run: it starts anew, as in a new data directory.
        platform::RegDeleteKey(platform::HKEY_LOCAL_MACHINE,
                               (std::string(platform::kPrintersKey) + "\\" + printerName).c_str());
    }
    if (!platform::installPrinter(printerName, model.modelName, port)) {
        return false;
    }
    platform::HKEY key = 0;
    const std::string driverKey = std::string(platform::kDriversKey) + model.modelName;
    if (platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE, driverKey.c_str(), &key) !=
        platform::ERROR_SUCCESS) {
        return false;
    }
    const bool named =
        platform::RegSetValueEx(
            key, "Data File", platform::REG_SZ, reinterpret_cast<const BYTE*>(model.dataFileName),
            static_cast<DWORD>(std::strlen(model.dataFileName) + 1)) == platform::ERROR_SUCCESS;
    platform::RegCloseKey(key);
    return named && platform::saveRegistry(registry);
}

} // namespace sample
