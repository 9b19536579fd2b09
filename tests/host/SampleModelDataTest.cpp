// The sample printer as the host installs it: the model data file where the driver looks for
// it, read back through the library's class table into the real chain, and a whole job through
// that chain giving a PJL job around a PCL XL stream.
#include "host/SampleModelData.h"

#include "command/GDocumentEnd.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPrinter.h"
#include "driver/GDriverServer.h"
#include "driver/MassStorageFonts.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "job/GPJL.h"
#include "language/GPrintingLanguage.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "pclxl/GSaltor.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Registry.h"
#include "postscript/GPostScript.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/DscChecker.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/JobReader.h"
#include "tests/support/MSDFontFile.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/TrueTypeBuilder.h"
#include "ui/GFontDimmFeature.h"
#include "ui/GGuardian.h"
#include "ui/GKVWDIMMInstalledFeature.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A print driver of the sample model on the installed printer.
class SampleDriver : public StandInPrintDriver {
public:
    // The driver starts under the names of the PCL XL sample, so a test that calls nothing more
    // works on that printer. useModel() swaps the printer and model names for another sample model
    // but keeps the port, and has to run before settings are loaded under the new names.
    SampleDriver() { setNames(sample::kPrinterName, sample::kModelName, sample::kPortName); }
    void useModel(const sample::SampleModel& model) {
        setNames(model.printerName, model.modelName, sample::kPortName);
    }
};

// Builds a composite of plain value attributes. Each pair is attribute first, value second, the
// reverse of the GValueAttribute constructor: {0x143, 600} becomes GValueAttribute(600, 0x143).
// Values are narrowed to 16 bits, so they must lie within -32768 to 32767. The caller receives a
// raw pointer and passes it on to an insert().
GAttributeComposite* withValues(std::int32_t id,
                                std::initializer_list<std::pair<int, int>> values) {
    auto* composite = new GAttributeComposite(id);
    for (auto [attribute, value] : values) {
        composite->insert(new GValueAttribute(static_cast<std::int16_t>(value), attribute));
    }
    return composite;
}

// Gives each test a freshly installed sample printer whose registry has been through its file.
// Tests then either load the driver settings themselves or let setJobSettings() do it, and work on
// the one driver member.
class SamplePrinterTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        registerStartupClasses(classes);
        // The pointer is not kept here: tests reach the services through
        // GOSServicesFactory::instance(), and TearDown() ends them with
        // servicesFactoryHolderDestroy(). The factory is created before the installation and
        // before any driver settings are read.
        new TestServicesFactory();
        // A failed assertion in SetUp() makes the test framework skip the test body, so no test
        // runs against a half-installed printer. TearDown() still runs.
        ASSERT_TRUE(sample::installSamplePrinter());
        // As a library starting in another process finds it.
        platform::clearRegistry();
        ASSERT_TRUE(platform::loadRegistry(platform::registryFile()));
    }
    void TearDown() override {
        // The services go first and the platform base last, the reverse of the order in SetUp().
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }
    // Reads a text value under HKEY_LOCAL_MACHINE. A missing key and a missing value come back as
    // two different marker texts instead of a failure, so a failed comparison in the calling test
    // shows which step went wrong.
    std::string registryText(const std::string& key, const char* name) {
        platform::HKEY open = 0;
        if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, key.c_str(), &open) != 0) {
            return "<no key>";
        }
        // The buffer is filled with zeros so that a shorter value stored without its terminator
        // still ends properly when it is turned into a string. The size goes in as the capacity of
        // the buffer, 128 bytes.
        char text[128] = {};
        DWORD size = sizeof text;
        const LONG status =
            platform::RegQueryValueEx(open, name, nullptr, reinterpret_cast<BYTE*>(text), &size);
        // The key is closed before the status is looked at, so it is released whether or not the
        // value was found.
        platform::RegCloseKey(open);
        return status == 0 ? std::string(text) : "<no value>";
    }

    // The driver's settings, read from the installed model, for a job of these job options at
    // 600 dpi from tray 1 (0x102 = 15).
    void setJobSettings(std::initializer_list<std::pair<int, int>> options) {
        // The model data are loaded first, then the job's own settings are set on the driver. The
        // tests that call this function can therefore go straight on to startJob().
        ASSERT_TRUE(GDriverServer::loadDriverSettings(driver));
        // The root has four children: job options, page options, document settings and installed
        // options. The resolution is itself a composite inside the job options, with 600 in both
        // of its attributes. Page and installed options are put in empty, so those nodes are
        // present although no test sets a value there.
        auto* root = new GAttributeComposite(0);
        auto* jobOptions = withValues(kJobOptionsId, options);
        jobOptions->insert(withValues(kResolutionId, {{0x143, 600}, {0x144, 600}}));
        root->insert(jobOptions);
        root->insert(new GAttributeComposite(kPageOptionsId));
        root->insert(withValues(kDocumentSettingsId, {{0x102, 15}}));
        root->insert(new GAttributeComposite(kInstalledOptionsId));
        // The driver is handed the root by raw pointer and nothing here deletes it, so the tree
        // has to be built on the heap.
        driver.setSettings(root);
    }

    // The order of these members matters: the scope refers to the registry and must be built after
    // it. Destruction runs backwards, so the driver goes first, while the class table is still in
    // place.
    KitClassRegistry classes;
    KitClassRegistry::Scope scope{classes};
    SampleDriver driver;
};

