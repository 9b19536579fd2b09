// The sample model data: the root composite of the model data file as the project authors it,
// built with the persistence framework. Members: the device tree (353), a peripheral composite
// whose one child is the printer peripheral (76) with its configuration, the id mappings (191),
// the tray map (84) and the user-form mappings (194). Each area has its own builder function in
// the source; add members to the area that holds them.
//
// The sample printer (printerModelRoot) is the real chain: the printer holding the PJL job
// wrapper (106) and the page-language writer (101) of the sample's language, each language with
// a model of its own. Its configuration holds:
//   - media pool 189: A4, Letter and Offset Letter, portrait (0) and landscape (90), at 600
//     and 300 dpi, with a margin of 1/6 inch on every side; Offset Letter's imageable area is
//     off-centre: 1/6 inch left and top, 1/3 inch right and bottom;
//   - paper-handling devices 90: the input side (trays 7 automatic, 15 tray 1, 1 tray 2,
//     4 manual feed), the optional tray unit "Tray3_500" (tray 3, not installed) and the
//     output side (bin 1);
//   - capability composite 0x70 with the sets 0x71 clipping, 0x74 curves, 0x76 lines,
//     0x78 polygons and paths, 0x7e raster and device text, 0x7f text, 0x80 text when TrueType
//     goes as bitmaps, 0x85 pen styles and 0x2EE forms (none);
//   - margins 0x1F5/0x1F6 (1/10000 inch), the copy range 0xC7, pass-through 0x45B (1: taken
//     unless the printer value says no), the resolution value 958, the cached setting 339, the
//     configuration string 401, the named entries 369 (the base model's with its model id
//     927), the settings-storage templates 359, the quality profiles 326 and 327, the default
//     colour control 208 and the printer's reported configuration 228 with its accessories;
//   - in the PCL XL writer's configuration: the technology name 0x230 ("PCL XL"), the media
//     names 192 (size id to the name the writer sends) and the paper sources 85 (tray id to the
//     writer's media source).
// The PostScript writer ("POSTSCRIPT", the language the job wrapper announces) has its own:
// the technology name 0x230 ("PostScript"), the size codes 192, the trays' media positions 85,
// one line each in the string tables 607, 609 (job setup), 537 and 533 (colour control), and
// the dither matrices 330 for 600 and 300 dpi; setting 958 of the printer configuration lets
// TrueType fonts go as Type 1 fonts.
#pragma once

#include "command/GPeripheral.h"
#include "command/GPrinter.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/MPersistentComposite.h"
#include "host/JobSettings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace sample {

// The page languages the sample printer comes in. Each has its own model (name and data file)
// and its own default printer name, so that one kept state holds all of them.
enum class Language { PclXl, Pcl5e, PostScript };

struct SampleModel {
    Language language;
    const char* option;       // the name printhost's --language takes
    const char* modelName;    // the model whose data file the sample is
    const char* dataFileName; // that file's name in the system directory
    const char* printerName;  // the printer the host installs by default
};

// The PCL XL model, whose data file the sample is by default, and that file's name in the
// system directory.
inline constexpr const char* kModelName = "QX Lumotype K4410 Series PCL6";
inline constexpr const char* kDataFileName = "qxbf3j20.PMD";
// The printer the host installs by default, and its port.
inline constexpr const char* kPrinterName = "Lumotype";
inline constexpr const char* kPortName = "LPT1:";

inline constexpr SampleModel kSampleModels[] = {
    {Language::PclXl, "pclxl", kModelName, kDataFileName, kPrinterName},
    {Language::Pcl5e, "pcl5e", "QX Lumotype K4410 Series PCL5e", "qxbf3j50.PMD", "Lumotype PCL5e"},
    {Language::PostScript, "postscript", "QX Lumotype K4410 Series PS", "qxbf3jps.PMD",
     "Lumotype PS"},
};

const SampleModel& sampleModel(Language language);
// The model of a --language name; null for another name.
const SampleModel* sampleModelNamed(std::string_view option);
// Whether the language's writer is built, so that its sample printer can be made.
bool hasSampleWriter(Language language);
// The model name without its series and language words: the named entry of the base model.
inline constexpr const char* kBaseModelName = "QX Lumotype K4410";

