#include "ServicesFactoryFixture.h"

#include "fonts/GBitmapFontManager95.h"
#include "fonts/GFontMetrics95.h"
#include "foundation/GResourceMgr.h"
#include "foundation/GSimpleSemaphore.h"
#include "image/HugeMemory.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/Registry.h"
#include "platform/win16/SystemInfo.h"

#include <fstream>
#include <memory>
#include <regex>

using namespace platform;

namespace {

// Creates the key if needed and stores the text with its closing zero, which the + 1 counts.
void setMachineText(const std::string& key, const char* name, const std::string& text) {
    HKEY handle = 0;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, key.c_str(), &handle), ERROR_SUCCESS);
    RegSetValueEx(handle, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>(text.size() + 1));
    RegCloseKey(handle);
}

// Stores exactly the given bytes under any type and adds no zero, so tests can plant values of the
// wrong type or length.
void setMachineBytes(const std::string& key, const char* name, DWORD type,
                     const std::vector<BYTE>& bytes) {
    HKEY handle = 0;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, key.c_str(), &handle), ERROR_SUCCESS);
    RegSetValueEx(handle, name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
}

TEST_F(ServicesFactoryTest, HolderKeepsOneCurrentFactory) {
    EXPECT_EQ(GOSServicesFactory::instance(), factory);
    // From here until it is set again below, the factory member points at a deleted object.
    auto* second = new TestServicesFactory();
    EXPECT_EQ(GOSServicesFactory::instance(), second) << "the first one is deleted";
    // Deleting the current factory directly also empties the holder, so no stale pointer stays
    // behind.
    delete second;
    EXPECT_EQ(GOSServicesFactory::instance(), nullptr);
    factory = new TestServicesFactory();
    servicesFactoryHolderDestroy();
    EXPECT_EQ(GOSServicesFactory::instance(), nullptr);
    factory = new TestServicesFactory();
}

TEST_F(ServicesFactoryTest, TempNamesFollowThePattern) {
    // The names are seeded from the clock, so it has to stand still for two calls to give the same
    // name.
    factory->setFixedClock(2000, 1, 1, 0, 0, 0, 6);
    const std::regex shape(R"(C:\\TMP\\[0-9A-Z]{8}\.[0-9A-Z]{3})");
    const std::string first = factory->tempName("C:\\TMP", "", false);
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    EXPECT_EQ(factory->tempName("C:\\TMP\\", "", false), first)
        << "same seed, and the separator is not doubled";
    // Each & is replaced by a random character and the rest is kept. With no directory, no
    // separator is put in front.
    EXPECT_EQ(factory->tempName("", "AB&.X", false).substr(0, 2), "AB");
    EXPECT_EQ(factory->tempName("", "AB&.X", false).size(), 5u);
    // The pattern is cut to 79 characters, and the bare drive gets its separator.
    EXPECT_EQ(factory->tempName("D:", std::string(100, 'x'), false), "D:\\" + std::string(79, 'x'));

    // With true the file is created as well. The clock has not moved, so the next call starts from
    // the same seed and has to step past the name now taken.
    const std::string created = factory->tempName("C:\\TMP", "", true);
    EXPECT_TRUE(factory->fileExists(created));
    EXPECT_NE(factory->tempName("C:\\TMP", "", false), created) << "an existing name is skipped";
}

TEST_F(ServicesFactoryTest, TempNameGivesUpWhenNoNameIsFree) {
    std::filesystem::create_directories(home() / "c" / "TMP");
    std::ofstream(home() / "c" / "TMP" / "F") << "x";
    // The pattern has no & to vary, so each try gives the same taken name. The search has to end
    // with an empty answer and not run on.
    EXPECT_EQ(factory->tempName("C:\\TMP", "F", false), "") << "every candidate exists";
    // Maps to a place under /proc, where no file can be made, so creating fails though the name is
    // free.
    mapDirectory("C:\\RO", "/proc/no-such-dir/ro");
    EXPECT_EQ(factory->tempName("C:\\RO", "", true), "") << "the file cannot be created";
}