TEST_F(SamplePrinterTest, InstallingPutsTheModelDataWhereTheDriverFindsIt) {
    // The Windows path is translated to a path on the host, which may yield nothing; the assertion
    // guards the dereference in the next check.
    const auto file = platform::hostPath(platform::GetSystemDirectory() + "\\qxbf3j20.PMD");
    ASSERT_TRUE(file);
    EXPECT_TRUE(std::filesystem::exists(*file));
    EXPECT_EQ(registryText(std::string(platform::kPrintersKey) + "\\Lumotype",
                           platform::kPrinterDriverValue),
              sample::kModelName);
    EXPECT_EQ(registryText(std::string(platform::kPrintersKey) + "\\Lumotype",
                           platform::kPrinterPortValue),
              "LPT1:");
    // The drivers key is joined directly to the model name, whereas the printers key above needs a
    // backslash written in. The value holds the bare file name; the services factory's answer
    // below has the system directory in front of it.
    EXPECT_EQ(registryText(std::string(platform::kDriversKey) + sample::kModelName, "Data File"),
              "qxbf3j20.PMD");
    EXPECT_EQ(GOSServicesFactory::instance()->dataFileName(driver),
              "C:\\WINDOWS\\SYSTEM\\qxbf3j20.PMD");

    // A second installation keeps what the registry file held.
    platform::HKEY key = 0;
    // The marker key lies under the current user, away from the printer entries read through
    // registryText(), and is saved to the file before the second installation runs.
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_CURRENT_USER, "Kept", &key), 0);
    platform::RegCloseKey(key);
    ASSERT_TRUE(platform::saveRegistry(platform::registryFile()));
    ASSERT_TRUE(sample::installSamplePrinter("Second", "LPT2:"));
    // Memory is emptied before the reload, so the checks on the marker key and on the second
    // printer's port are answered from the file and not from what was left in memory.
    platform::clearRegistry();
    ASSERT_TRUE(platform::loadRegistry(platform::registryFile()));
    EXPECT_EQ(platform::RegOpenKey(platform::HKEY_CURRENT_USER, "Kept", &key), 0);
    platform::RegCloseKey(key);
    EXPECT_EQ(
        registryText(std::string(platform::kPrintersKey) + "\\Second", platform::kPrinterPortValue),
        "LPT2:");
}

