// The converter: the printer names and the stale test, the import run with its stamps and its
// quick set, the adjustments after a print-settings import, and the export run.
#include "DmcFixture.h"

#include "config/GWin16DMC.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GStringAttribute.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

// The trailing separator lets a printer name be appended directly.
constexpr const char* kPrinters = "System\\CurrentControlSet\\Control\\Print\\Printers\\";

// Exposes the adjustments that follow a print-settings import.
class TestDMC : public GWin16DMC {
public:
    using GDMC::adjustPrintingAfterImport;
    using GDMC::copyPrintingToDevice;
    using GWin16DMC::GWin16DMC;
};

// A failed assertion leaves only this helper, not the calling test, and gtest allows ASSERT_EQ
// only in functions that return void. RegCreateKey also opens a key that exists already, so the
// helper can overwrite a value set earlier.
void setString(platform::HKEY root, const std::string& key, const char* name, const char* text) {
    platform::HKEY handle = 0;
    ASSERT_EQ(platform::RegCreateKey(root, key.c_str(), &handle), platform::ERROR_SUCCESS);
    // The size of REG_SZ data includes the terminating null, hence the length plus 1.
    platform::RegSetValueEx(handle, name, platform::REG_SZ, reinterpret_cast<const BYTE*>(text),
                            DWORD(std::string(text).size() + 1));
    platform::RegCloseKey(handle);
}