TEST_F(ServicesFactoryTest, WindowsVersionClassReadsTheVersionNumber) {
    EXPECT_EQ(factory->windowsVersionClass(), -1) << "no key";
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion";
    struct Case {
        const char* number;
        std::int16_t expected;
    };
    // The first two parts decide: 4.00 is 0, 4.10 is 1 and 4.90 is 2. The build number has to be
    // there, so "4.10" alone fails, and "4.1.0" is not taken for 4.10.
    for (const Case& c :
         {Case{"4.00.950", 0}, Case{"4.10.1998", 1}, Case{"4.90.3000", 2}, Case{"4.10", -1},
          Case{"5.00.1", -1}, Case{"", -1}, Case{"..", -1}, Case{"4.1.0", -1}}) {
        setMachineText(key, "VersionNumber", c.number);
        EXPECT_EQ(factory->windowsVersionClass(), c.expected) << c.number;
    }
}

TEST_F(ServicesFactoryTest, OperatingSystemIdentification) {
    struct Case {
        std::uint16_t type;
        int platformClass;
    };
    // The platform class groups the record's types: 2 to 4 share class 2, and 9 to 11, 13 and 14
    // share class 4, while 12 stands alone. Types outside the list give 0.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{9, 4},
                          Case{10, 4}, Case{11, 4}, Case{13, 4}, Case{14, 4}, Case{12, 6},
                          Case{0, 0}, Case{6, 0}, Case{15, 0}}) {
        OSVersion record;
        record.type = c.type;
        EXPECT_EQ(osPlatformClass(record), c.platformClass) << c.type;
    }

    OSVersion record;
    EXPECT_EQ(identifyOperatingSystem(record), 1);
    // Versions are held with the major number in the high word and the minor in the low:
    // 0x0003005F is 3.95, 0x00070000 is DOS 7.0.
    EXPECT_EQ(record, (OSVersion{5, 0x0003005F, 0x00070000}));
    setWinFlags(WF_WINNT);
    identifyOperatingSystem(record);
    EXPECT_EQ(record.type, 9);
    // Takes the NT flag away again; while it was set, the type came out as 9.
    setWinFlags(WF_PMODE);
    // The system call packs this the other way round, with the Windows major number in the lowest
    // byte: 03 and 0A become 0x0003000A in the record, and the 06 00 above them becomes
    // 0x00060000.
    setVersion(0x06000A03); // Windows 3.10, DOS 6.0
    // Type 3 needs bit 2 of the probe's first word; 0x8004 has it and 0x8000 does not.
    setWorkgroupProbe(0x8004, 0x0003000A);
    identifyOperatingSystem(record);
    EXPECT_EQ(record, (OSVersion{3, 0x0003000A, 0x00060000}));
    setWorkgroupProbe(0x8000, 0x0003000B);
    identifyOperatingSystem(record);
    EXPECT_EQ(record.type, 2) << "bit 2 missing";
    // When the probe gives no answer, the file IFSHLP.SYS in the Windows directory decides between
    // types 2 and 3.
    setWorkgroupProbe(std::nullopt, 0x0003000B);
    identifyOperatingSystem(record);
    EXPECT_EQ(record.type, 2) << "no IFSHLP.SYS";
    std::filesystem::create_directories(home() / "c" / "WINDOWS");
    std::ofstream(home() / "c" / "WINDOWS" / "IFSHLP.SYS") << "x";
    identifyOperatingSystem(record);
    EXPECT_EQ(record.type, 3);

    // The Windows 95 factory reports itself whatever the system says, with the system's DOS.
    GWin95ServicesFactory& windows95 = *factory;
    // The qualified name calls this class's own version, even where the test factory overrides it.
    windows95.GWin95ServicesFactory::osVersion(record);
    EXPECT_EQ(record, (OSVersion{5, 0x0003005F, 0x00060000}));
}