TEST_F(SamplePrinterTest, TheModelDataComesBackAsTheRealChain) {
    ASSERT_TRUE(GDriverServer::loadDriverSettings(driver));
    // The device tree as a whole is a composite, and the printer is one peripheral reached through
    // it. Pointers are asserted because the lines after them dereference them; plain values are
    // only expected, so one wrong value does not hide the others.
    ASSERT_NE(dynamic_cast<GPeripheralComposite*>(driver.deviceTree()), nullptr);
    auto* printer = dynamic_cast<GPrinter*>(driver.printerPeripheral());
    ASSERT_NE(printer, nullptr);
    ASSERT_NE(printer->jobWrapper(), nullptr);
    EXPECT_EQ(printer->jobWrapper()->isA(), GPJL::kClassId);
    ASSERT_NE(printer->languageWriter(), nullptr);
    EXPECT_EQ(printer->languageWriter()->isA(), GSaltor::kClassId);
    // A comparison of pointers, not of contents: the driver's printing language and the printer's
    // writer must be one and the same object, or changes made through one would not show in the
    // other.
    EXPECT_EQ(driver.printingLanguage(), printer->languageWriter());
    const auto* technology = dynamic_cast<const GStringAttribute*>(
        printer->languageWriter()->configuration()->findById(kTechnologyTextId));
    ASSERT_NE(technology, nullptr);
    EXPECT_EQ(technology->value(), "PCL XL");

    const auto* pool = dynamic_cast<const GMediaPool*>(driver.mediaPool());
    ASSERT_NE(pool, nullptr);
    // The lookup takes the size, the orientation in degrees and the resolution, and the results
    // are in dots at that resolution. The margin of 100 is taken off both sides: 4960 - 200 = 4760
    // and 7016 - 200 = 6816.
    const GMedia* a4 = pool->findBySizeId(sample::kA4, 0, 600);
    ASSERT_NE(a4, nullptr);
    EXPECT_EQ(a4->paperSize(), (GPoint{4960, 7016}));
    EXPECT_EQ(a4->imageableSize(), (GPoint{4760, 6816}));
    EXPECT_EQ(a4->imageableOrigin(), (GPoint{100, 100}));
    // Turned by 90 degrees the sides change places: 11 inches at 300 dpi give a width of 3300, and
    // 8.5 inches a height of 2550. The margin is scaled too, 50 dots here against 100 at 600 dpi.
    const GMedia* letter = pool->findBySizeId(sample::kLetter, 90, 300);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->paperSize(), (GPoint{3300, 2550}));
    EXPECT_EQ(letter->imageableOrigin(), (GPoint{50, 50}));
    // The offset paper leaves twice the margin right and bottom.
    const GMedia* offset = pool->findBySizeId(sample::kOffsetLetter, 0, 600);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->paperSize(), (GPoint{5100, 6600}));
    // 100 dots go at the left and top and 200 at the right and bottom: 5100 - 300 = 4800 and 6600
    // - 300 = 6300. The origin alone could not tell this paper from one with even margins.
    EXPECT_EQ(offset->imageableSize(), (GPoint{4800, 6300}));
    EXPECT_EQ(offset->imageableOrigin(), (GPoint{100, 100}));

    std::int16_t id = 0;
    // System ids are the Windows paper numbers, 9 for A4 and 1 for Letter. The mapping is tried in
    // both directions; the same variable receives each result, so every check has to follow its
    // own call.
    EXPECT_TRUE(driver.mapSystemToDriverId(9, id));
    EXPECT_EQ(id, sample::kA4);
    EXPECT_TRUE(driver.mapDriverToSystemId(sample::kLetter, id));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(driver.mapSystemToDriverId(sample::kSystemOffsetLetter, id));
    EXPECT_EQ(id, sample::kOffsetLetter);

    const MPersistent* configuration = driver.printerConfiguration();
    std::int16_t margin = 0;
    EXPECT_TRUE(attributeValue(configuration->findById(kHorizontalMarginId), margin));
    EXPECT_EQ(margin, sample::kMargin);
    const MPersistent* capabilities = configuration->findById(kCapabilitiesId);
    ASSERT_NE(capabilities, nullptr);
    // The cast fails both for a missing set and for one restored as another class, and the id is
    // printed to tell which it was. The unchecked cast after the loop relies on the polygon set
    // having passed here.
    for (std::int32_t set : {kClipCapsId, kCurveCapsId, kLineCapsId, kPolygonCapsId, kBitmapCapsId,
                             kRasterCapsId, kDeviceTextCapsId}) {
        EXPECT_NE(dynamic_cast<const GCapabilities*>(capabilities->findById(set)), nullptr) << set;
    }
    EXPECT_TRUE(
        static_cast<const GCapabilities*>(capabilities->findById(kPolygonCapsId))->isSet(9));
    EXPECT_EQ(driver.paperHandlingDevices()->entries(), 4)
        << "the input side, the two optional units, the output side";
}