class DmcConverterTest : public DmcDriverTest {
protected:
    void SetUp() override {
        DmcDriverTest::SetUp();
        platform::installPrinter("Office", sample::kModelName, "LPT1:");
        // A run goes ahead only for a printer that is not stale, so the common case is set up here
        // and single tests override it.
        setStale("Office", "FALSE");
        // The stamp is made from the clock; a fixed one turns it into a text that the tests can
        // compare, month first.
        services().setFixedClock(2005, 7, 4, 10, 30, 0, 1);
        // The sample reports its configuration itself (quick-set mode); these runs are full.
        setAttributeValue(findSetting(findSetting(&configuration(), 228), 313), 0);
        // The rows go in before the scope opens, so the table is complete from the moment it is in
        // force.
        registry_.addRows(foundationClassRows());
        scope_ = std::make_unique<KitClassRegistry::Scope>(registry_);
    }
    void TearDown() override {
        // The scope refers to registry_ and was opened after the base set-up, so it is closed
        // before the base tears down.
        scope_.reset();
        DmcDriverTest::TearDown();
    }
    // The cast is not checked at run time: it holds only while the fixture has a
    // TestServicesFactory installed as the instance.
    static TestServicesFactory& services() {
        return static_cast<TestServicesFactory&>(*GOSServicesFactory::instance());
    }
    static void setStale(const std::string& printer, const char* text) {
        setString(HKEY_LOCAL_MACHINE, kPrinters + printer + "\\PrinterDriverData", "Stale", text);
    }
    // "-" is the default for a value that does not exist, so an expected "-" in the tests means
    // that nothing was written.
    std::string printerString(const char* name) {
        return services().getPrinterString(*driver_, name, "-");
    }
    // A full import of the physical and the printing features into the tree.
    std::int16_t run(MPersistent* tree, const std::string& printer = "Office",
                     std::uint32_t kind = 0) {
        // The converter dies when this function returns, and its destructor stores the quick set.
        // After run() the printer values are therefore final, while a test that wants to see the
        // state before that keeps a converter of its own.
        TestDMC converter(tree, driver_);
        return converter.synchronize(printer, kind);
    }
    // The match is by prefix, so "DMCStartConfig" counts starts for whatever printer and a longer
    // text narrows it down. The record is read and not emptied, so counts add up over several runs
    // until a test clears it.
    int count(const std::string& call) {
        int n = 0;
        for (const std::string& line : table().calls) {
            n += line.rfind(call, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    // The stored quick set is read back through the class table.
    KitClassRegistry registry_;
    // Declared after registry_ because members are destroyed in reverse order: the scope has to go
    // before the table it refers to.
    std::unique_ptr<KitClassRegistry::Scope> scope_;
    // The tree that "Office"'s library features change: duplex unit, memory and work space,
    // duplex and output bin.
    static std::unique_ptr<GAttributeComposite> officeTree() {
        // Each starting value differs from what the library delivers (308 from 0 to 1, 925 from 8
        // to 16, 307 from 1000 to 1400, 253 from 0 to 2, 248 from 0 to 1), so all five must show
        // up as changes.
        return root({composite(362, {{253, 0}, {248, 0}}),
                     composite(365, {{308, 0}, {925, 8}, {307, 1000}}), lockList()});
    }
    void fillOfficeLibrary() {
        table().printer = u"Office";
        table().groups[u"physical"] = {u"DuplexUnit", u"Memory"};
        table().groups[u"printing"] = {u"Duplex", u"OutputBin"};
        table().values[u"physical/DuplexUnit"] = u"Installed";
        table().values[u"physical/Memory"] = u"16";
        table().values[u"printing/Duplex"] = u"TRUE";
        // Duplex is spread over two keys: TRUE together with LongEdge ends as 2 in setting 253.
        table().values[u"printing/Duplex/DuplexEdge"] = u"LongEdge";
        table().values[u"printing/OutputBin"] = u"Top";
    }
};

// The text from the last comma on is cut first and backslashes become commas afterwards. In the
// other order the converted ",,srv,laser" would lose its printer. For "a\b,c\d,e" the cut leaves
// "a\b,c\d" as the full name, the conversion gives "a,b,c,d", and the short name "d" is what
// follows the last backslash; without a backslash it is the whole name.
TEST_F(DmcConverterTest, PrinterNamesAreCutAndConverted) {
    struct Case {
        const char* name;
        const char* current;
        const char* shortName;
        const char* full;
        const char* connection;
    };
    for (const Case& c : {
             Case{"Office,winspool,LPT1:", "Office,winspool", "Office,winspool", "Office,winspool",
                  "Office,winspool"},
             Case{"\\\\srv\\laser", ",,srv,laser", "laser", "\\\\srv\\laser", ",,srv,laser"},
             Case{"a\\b,c\\d,e", "a,b,c,d", "d", "a\\b,c\\d", "a,b,c,d"},
             Case{"srv\\", "srv,", "", "srv\\", "srv,"},
             Case{",,,", ",,", ",,", ",,", ",,"},
             Case{"", "", "", "", ""},
         }) {
        TestDMC converter(nullptr, driver_);
        converter.setPrinterName(c.name);
        EXPECT_EQ(converter.currentName(), c.current) << c.name;
        EXPECT_EQ(converter.shortName(), c.shortName) << c.name;
        EXPECT_EQ(converter.fullName(), c.full) << c.name;
        EXPECT_EQ(converter.connectionName(), c.connection) << c.name;
    }
}

TEST_F(DmcConverterTest, StaleFollowsTheKindOfPrinter) {
    // A printer of this machine under its short name or, failing that, its connection name;
    // the run then uses the short-name copy or the full name.
    struct Case {
        const char* name;
        // Kinds 0 and 1 look among the printers of the machine and kind 2 among the user's
        // connections; kind 5 answers "not stale" even for a printer that has no key.
        std::uint32_t kind;
        int stale;
        const char* current;
    };
    // "laser" exists under its short name. "color" exists only in the comma form, so its lookup
    // needs the second attempt.
    platform::installPrinter("laser", sample::kModelName, "LPT1:");
    setStale("laser", "FALSE");
    platform::installPrinter(",,srv,color", sample::kModelName, "LPT1:");
    setStale(",,srv,color", "TRUE");
    // A backslash separates registry keys, so a connection can be a single key only in the comma
    // form of its name.
    setString(HKEY_CURRENT_USER, "Printers\\Connections\\,,srv,laser", "Stale", "FALSE");
    setString(HKEY_CURRENT_USER, "Printers\\Connections\\,,srv,color", "Stale", "true");
    for (const Case& c : {
             Case{"Office", 0, 0, "Office"},
             Case{"\\\\srv\\laser", 1, 0, "laser"},
             Case{"\\\\srv\\color", 0, 1, "\\\\srv\\color"},
             Case{"Missing", 0, 1, "Missing"},
             Case{"\\\\srv\\laser", 2, 0, "\\\\srv\\laser"},
             Case{"\\\\srv\\color", 2, 0, "\\\\srv\\color"}, // "true" is not "TRUE"
             Case{"\\\\srv\\other", 2, 1, ",,srv,other"},
             Case{"Missing", 5, 0, "Missing"},
         }) {
        TestDMC converter(nullptr, driver_);
        converter.setPrinterKind(c.kind);
        converter.setPrinterName(c.name);
        EXPECT_EQ(converter.isStale(), c.stale) << c.name << " kind " << c.kind;
        // isStale() also chooses the name the run will use, so this has to be read after it:
        // "\\srv\laser" is ",,srv,laser" once the name is set and becomes "laser" through the
        // lookup for kind 1. When no connection is found, as for "other", the comma form stays.
        EXPECT_EQ(converter.currentName(), c.current) << c.name << " kind " << c.kind;
    }

    // A printer without key stops the run with "ERROR".
    auto tree = officeTree();
    // The missing key counts as stale, so the library is not even opened. The stamp is still
    // written, because it is stored through the driver object and not under the name asked for.
    EXPECT_EQ(run(tree.get(), "Nobody"), 0);
    EXPECT_EQ(printerString("DMCLastUpdate"), "ERROR");
    EXPECT_EQ(count("DMCStartConfig"), 0);

    // A "Stale" of another type reads as the default "FALSE".
    platform::HKEY handle = 0;
    platform::RegCreateKey(HKEY_LOCAL_MACHINE,
                           (kPrinters + std::string("Office\\PrinterDriverData")).c_str(), &handle);
    const DWORD one = 1;
    // This replaces the string of the same name, so only the type, not a missing value, can make
    // the lookup use its default.
    platform::RegSetValueEx(handle, "Stale", platform::REG_DWORD,
                            reinterpret_cast<const BYTE*>(&one), 4);
    platform::RegCloseKey(handle);
    TestDMC converter(nullptr, driver_);
    converter.setPrinterName("Office");
    EXPECT_EQ(converter.isStale(), 0);
}

TEST_F(DmcConverterTest, AFullRunImportsStampsAndKeepsTheQuickset) {
    fillOfficeLibrary();
    auto tree = officeTree();
    // The memory import needs this member as its target in the configuration; it starts at 8 so
    // that the 16 checked below is visibly new.
    findSetting(&configuration(), 228)->insert(new GValueAttribute(8, 201));
    {
        // The inner block ends the converter's life before the quick set is read: inside it the
        // value is still absent, after it the destructor has stored it.
        TestDMC converter(tree.get(), driver_);
        EXPECT_EQ(converter.synchronize("Office", 0), 1);
        EXPECT_EQ(count("DMCStartConfig Office 0 DMC_DRIVER"), 1);
        EXPECT_EQ(count("DMCEndConfig"), 1);
        EXPECT_EQ(count("DMCEnumFeatures physical"), 1);
        EXPECT_EQ(count("DMCEnumFeatures printing"), 1);
        EXPECT_EQ(printerString("LastUpdateType"), "Admin");
        EXPECT_EQ(printerString("DMCLastUpdate"), "07/ 04/ 2005");
        // The list is in the order of the writes, the physical features before the printing ones.
        // 307 has no feature of its own in the library; its new value is recorded right after the
        // memory's 925.
        EXPECT_EQ(ids(converter.changedList()),
                  (std::vector<std::int32_t>{308, 925, 307, 253, 248}));
        EXPECT_EQ(printerString("DMCQuickset"), "-") << "stored only on destruction";
    }
    EXPECT_EQ(value(tree.get(), 308), 1);
    EXPECT_EQ(value(tree.get(), 925), 16);
    EXPECT_EQ(value(tree.get(), 307), 1400);
    EXPECT_EQ(value(tree.get(), 253), 2);
    EXPECT_EQ(value(tree.get(), 248), 1);
    // The installed options reached the printer configuration (memory: 201 of 228).
    EXPECT_EQ(value(findSetting(&configuration(), 228), 201), 16);

    // The loaded object belongs to the caller, hence the unique_ptr.
    std::unique_ptr<MPersistent> quickset(services().loadNamedObject(*driver_, "DMCQuickset", 0));
    auto* loaded = dynamic_cast<GAttributeComposite*>(quickset.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->objectId(), 1101);
    // The stored quick set is the whole changed list, installed options included, once a print
    // setting is among the changes.
    EXPECT_EQ(ids(*loaded), (std::vector<std::int32_t>{308, 925, 307, 253, 248}));
    EXPECT_EQ(value(loaded, 307), 1400);
}

TEST_F(DmcConverterTest, OnlyInstalledOptionsChangedGiveNoQuickset) {
    fillOfficeLibrary();
    // An empty list is not a missing one: the group can still be read and the run succeeds, with
    // 308, 925 and 307 as its changes.
    table().groups[u"printing"] = {};
    auto tree = officeTree();
    EXPECT_EQ(run(tree.get()), 1);
    EXPECT_EQ(printerString("LastUpdateType"), "Admin");
    EXPECT_EQ(printerString("DMCLastUpdate"), "07/ 04/ 2005");
    EXPECT_EQ(printerString("DMCQuickset"), "-");
    EXPECT_EQ(services().loadNamedObject(*driver_, "DMCQuickset", 0), nullptr);
}

// Three outcomes are kept apart. A run that is stopped before the library opens gives 0 and
// "ERROR"; one that is refused or breaks off at a feature list gives 0 and leaves the stamp alone;
// one that completes without a change or without a clock gives 1 and "ERROR".
TEST_F(DmcConverterTest, RunsThatChangeNothingOrFailAreStampedAsTheyEnd) {
    struct Case {
        const char* what;
        std::function<void(DmcConverterTest&)> prepare;
        int result;
        const char* stamp;
        // The end call has to match a successful start: 1 as soon as the run was opened, even if
        // it breaks off, and 0 if it never was.
        int ends;
    };
    for (const Case& c : {
             Case{"nothing changed",
                  [](DmcConverterTest&) {
                      table().groups[u"physical"] = {};
                      table().groups[u"printing"] = {};
                  },
                  1, "ERROR", 1},
             Case{"clock fails", [](DmcConverterTest&) { services().setClockFails(); }, 1, "ERROR",
                  1},
             Case{"start refused", [](DmcConverterTest&) { table().refusesStart = true; }, 0, "-",
                  0},
             Case{"physical unreadable",
                  [](DmcConverterTest&) { table().groups.erase(u"physical"); }, 0, "-", 1},
             Case{"printing unreadable",
                  [](DmcConverterTest&) { table().groups.erase(u"printing"); }, 0, "-", 1},
             Case{"stale", [](DmcConverterTest&) { setStale("Office", "TRUE"); }, 0, "ERROR", 0},
             Case{"library unusable",
                  [](DmcConverterTest&) { maker::registerDmcLibrary(kDirectory, "DMCGetPRV"); }, 0,
                  "ERROR", 0},
         }) {
        SCOPED_TRACE(c.what);
        maker::resetDmcStandIns();
        maker::registerDmcLibrary(kDirectory);
        services().setFixedClock(2005, 7, 4, 10, 30, 0, 1);
        // The stale case leaves "TRUE" behind; without this the case after it would stop for that
        // reason and not because of the library.
        setStale("Office", "FALSE");
        // Without the deletion a stamp from an earlier case would remain, and "-" could not show
        // that this run wrote none.
        services().deletePrinterValue(*driver_, "DMCLastUpdate");
        fillOfficeLibrary();
        // The preparation comes after the common set-up because it takes back or overrides parts
        // of it.
        c.prepare(*this);
        auto tree = officeTree();
        EXPECT_EQ(run(tree.get()), c.result);
        EXPECT_EQ(printerString("DMCLastUpdate"), c.stamp);
        EXPECT_EQ(count("DMCEndConfig"), c.ends);
        // The physical group is read first, and its failure ends the run before the printing group
        // is asked for.
        if (std::string(c.what) == "physical unreadable") {
            EXPECT_EQ(count("DMCEnumFeatures printing"), 0);
        }
    }
}

TEST_F(DmcConverterTest, QuicksetModeImportsOnlyThePrintSettings) {
    auto* options = new GAttributeComposite(228);
    options->insert(new GValueAttribute(2, 313));
    // The configuration then holds this very object, so the changes made through the pointer
    // further down reach the converter as well.
    replaceInConfiguration(options);
    fillOfficeLibrary();
    auto tree = officeTree();
    EXPECT_EQ(run(tree.get()), 1);
    EXPECT_EQ(count("DMCEnumFeatures physical"), 0);
    // Still the starting value, although the library offers "Installed": the physical group is
    // skipped in this mode.
    EXPECT_EQ(value(tree.get(), 308), 0);
    EXPECT_EQ(value(tree.get(), 248), 1);
    EXPECT_EQ(printerString("LastUpdateType"), "-");

    table().groups.erase(u"printing");
    // In a full run the same missing list makes the result 0.
    EXPECT_EQ(run(tree.get()), 1) << "even when the printing list cannot be read";
    EXPECT_EQ(count("DMCEndConfig"), 2);

    // Any other value of 313 is a normal run.
    delete options->removeById(313);
    options->insert(new GValueAttribute(1, 313));
    TestDMC converter(tree.get(), driver_);
    EXPECT_EQ(converter.isQuicksetMode(), 0);
}

TEST_F(DmcConverterTest, TheHookModuleComesFromTheConfiguration) {
    replaceInConfiguration(new GStringAttribute("C:\\WINDOWS\\SYSTEM\\QXHOOK.DLL", 994));
    maker::registerDmcHook("C:\\WINDOWS\\SYSTEM\\QXHOOK.DLL");
    // The tree starts with 248 at 0, so an answer of 1 is a change.
    maker::dmcHook().answers[{248, 0}] = 1;
    table().groups[u"physical"] = {};
    // The table holds no value for the output bin in this test, so a change can come only from the
    // hook.
    table().groups[u"printing"] = {u"OutputBin"};
    auto tree = officeTree();
    EXPECT_EQ(run(tree.get()), 1);
    EXPECT_EQ(maker::dmcHook().records.size(), 1u) << "the output bin asked the hook";
    EXPECT_EQ(printerString("DMCLastUpdate"), "07/ 04/ 2005") << "the hook's answer is a change";
}

TEST_F(DmcConverterTest, EndlessListsAndOverlongNamesAreBounded) {
    table().groups[u"physical"] = {u"x"};
    table().groups[u"printing"] = {u"x"};
    table().endlessToken = u"OutputBin";
    auto tree = officeTree();
    EXPECT_EQ(run(tree.get()), 1);
    // Both groups hand out the same token without end, and reading each stops at kMaxFeatures,
    // which gives twice that number. Reaching the limit is not an error: the run above still
    // answered 1.
    EXPECT_EQ(table().tokensHandedOut, 2 * GDMC::kMaxFeatures);

    // A printer name the library cannot be handed whole is refused before the run opens.
    const std::string longName(300, 'p');
    platform::installPrinter(longName.c_str(), sample::kModelName, "LPT1:");
    setStale(longName, "FALSE");
    // The first run has already recorded a start, so the record is emptied to let the count below
    // speak for the refused run alone.
    table().calls.clear();
    EXPECT_EQ(run(tree.get(), longName), 0);
    EXPECT_EQ(count("DMCStartConfig"), 0);
    EXPECT_EQ(printerString("DMCLastUpdate"), "ERROR");

    const std::string longest(254, 'p');
    platform::installPrinter(longest.c_str(), sample::kModelName, "LPT1:");
    setStale(longest, "FALSE");
    // The last run shall read ordinary lists again. They hold only "x", and the run still answers
    // 1.
    table().endlessToken.clear();
    EXPECT_EQ(run(tree.get(), longest), 1) << "254 bytes still go";
    EXPECT_EQ(count("DMCStartConfig " + longest), 1);
}

// Quality -1 gives 300 and quality 1 gives 600, while 0 depends on the media: 300 for "Plain", 600
// for the others tried. A force of 1 lifts even -1 with "Plain" to 600. The photo flag needs
// "PhotoGloss" somewhere in the name in exactly this case, so "ClrFastPhotoGloss" sets it and
// "photogloss" does not.
TEST_F(DmcConverterTest, TheResolutionFollowsQualityAndMedia) {
    struct Case {
        int quality;
        const char* media;
        int force;
        int dpi;
        int photo;
    };
    for (const Case& c : {
             Case{-1, "Plain", 0, 300, 0},
             Case{-1, "Bond", 0, 300, 0},
             Case{0, "Plain", 0, 300, 0},
             Case{0, "Bond", 0, 600, 0},
             Case{1, "Plain", 0, 600, 0},
             Case{-1, "Plain", 1, 600, 0},
             Case{-1, "PhotoGloss", 0, 300, 1},
             Case{0, "ClrFastPhotoGloss", 0, 600, 1},
             Case{0, "photogloss", 0, 600, 0},
         }) {
        auto* job = composite(362, {{901, c.quality}, {1029, 0}});
        // Neither outcome is 150, so both members change in every case and must be recorded.
        auto* resolution = composite(249, {{323, 150}, {324, 150}});
        job->insert(resolution);
        auto* features = composite(364, {{264, c.force}});
        features->insert(new GStringAttribute(c.media, 261));
        auto tree = root({job, features});
        TestDMC converter(tree.get(), driver_);
        // Called directly on a prepared tree, so no library run can add changes of its own.
        converter.adjustPrintingAfterImport();
        EXPECT_EQ(value(tree.get(), 323), c.dpi) << c.quality << c.media << c.force;
        EXPECT_EQ(value(tree.get(), 324), c.dpi) << c.quality << c.media << c.force;
        EXPECT_EQ(value(tree.get(), 1029), c.photo) << c.media;
        // 1029 starts at 0 and is recorded only when it becomes 1, ahead of the two resolution
        // members.
        const std::vector<std::int32_t> changed = c.photo
                                                      ? std::vector<std::int32_t>{1029, 323, 324}
                                                      : std::vector<std::int32_t>{323, 324};
        EXPECT_EQ(ids(converter.changedList()), changed);
    }

    // Without media name or resolution nothing changes.
    auto tree = root({composite(362, {{901, 1}}), composite(364, {})});
    TestDMC converter(tree.get(), driver_);
    converter.adjustPrintingAfterImport();
    EXPECT_EQ(converter.changedList().entries(), 0);
}

TEST_F(DmcConverterTest, WithoutQualityTheDeviceSettingsFollowWhenTheyDiffer) {
    // There is no 901 in this tree, which sends the adjustment to the device settings in 328. The
    // two arguments fill 293 and its counterpart 220.
    auto make = [](int sourceOrientation, int targetOrientation) {
        return root(
            {composite(362, {{250, 5}, {323, 600}, {911, 2}}),
             composite(364, {{293, sourceOrientation}, {255, 3}, {585, 1}}),
             composite(
                 328,
                 {{218, 0}, {220, targetOrientation}, {223, 0}, {242, 0}, {589, 1}, {912, 0}})});
    };
    // The trees differ only in 220, so this pair decides here. With 1 on both sides nothing is
    // copied, although 250 at 5 and 218 at 0 differ as well.
    auto same = make(1, 1);
    TestDMC unchanged(same.get(), driver_);
    unchanged.adjustPrintingAfterImport();
    EXPECT_EQ(unchanged.changedList().entries(), 0);
    EXPECT_EQ(value(same.get(), 218), 0);

    // Now 293 is 1 and 220 is 0, and that one difference brings over every pair present. 589 is
    // recorded too, although it was already equal to 585.
    auto differs = make(1, 0);
    TestDMC converter(differs.get(), driver_);
    converter.adjustPrintingAfterImport();
    // Pairs whose source or target is absent are passed over; the job table goes first.
    EXPECT_EQ(ids(converter.changedList()),
              (std::vector<std::int32_t>{218, 223, 912, 242, 220, 589}));
    // The pairs seen here are 250 to 218, 323 to 223, 911 to 912, 255 to 242 and 293 to 220.
    EXPECT_EQ(value(differs.get(), 218), 5);
    EXPECT_EQ(value(differs.get(), 223), 600);
    EXPECT_EQ(value(differs.get(), 912), 2);
    EXPECT_EQ(value(differs.get(), 242), 3);
    EXPECT_EQ(value(differs.get(), 220), 1);
}

TEST_F(DmcConverterTest, TheExportRunExportsBothGroups) {
    table().printer = u"Office";
    table().groups[u"physical"] = {u"DuplexUnit"};
    table().groups[u"printing"] = {u"OutputBin"};
    // Present but empty: the group can be read, so its export succeeds and whatever is sent comes
    // from the bundle alone.
    table().groups[u"factory/physical"] = {};
    auto tree =
        root({composite(362, {{248, 2}}), composite(365, {{308, 1}, {927, 1}}), lockList()});
    {
        TestDMC converter(tree.get(), driver_);
        // Empties the record so that the first call seen afterwards is the one that opens the
        // export.
        calls();
        EXPECT_EQ(converter.exportRun("Office"), 1);
        const auto sent = calls();
        EXPECT_EQ(sent.front(), "DMCStartExport Office DMC_DRIVER");
        EXPECT_EQ(sent.back(), "DMCEndExport");
        std::vector<std::string> exported;
        for (const std::string& line : sent) {
            if (line.rfind("DMCSetExport ", 0) == 0) {
                // 13 is the length of "DMCSetExport " with its space, so the key and the value
                // remain.
                exported.push_back(line.substr(13));
            }
        }
        // The library lists "DuplexUnit", but the export writes the key in lower case; the
        // spelling comes from the translator and not from the list.
        EXPECT_EQ(exported, (std::vector<std::string>{"physical/duplexunit Installed",
                                                      "printing/OutputBin Left"}));

        // Only "factory/physical" exports the bundle first.
        EXPECT_EQ(converter.exportFeatures(u"factory/physical"), 1);
        EXPECT_EQ(exports(), (std::vector<std::string>{"physical/Bundles QX Lumotype K4410"}));
        EXPECT_EQ(converter.exportFeatures(u"printing"), 1);
        EXPECT_EQ(exports(), (std::vector<std::string>{"printing/OutputBin Left"}));
        // A group the library does not have makes the export fail, unlike the empty one above.
        EXPECT_EQ(converter.exportFeatures(u"missing"), 0);

        table().groups.erase(u"physical");
        EXPECT_EQ(converter.exportRun("Office"), 0);
        EXPECT_EQ(count("DMCEnumFeatures printing"), 0);
        // The failure at the physical group skips the printing one, but the export that was opened
        // is still closed.
        EXPECT_EQ(count("DMCEndExport"), 1);
        table().refusesStart = true;
        // Drops the end call of the failed run, which would otherwise be counted below.
        calls();
        EXPECT_EQ(converter.exportRun("Office"), 0);
        // A refused start opens nothing, so there is nothing to close.
        EXPECT_EQ(count("DMCEndExport"), 0);
        EXPECT_EQ(converter.writeQuickset(nullptr), 1);
    }
    EXPECT_EQ(printerString("DMCQuickset"), "-") << "an export changes nothing";
}

} // namespace