TEST_F(ServicesFactoryTest, UniversalTimeCarriesAcrossDaysMonthsAndYears) {
    const std::string zone = "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation";
    struct Case {
        int year, month, day, hour, minute, weekday;
        std::int16_t bias;
        DateTimeRecord universal;
    };
    // Universal time is local time plus the bias in minutes. 23:30 with 60 is 0:30 the next day,
    // which is 29 February in 2000 but 1 March in 2100, no leap year. 5:20 with -330 is 23:50 the
    // day before. The weekday moves along and wraps, so Sunday, 0, goes back to 6.
    const Case cases[] = {
        {1999, 12, 31, 23, 30, 5, 60, {2000, 1, 1, 0, 30, 15, 0, 6}},
        {2000, 2, 28, 23, 30, 1, 60, {2000, 2, 29, 0, 30, 15, 0, 2}},
        {2100, 2, 28, 23, 30, 0, 60, {2100, 3, 1, 0, 30, 15, 0, 1}},
        {2004, 3, 1, 0, 10, 1, -60, {2004, 2, 29, 23, 10, 15, 0, 0}},
        {2001, 1, 1, 0, 10, 1, -90, {2000, 12, 31, 22, 40, 15, 0, 0}},
        {2001, 4, 30, 22, 50, 1, 75, {2001, 5, 1, 0, 5, 15, 0, 2}},
        {2001, 7, 1, 5, 20, 0, -330, {2001, 6, 30, 23, 50, 15, 0, 6}},
        {2001, 7, 4, 12, 0, 3, 0, {2001, 7, 4, 12, 0, 15, 0, 3}},
    };
    for (const Case& c : cases) {
        // Made unsigned first so that the shift yields the plain high byte: -90 is 0xFFA6, stored
        // as A6 FF.
        const auto bias = static_cast<std::uint16_t>(c.bias);
        // Only the low word counts. The FF bytes above it would turn a bias of 60 into -65476 if
        // all four were read as one number.
        setMachineBytes(zone, "Bias", REG_BINARY, {BYTE(bias), BYTE(bias >> 8), 0xFF, 0xFF});
        factory->setFixedClock(c.year, c.month, c.day, c.hour, c.minute, 15, c.weekday);
        DateTimeRecord local;
        DateTimeRecord universal;
        std::int16_t read = 99;
        ASSERT_TRUE(factory->currentTimes(local, universal, read));
        EXPECT_EQ(read, c.bias);
        EXPECT_EQ(local,
                  (DateTimeRecord{std::uint16_t(c.year), std::uint16_t(c.month),
                                  std::uint16_t(c.day), std::uint16_t(c.hour),
                                  std::uint16_t(c.minute), 15, 0, std::uint16_t(c.weekday)}));
        EXPECT_EQ(universal, c.universal) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(ServicesFactoryTest, MalformedBiasOrMissingClock) {
    const std::string zone = "System\\CurrentControlSet\\Control\\TimeZoneInformation";
    factory->setFixedClock(2001, 7, 4, 12, 0, 0, 3);
    DateTimeRecord local;
    DateTimeRecord universal;
    std::int16_t bias = 5;
    // The first value has two bytes where four are needed, and the second is longer than any time
    // zone's offset. Both count as no bias: the call succeeds and universal time equals local
    // time.
    for (const std::vector<BYTE>& value :
         {std::vector<BYTE>{60, 0}, std::vector<BYTE>{0x30, 0x75, 0, 0} /* 30000 minutes */}) {
        setMachineBytes(zone, "Bias", REG_BINARY, value);
        ASSERT_TRUE(factory->currentTimes(local, universal, bias));
        EXPECT_EQ(bias, 0);
        EXPECT_EQ(universal, local);
    }
    factory->setClockFails();
    EXPECT_FALSE(factory->currentTimes(local, universal, bias));
    // Both records still held the times of the last good call, so this shows that a failure resets
    // them.
    EXPECT_EQ(local, DateTimeRecord{});
    EXPECT_EQ(universal, DateTimeRecord{});
}

TEST_F(ServicesFactoryTest, ModuleAndTempDirectories) {
    setModuleFileName("C:\\WINDOWS\\SYSTEM\\PRINTDRV.DRV");
    EXPECT_EQ(factory->moduleDirectory(), "C:\\WINDOWS\\SYSTEM");
    setModuleFileName("D:\\OTHER\\X.DRV");
    // A factory finds its directory once and keeps it, so the new module name has no effect on
    // this one.
    EXPECT_EQ(factory->moduleDirectory(), "C:\\WINDOWS\\SYSTEM") << "kept";
    setModuleFileName("NOPATH.DRV");
    // The temporary factory replaces and deletes the fixture's and is itself gone at the end of
    // the statement, which is why a new one is made next.
    EXPECT_EQ(TestServicesFactory().moduleDirectory(), "");
    factory = new TestServicesFactory();

    std::filesystem::create_directories(home() / "c" / "TEMPS");
    std::filesystem::create_directories(home() / "c" / "WINDOWS" / "TEMP");
    setEnvironment("TMP", "C:\\TEMPS");
    // TMP is tried before TEMP, and a directory counts only if it exists, hence the folders made
    // above. When neither serves, the Windows directory is the answer.
    EXPECT_EQ(factory->tempDirectory(driver), "C:\\TEMPS");
    setEnvironment("TMP", nullptr);
    EXPECT_EQ(factory->tempDirectory(driver), "C:\\WINDOWS\\TEMP") << "TEMP";
    setEnvironment("TEMP", "C:\\NOT-THERE");
    EXPECT_EQ(factory->tempDirectory(driver), "C:\\WINDOWS");
    setEnvironment("TEMP", nullptr);
    EXPECT_EQ(factory->tempDirectory(driver), "C:\\WINDOWS");
    // The printer's own value comes before the environment and is not checked: no E: folder is
    // made here.
    ASSERT_TRUE(factory->setPrinterString(driver, "TempDirectoryLocation", "E:\\SPOOLTMP"));
    EXPECT_EQ(factory->tempDirectory(driver), "E:\\SPOOLTMP") << "answered unchanged";
}

// Adds a second driver whose model has an entry in the resource table, together with the registry
// key for that model and its data file in the system directory.
class DataFileTest : public ServicesFactoryTest {
protected:
    const std::string driversKey =
        "System\\CurrentControlSet\\Control\\Print\\Environments\\Windows 4.0\\Drivers\\";
    TestDriver model{"Office", "QX Lumotype K4410 Series PCL6", "LPT1:"};

    void SetUp() override {
        ServicesFactoryTest::SetUp();
        HKEY key = 0;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, (driversKey + model.modelName()).c_str(), &key),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        std::filesystem::create_directories(home() / "c" / "WINDOWS" / "SYSTEM");
        // The name on disk is in capitals while the table has it in small letters, so finding it
        // has to ignore case.
        std::ofstream(home() / "c" / "WINDOWS" / "SYSTEM" / "QXBF3J20.PMD") << "x";
    }
};

TEST_F(DataFileTest, ResourceTableNameIsWrittenBackAndFound) {
    EXPECT_EQ(dataFileNameFromResource("QX Lumotype K4410 Series PCL6"), "qxbf3j20.PMD");
    EXPECT_EQ(dataFileNameFromResource("Other"), "");
    EXPECT_EQ(factory->dataFileName(model), "C:\\WINDOWS\\SYSTEM\\qxbf3j20.PMD");
    // Finds a value only because dataFileName has just written the table's name into the driver
    // key, so the order of these two checks matters.
    EXPECT_EQ(factory->readDriverKeyValue(model, "Data File"), "qxbf3j20.PMD");
    EXPECT_EQ(factory->dataFileName(driver), "") << "a model without table entry";
    std::filesystem::remove(home() / "c" / "WINDOWS" / "SYSTEM" / "QXBF3J20.PMD");
    EXPECT_EQ(factory->dataFileName(model), "") << "not in the system directory";
}

TEST_F(DataFileTest, StoredDataFileIsTakenAsAPlainName) {
    std::ofstream(home() / "c" / "WINDOWS" / "SYSTEM" / "OWN.PMD") << "x";
    struct Case {
        const char* stored;
        const char* expected;
    };
    // Directories in the stored name are dropped, so "..\\..\\own.pmd" cannot lead out of the
    // system directory. A name with two dots in a row or another extension is turned down, and the
    // table's name is used instead.
    for (const Case& c : {Case{"own.pmd", "C:\\WINDOWS\\SYSTEM\\own.pmd"},
                          Case{"..\\..\\own.pmd", "C:\\WINDOWS\\SYSTEM\\own.pmd"},
                          Case{"C:\\ELSEWHERE\\OWN.PMD", "C:\\WINDOWS\\SYSTEM\\OWN.PMD"},
                          Case{"own..pmd", "C:\\WINDOWS\\SYSTEM\\qxbf3j20.PMD"},
                          Case{"own.dat", "C:\\WINDOWS\\SYSTEM\\qxbf3j20.PMD"}}) {
        setMachineText(driversKey + model.modelName(), "Data File", c.stored);
        EXPECT_EQ(factory->dataFileName(model), c.expected) << c.stored;
    }
}

TEST_F(DataFileTest, DriverKeyValuesUseAnEightyByteBuffer) {
    setMachineText(driversKey + model.modelName(), "Driver", "PRINTDRV.DRV");
    EXPECT_EQ(factory->driverFileName(model), "PRINTDRV.DRV");
    // 80 characters and the closing zero make 81 bytes, one more than the buffer, and the result
    // is empty and not cut short.
    setMachineText(driversKey + model.modelName(), "Driver", std::string(80, 'x'));
    EXPECT_EQ(factory->driverFileName(model), "") << "81 bytes do not fit";
    // Fills the buffer to its last byte without a zero, so the reader has to go by the returned
    // size and not look for the end of the text.
    setMachineBytes(driversKey + model.modelName(), "Driver", REG_SZ, std::vector<BYTE>(80, 'y'));
    EXPECT_EQ(factory->driverFileName(model), std::string(80, 'y')) << "no terminator";
    EXPECT_TRUE(factory->writeDriverKeyValue(model, "Help", "X.HLP"));
    EXPECT_EQ(factory->readDriverKeyValue(model, "help"), "X.HLP");
    // A model name with ".." would reach a key beside the driver's own, so writing fails and
    // reading gives an empty text.
    TestDriver escaping("Office", "..\\Other", "LPT1:");
    EXPECT_FALSE(factory->writeDriverKeyValue(escaping, "Help", "X.HLP"));
    EXPECT_EQ(factory->readDriverKeyValue(escaping, "Help"), "");
}

TEST_F(ServicesFactoryTest, MachineAndUserRegistry) {
    EXPECT_FALSE(factory->machineKeyExists("Software\\Test"));
    // Setting a first value does not create the key: it is an error while the key is missing and
    // works once setMachineText has made it.
    EXPECT_EQ(factory->initMachineNumber("Software\\Test", "Count", 3), ERROR_FILE_NOT_FOUND);
    setMachineText("Software\\Test", "Name", "Value");
    EXPECT_TRUE(factory->machineKeyExists("SOFTWARE\\test"));
    EXPECT_EQ(factory->readMachineString("Software\\Test", "Name", "d"), "Value");
    EXPECT_EQ(factory->readMachineString("Software\\Test", "Missing", "d"), "d");
    EXPECT_EQ(factory->initMachineNumber("Software\\Test", "Count", 3), ERROR_SUCCESS);
    // A value already there is left alone, and the call still reports success.
    EXPECT_EQ(factory->initMachineNumber("Software\\Test", "Count", 4), ERROR_SUCCESS);
    EXPECT_EQ(factory->readMachineNumber("Software\\Test", "Count", 0), 3u) << "set only once";
    EXPECT_EQ(factory->readMachineNumber("Software\\Test", "Name", 9), 9u) << "not a number";
    setMachineBytes("Software\\Test", "Text", REG_BINARY, {'a', 0});
    EXPECT_EQ(factory->readMachineString("Software\\Test", "Text", "d"), "d") << "not text";

    EXPECT_FALSE(factory->userKeyExists("Software\\Mine"));
    // Unlike the first-value call above, writing a user number creates its key. The user's tree is
    // separate, so the machine's stays without it.
    EXPECT_TRUE(factory->writeUserNumber("Software\\Mine", "N", 12));
    EXPECT_TRUE(factory->userKeyExists("Software\\Mine"));
    EXPECT_EQ(factory->readUserNumber("Software\\Mine", "n", 0), 12u);
    EXPECT_EQ(factory->readUserString("Software\\Mine", "N", "d"), "d");
    EXPECT_FALSE(factory->machineKeyExists("Software\\Mine"));
}

TEST_F(ServicesFactoryTest, HugeMemoryAndSemaphores) {
    auto* block = static_cast<unsigned char*>(factory->allocateHuge(300000));
    ASSERT_NE(block, nullptr);
    // The block is far larger than 64 KB, and its last byte is checked to be both reachable and
    // zero.
    EXPECT_EQ(block[299999], 0);
    EXPECT_NE(GlobalHandle(block), 0);
    factory->freeHuge(block);
    EXPECT_EQ(GlobalHandle(block), 0);
    factory->freeHuge(nullptr);
    factory->setHugeAllocationFails(true);
    EXPECT_EQ(factory->allocateHuge(16), nullptr);

    GSimpleSemaphore* semaphore = nullptr;
    // Creates a semaphore only when the pointer is null, so a second call keeps the first one. The
    // caller deletes it.
    factory->ensureSemaphore(&semaphore);
    ASSERT_NE(semaphore, nullptr);
    GSimpleSemaphore* kept = semaphore;
    factory->ensureSemaphore(&semaphore);
    EXPECT_EQ(semaphore, kept);
    EXPECT_EQ(semaphore->acquire(), 0);
    EXPECT_EQ(semaphore->release(), 0);
    delete semaphore;
}

TEST_F(ServicesFactoryTest, SmallServices) {
    EXPECT_EQ(factory->pathSeparator(), '\\');
    EXPECT_EQ(factory->tempNamePattern(), "&&&&&&&&.&&&");
    EXPECT_EQ(factory->passThrough(0xDEADBEEF), 0xDEADBEEFu);
    // The high word of the instance value is the data segment: 0x12340056 gives 0x1234.
    EXPECT_EQ(factory->setInstance(0x12340056), 0x12340056u);
    EXPECT_EQ(factory->instanceHandle(), 0x12340056u);
    EXPECT_EQ(factory->dataSegment(), 0x1234);
    EXPECT_EQ(factory->defaultDataSegment(), 0x1234);
    // The create functions hand the object over to the caller, so it is held in a unique_ptr. The
    // casts check that the Windows 95 classes are made.
    std::unique_ptr<GBitmapFontManager> renderer(factory->createBitmapFontManager());
    EXPECT_NE(dynamic_cast<GBitmapFontManager95*>(renderer.get()), nullptr);
    std::unique_ptr<GFontMetrics> metrics(factory->createFontMetrics());
    EXPECT_NE(dynamic_cast<GFontMetrics95*>(metrics.get()), nullptr);
    std::unique_ptr<GResourceMgr> manager(factory->createResourceManager(nullptr));
    EXPECT_NE(manager, nullptr);
}

} // namespace

namespace {

// Memory for bitmaps takes one of two paths by size: large blocks go through the current factory
// if there is one, small ones straight to the ordinary allocator. Making the factory fail shows
// which path a request took.
TEST_F(ServicesFactoryTest, BitmapMemoryComesFromTheCurrentFactory) {
    std::uint8_t* block = allocateBitmapMemory(kHugeBlockSize * 2);
    ASSERT_NE(block, nullptr);
    freeBitmapMemory(block);
    factory->setHugeAllocationFails(true);
    EXPECT_EQ(allocateBitmapMemory(kHugeBlockSize * 2), nullptr);
    std::uint8_t* small = allocateBitmapMemory(100);
    EXPECT_NE(small, nullptr) << "small blocks do not go through the factory";
    freeBitmapMemory(small);
    servicesFactoryHolderDestroy();
    block = allocateBitmapMemory(kHugeBlockSize * 2);
    EXPECT_NE(block, nullptr) << "without a factory the ordinary allocator serves";
    freeBitmapMemory(block);
    // The old factory was destroyed above, so the member gets a live one again before TearDown.
    factory = new TestServicesFactory();
}

} // namespace