TEST_F(SamplePrinterTest, AWholeJobThroughTheRestoredChainIsWellFormed) {
    setJobSettings({{0x109, 0}, {0x104, sample::kA4}});
    // The layer collects what the driver writes to its output channels, so it has to be in place
    // before the job starts and must outlive the reference to the bytes taken below.
    ChannelDriverLayer layer;

    driver.startJob();
    EXPECT_EQ(driver.languageClassId(), GSaltor::kClassId);
    EXPECT_TRUE(driver.passThroughAllowed());
    // The document is marked pending between startJob() and beginOutput(), and only then do the
    // page and document commands follow. Zero is success for each step, and the assertions stop
    // the test at the first step that fails.
    driver.setDocumentPending();
    ASSERT_EQ(driver.beginOutput(), 0);
    ASSERT_EQ(driver.processCommand(driver.makePageStart()), 0);
    ASSERT_EQ(driver.processCommand(driver.makePageEnd()), 0);
    ASSERT_EQ(driver.processCommand(driver.makeDocumentEnd()), 0);
    // One channel means the whole job went out through a single opening of the port; the checks
    // below read its bytes as one stream.
    ASSERT_EQ(layer.channels.size(), 1u);
    const std::string& bytes = layer.channels[0]->bytes;

    const std::string uel = "\x1B%-12345X";
    // A reverse search limited to position 0 can match only at the very start, so this is a test
    // for a prefix that does not scan the rest of the job.
    EXPECT_EQ(bytes.rfind(uel + "@PJL JOB NAME=", 0), 0u);
    const std::size_t enter = bytes.find("@PJL ENTER LANGUAGE=PCLXL\r\n");
    ASSERT_NE(enter, std::string::npos);
    // The stream header follows: binary, low byte first, class 2.0.
    EXPECT_EQ(bytes.substr(enter + 27, 2), ") ");
    EXPECT_NE(bytes.find("-PCL XL;2;0;", enter), std::string::npos);
    // The page: the media source of tray 1 (3, attribute 0x26) and the size by name (0x25).
    EXPECT_NE(bytes.find(std::string("\xC0\x03\xF8\x26", 4)), std::string::npos);
    // The length 8 is given because the text holds a zero byte, at which a plain C string would
    // end. The literal is split after \x00 since A and 4 are hexadecimal digits and would
    // otherwise be read as part of the escape. The bytes 02 00 count the two letters of the name,
    // low byte first.
    EXPECT_NE(bytes.find(std::string("\xC8\xC1\x02\x00"
                                     "A4\xF8\x25",
                                     8)),
              std::string::npos);
    EXPECT_NE(bytes.find(uel + "@PJL EOJ"), std::string::npos);
    // The job closes with the same escape sequence that opened it, as its very last bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - uel.size()), uel);

    expectWellFormedJob(bytes, "sample-job.prn");
}

// The PostScript sample printer, installed beside the PCL XL one.
class PostScriptSamplePrinterTest : public SamplePrinterTest {
protected:
    void SetUp() override {
        SamplePrinterTest::SetUp();
        const sample::SampleModel& model = sample::sampleModel(sample::Language::PostScript);
        // The base class has already installed the PCL XL printer and reloaded the registry. The
        // second installation therefore needs its own clearing and reload, so that this printer
        // too is read from the file.
        ASSERT_TRUE(sample::installSamplePrinter(model.printerName, sample::kPortName,
                                                 sample::Language::PostScript));
        platform::clearRegistry();
        ASSERT_TRUE(platform::loadRegistry(platform::registryFile()));
        // Without this the driver would keep the PCL XL names, and the test would run its job on
        // the wrong model.
        driver.useModel(model);
    }
};