// Values the sample configuration holds.
inline constexpr std::int16_t kResolution = 600;
inline constexpr std::int16_t kModelId = 1;
inline constexpr std::int16_t kCachedSetting = 3;
inline constexpr const char* kConfigurationString = "LUMOTYPE-K4410";
// The strings of the resource module that the configuration string names: the paper names of
// the id mappings, the tray names of the tray map and the custom-size entry.
struct ResourceString {
    std::uint16_t id;
    const char* text;
};
inline constexpr ResourceString kResourceStrings[] = {
    {1001, "A4"},
    {1002, "Letter"},
    {1003, "Offset Letter"},
    {2001, "Automatically Select"},
    {2002, "Tray 1"},
    {2003, "Tray 2"},
    {2004, "Manual Feed"},
    {2005, "Tray 3"},
    {10120, "Niestandardowy rozmiar"},
};
// The tray that lets the printer choose (the first of the input trays).
inline constexpr std::int16_t kAutomaticTray = 7;
// Driver paper ids of the sample papers, and the system ids they map to.
inline constexpr std::int16_t kA4 = 23;
inline constexpr std::int16_t kLetter = 1;
inline constexpr std::int16_t kSystemA4 = 9;
inline constexpr std::int16_t kSystemLetter = 1;
inline constexpr std::int16_t kOffsetLetter = 2;
inline constexpr std::int16_t kSystemOffsetLetter = 2;
// Margins on every side, in 1/10000 inch (100 dots at 600 dpi).
inline constexpr std::int16_t kMargin = 1667;
// The largest copy count.
inline constexpr std::int16_t kMaximumCopies = 999;

// One entry of the named-entry list (369): its name (370) and content (360).
GAttributeComposite* namedEntry(const char* name, std::int16_t content);

// The printer configuration's members, into the configuration set; the tree-form switch
// decides how named settings objects are stored.
void fillConfiguration(GConfiguration& configuration, std::int16_t treeFormSwitch);

// The root composite around the printer peripheral, which it adopts and stands at member 76 of
// the device tree after the filters (adopted, in order). The peripheral brings its own members
// (page-language writer, ...); the builder gives it the sample configuration.
MPersistentComposite* buildModelRoot(GPeripheral* printer, std::int16_t treeFormSwitch = 0,
                                     const std::vector<GPeripheral*>& filters = {});

// The order of the page filters before the printer, driver end first, by class id: reducing,
// first extension, watermark, N-up, booklet, fit-to-size, scale-page, margin emulation,
// colour, letterhead, last page, front cover, back cover, symmetrical duplex, manual duplex,
// face-up, reverse, copy page, second extension, document-wise.
inline constexpr std::array<std::uint16_t, 20> kSampleFilterOrder = {
    1112, 1115, 1102, 1101, 1105, 1103, 1104, 1108, 1107, 1114,
    1119, 1118, 1111, 1117, 1110, 1120, 1109, 1113, 1116, 1106};

// The page filters of the sample chain that are built, in the order above.
std::vector<GPeripheral*> newSampleFilters();

// The sample printer: a GPrinter (76) holding GPJL (106) and the language's writer (101) with
// the writer's own configuration; the printer's own configuration is left to buildModelRoot.
// Null for a language whose writer is not built yet.
GPrinter* newSamplePrinter(Language language = Language::PclXl);
// The root composite of the sample printer behind the sample filters, with the job settings
// applied to the printer's default document set and configuration and the colour filter in
// the colour mode; the filters of the classes left out are not in the chain. Null as
// newSamplePrinter.
MPersistentComposite* printerModelRoot(std::int16_t treeFormSwitch = 0,
                                       Language language = Language::PclXl,
                                       const JobSettings& settings = {},
                                       std::int16_t colourMode = 0,
                                       const std::vector<std::uint16_t>& leftOut = {});

// Writes the root as a model data file (binary stream) at the host path, making its folder; an
// earlier file is replaced only once the new one is whole. `changed`, when given, tells whether
// an earlier file was there with other bytes.
bool writeModelDataFile(const std::filesystem::path& file, const MPersistent& root,
                        bool* changed = nullptr);

// Installs the sample printer into the platform's data directory, as the driver finds it once
// its library starts: the model data file of printerModelRoot in the system directory, the
// printer's key (model and port) and the model's driver key naming the data file. The registry
// file of the data directory is read first and written back, so that what earlier runs kept
// stays, unless the model data differs from the earlier run's (other settings): the printer's
// stored device mode and settings are then dropped, so that it starts as a new one. False when a
// step fails or the language's writer is not built yet.
bool installSamplePrinter(const char* printerName = kPrinterName, const char* port = kPortName,
                          Language language = Language::PclXl, const JobSettings& settings = {},
                          std::int16_t colourMode = 0,
                          const std::vector<std::uint16_t>& leftOut = {});

} // namespace sample