TEST_F(PostScriptSamplePrinterTest, ABinaryJobThroughTheRestoredChainRenders) {
    GHOSTSCRIPT_OR_SKIP();
    // Letter, tray 1, binary data allowed (574 = 0).
    setJobSettings({{0x109, 0}, {0x104, sample::kLetter}, {kAsciiOnlyId, 0}});
    ChannelDriverLayer layer;

    driver.startJob();
    EXPECT_EQ(driver.languageClassId(), GPostScript::kClassId);
    driver.setDocumentPending();
    ASSERT_EQ(driver.beginOutput(), 0);
    // Two empty pages, the number the renderer must give back below; a page lost or added between
    // the page commands would change that count.
    for (int page = 0; page < 2; ++page) {
        ASSERT_EQ(driver.processCommand(driver.makePageStart()), 0);
        ASSERT_EQ(driver.processCommand(driver.makePageEnd()), 0);
    }
    ASSERT_EQ(driver.processCommand(driver.makeDocumentEnd()), 0);
    ASSERT_EQ(layer.channels.size(), 1u);
    const std::string& bytes = layer.channels[0]->bytes;
    // The binary quoting starts the document; tray 1 is MediaPosition 1.
    EXPECT_NE(bytes.find("@PJL ENTER LANGUAGE=POSTSCRIPT\r\n\x01M%!PS-Adobe-3.0\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("/MediaPosition 1\r\n"), std::string::npos);
    // The span is a view of the channel's bytes, not a copy, so the layer must stay alive until
    // rendering is done.
    const std::span job(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::optional<std::vector<std::uint8_t>> document = ghostscript::interpretable(job);
    ASSERT_TRUE(document);
    // Comparing with an empty list, instead of asking whether the list is empty, makes a failure
    // print the problems themselves.
    EXPECT_EQ(dsc::problems(std::string(document->begin(), document->end())),
              std::vector<std::string>{});
    ghostscript::Run run;
    // Rendering fills the run record, so the errors can be checked only after this call.
    EXPECT_EQ(ghostscript::render(job, &run).size(), 2u);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
}

} // namespace

namespace {

// The sample printer's settings preparation with a font DIMM in the second slot: its list
// reaches "AddedFonts" and the PCL XL writer's device font list.
TEST_F(SamplePrinterTest, StorageFontsReachTheWritersDeviceFontList) {
    ASSERT_TRUE(GDriverServer::loadDriverSettings(driver));
    auto* writer = dynamic_cast<GPrintingLanguage*>(
        dynamic_cast<GPrinter*>(driver.printerPeripheral())->languageWriter());
    ASSERT_NE(writer, nullptr);
    const GDeviceFontListComposite* fonts = writer->deviceFontList();
    // The list the writer hands out is the very object in its configuration. The test can keep
    // this pointer and watch the list change through it. It starts out empty, so what appears
    // later comes from the DIMM.
    ASSERT_EQ(writer->configuration()->findById(kDeviceFontListId), fonts)
        << "the model data give the writer its list";
    EXPECT_EQ(fonts->count(), 0);

    const std::vector<std::uint8_t> file =
        msdFontFile(7, {{"Alpha", "S1", 700, 1, 0x21, 2, 0, {101, 5}}});
    ASSERT_TRUE(writeMSDFontFile("C:\\FONTS\\DIMM2.FNT", file));
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts2", "C:\\FONTS\\DIMM2.FNT"));
    // State 1 switches the slot on. The path and the state are both set before the fonts are
    // refreshed.
    setMassStorageDeviceState(driver, 7, 1);

    // refreshAddedFonts() hands over a list that the caller must delete, hence the unique_ptr.
    // pruneAddedFonts() is lent the plain pointer and is the step after which the writer's own
    // list is checked.
    std::unique_ptr<GDeviceFontListComposite> added(driver.refreshAddedFonts());
    ASSERT_NE(added, nullptr);
    driver.pruneAddedFonts(added.get());
    const auto* list = dynamic_cast<const GDeviceFontList*>(fonts->findById(423));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->descriptions().size(), 1u);
    EXPECT_EQ(list->descriptions()[0].storageType(), GDeviceFontDescription::kDimmStorage);
    // The list is read back from the printer's stored objects as a separate object, so it is
    // compared by content. It also survives the reset of the refreshed list further down and
    // serves as the reference for the second pass.
    std::unique_ptr<MPersistent> stored(factory->loadNamedObject(driver, "AddedFonts", 0));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->isEqualTo(*added));

    // A copy is taken because the second pass may replace the list that the pointer refers to; the
    // last check then compares contents, not addresses.
    const std::unique_ptr<MPersistent> first(list->copy());
    added.reset(driver.refreshAddedFonts());
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->isEqualTo(*stored)) << "the same stamp changes nothing";
    driver.pruneAddedFonts(added.get());
    // Still one list after the second pass: running the preparation again must not add the same
    // DIMM twice.
    EXPECT_EQ(fonts->count(), 1);
    ASSERT_NE(fonts->findById(423), nullptr);
    EXPECT_TRUE(fonts->findById(423)->isEqualTo(*first));
}

// A font switched off on its DIMM through the DIMM editing unit: the file is rewritten with
// the stamp one higher, and the next settings preparation lists only the other font.
TEST_F(SamplePrinterTest, AFontSwitchedOffOnItsDimmLeavesTheWritersList) {
    ASSERT_TRUE(GDriverServer::loadDriverSettings(driver));
    auto* writer = dynamic_cast<GPrintingLanguage*>(
        dynamic_cast<GPrinter*>(driver.printerPeripheral())->languageWriter());
    ASSERT_NE(writer, nullptr);
    const std::vector<std::uint8_t> file = msdFontFile(
        7, {{"Alpha", "S1", 400, 0, 0x04, 2, 0, {101}}, {"Beta", "S2", 400, 0, 0x04, 2, 0, {101}}});
    ASSERT_TRUE(writeMSDFontFile("C:\\FONTS\\DIMM2.FNT", file));
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts2", "C:\\FONTS\\DIMM2.FNT"));
    setMassStorageDeviceState(driver, 7, 1);

    // The three objects build on one another: the host block holds the driver and device tree, the
    // guardian takes its block, and the feature works through the guardian. They must be created
    // in this order and go out of scope in reverse.
    SheetHostBlock host(&driver, nullptr, driver.deviceTree());
    GGuardian guardian(host.block());
    GFontDimmFeature feature(guardian);
    feature.loadDevices();
    ASSERT_EQ(feature.deviceCount(), 1);
    // Switching the font off changes the feature's device; apply() is the step that carries it to
    // the file. The new reader afterwards opens the file on its own, so it checks the written
    // result: stamp 7 has become 8.
    ASSERT_EQ(feature.deviceAt(0)->setFontState("Beta", 0), 1);
    feature.apply();
    GMSDFontDataReader reader(7, driver);
    std::int32_t id = 0;
    // open() supplies the id that load() needs, and the stamp is read after both have succeeded.
    ASSERT_NE(reader.open(id), nullptr);
    ASSERT_NE(reader.load(id), nullptr);
    EXPECT_EQ(reader.stamp(), 8u);

    std::unique_ptr<GDeviceFontListComposite> added(driver.refreshAddedFonts());
    ASSERT_NE(added, nullptr);
    driver.pruneAddedFonts(added.get());
    const auto* list =
        dynamic_cast<const GDeviceFontList*>(writer->deviceFontList()->findById(423));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->descriptions().size(), 1u);
    EXPECT_EQ(list->descriptions()[0].faceName(), "Alpha");
}

// The font DIMM switch turned off on the sample printer: every DIMM slot is switched off, and
// the next settings preparation leaves the DIMM's fonts out of the writer's list.
TEST_F(SamplePrinterTest, TheDimmSwitchTurnedOffTakesTheDimmFontsOut) {
    ASSERT_TRUE(GDriverServer::loadDriverSettings(driver));
    auto* writer = dynamic_cast<GPrintingLanguage*>(
        dynamic_cast<GPrinter*>(driver.printerPeripheral())->languageWriter());
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writeMSDFontFile("C:\\FONTS\\DIMM2.FNT",
                                 msdFontFile(7, {{"Alpha", "S1", 400, 0, 0x04, 2, 0, {101}}})));
    ASSERT_TRUE(GOSServicesFactory::instance()->setPrinterString(driver, "DIMMFonts2",
                                                                 "C:\\FONTS\\DIMM2.FNT"));
    setMassStorageDeviceState(driver, 7, 1);
    // A first pass with the slot switched on puts the DIMM's list under id 423. Without it, the
    // final check for a missing list would pass even if the switch did nothing.
    std::unique_ptr<GDeviceFontListComposite> added(driver.refreshAddedFonts());
    driver.pruneAddedFonts(added.get());
    ASSERT_NE(writer->deviceFontList()->findById(423), nullptr);

    GAttributeComposite settings(0);
    // The switch begins as on, value 1, so that setting it to 0 is a real change. The settings
    // live on the stack and are lent to the host block by address, so they are declared before it.
    settings.insert(new GValueAttribute(1, kDimmMassStorageId));
    SheetHostBlock host(&driver, &settings, driver.deviceTree());
    GGuardian guardian(host.block());
    GKVWDIMMInstalledFeature feature(guardian);
    ASSERT_TRUE(feature.setValue(0));
    // One switch governs all four slots, though the test turned on only slot 7. State 2 is the
    // switched-off state.
    for (int slot = 6; slot <= 9; ++slot) {
        EXPECT_EQ(massStorageDeviceState(driver, slot), 2) << slot;
    }
    added.reset(driver.refreshAddedFonts());
    driver.pruneAddedFonts(added.get());
    EXPECT_EQ(writer->deviceFontList()->findById(423), nullptr);
}

// The filters stand before the printer in the agreed order, driver end first; every one is
// built.
TEST(SampleFilterOrderTest, TheChainHoldsTheFiltersInTheirOrderByClassId) {
    // The order is written out in full here, so a change to the shared constant has to be made in
    // this list as well. The array size of 20 is part of the check.
    EXPECT_EQ(sample::kSampleFilterOrder,
              (std::array<std::uint16_t, 20>{1112, 1115, 1102, 1101, 1105, 1103, 1104,
                                             1108, 1107, 1114, 1119, 1118, 1111, 1117,
                                             1110, 1120, 1109, 1113, 1116, 1106}));
    std::vector<std::uint16_t> built;
    // The filters come as raw pointers that the caller owns, and each is deleted once its class id
    // is noted. Comparing the ids of the built objects ties the real chain to the constant, which
    // the first check alone does not.
    for (GPeripheral* filter : sample::newSampleFilters()) {
        built.push_back(filter->isA());
        delete filter;
    }
    EXPECT_EQ(built, std::vector<std::uint16_t>(sample::kSampleFilterOrder.begin(),
                                                sample::kSampleFilterOrder.end()));
}

} // namespace

namespace {

// The faces of the sample printer's resident fonts, each list of names as it stands.
std::vector<std::string> residentFaces(sample::Language language) {
    // The printer is built directly, with no registry, model file or driver, so the tests using
    // this function need no fixture. The faces are copied out as strings because the printer and
    // its lists are destroyed on return.
    std::unique_ptr<GPrinter> printer(sample::newSamplePrinter(language));
    auto* writer = dynamic_cast<GPrintingLanguage*>(printer->findById(kLanguageWriterId));
    std::vector<std::string> faces;
    std::unique_ptr<MPersistentIterator> lists = writer->deviceFontList()->createIterator();
    // The iterator starts in front of the first entry, so advance() comes before current().
    // Entries that are not font lists are passed over. A face is added once for each description,
    // so one with four styles appears four times.
    while (lists->advance()) {
        if (const auto* list = dynamic_cast<const GDeviceFontList*>(lists->current())) {
            for (const GDeviceFontDescription& description : list->descriptions()) {
                faces.push_back(description.faceName());
            }
        }
    }
    return faces;
}

// A printer font stands in for the platform's font of its name only with that font's widths:
// the faces the platform serves by a DejaVu stand-in are not offered, those it serves as
// themselves are.
TEST(SampleResidentFontsTest, OnlyFacesThePlatformServesAsThemselves) {
    if (!platform::isStandInFace("Arial") || !platform::isStandInFace("Times New Roman")) {
        GTEST_SKIP() << "the platform serves no stand-in faces (fonts-dejavu-core is absent)";
    }
    using Faces = std::vector<std::string>;
    EXPECT_EQ(residentFaces(sample::Language::Pcl5e), Faces{"Line Printer"});
    EXPECT_EQ(residentFaces(sample::Language::PostScript),
              (Faces{"Helvetica,", "Times,", "Helvetica,", "Helvetica,", "Helvetica,", "Times,",
                     "Times,", "Times,"}));
    // With a font of its own registered, Arial counts as served by itself. A single entry of
    // weight 400 is enough to bring back all four Arial fonts, so the choice goes by face name and
    // not by style.
    platform::registerCatalogueFont(
        {"Arial", 400, false, "", truetype_test::TrueTypeBuilder::sample().bytes()});
    const Faces pcl5e = residentFaces(sample::Language::Pcl5e);
    const Faces postScript = residentFaces(sample::Language::PostScript);
    // Both lists are taken while the font is registered, and the catalogue is reset before they
    // are compared, so the added font does not reach later tests.
    platform::resetFontCatalogue();
    EXPECT_EQ(pcl5e, (Faces{"Arial", "Arial", "Arial", "Arial", "Line Printer"}));
    EXPECT_EQ(postScript.front(), "Arial,Helvetica,");
    EXPECT_EQ(postScript[1], "Times,");
}

} // namespace
