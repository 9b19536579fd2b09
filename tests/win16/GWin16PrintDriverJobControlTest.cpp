// The job-control escapes of the Windows print driver on a whole printer chain: the sample
// printer (job wrapper and PCL XL writer) behind a recording peripheral, output through the
// spooler provider into the stand-in spooler.
#include "win16/GWin95PrintDriver.h"

#include "command/GDriverLayer.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GPeripheralComposite.h"
#include "command/GRectangleGraphic.h"
#include "config/GWin16DeviceMode.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GSpoolerProvider.h"
#include "driver/PageFilterSeam.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "host/SampleModelData.h"
#include "pclxl/XLProtocol.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/LocaleFunctions.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Registry.h"
#include "platform/win16/Spooler.h"
#include "platform/win16/ToolHelp.h"
#include "platform/win16/gdi/DevMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/DiagnosticRecorder.h"
#include "tests/support/JobReader.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/support/StandInDriverLayer.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/VersionBlockImage.h"
#include "tests/support/XLPages.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "win16/ClassStartupTable.h"
#include "win16/DocInfo.h"
#include "win16/ManualDuplexSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The name the spooler provider is registered under. Taking it out again needs the same name, so
// the tests share this constant.
constexpr const char* kSpoolerName = "Basic Spooler";
// The document and page commands of a two-page job in order. Both the plain job and the job that
// changes its context halfway must give exactly this list.
const std::vector<std::string> kTwoPageJob = {"visitDocumentStart", "visitPageStart",
                                              "visitPageEnd",       "visitPageStart",
                                              "visitPageEnd",       "visitDocumentEnd"};

// A provider whose channels are memory channels that open but cannot take a job.
class UnusableProvider : public GCommProvider {
public:
    UnusableProvider* newSpecies() const override { return new UnusableProvider; }
    UnusableProvider* copy() const override { return new UnusableProvider(*this); }
    std::uint32_t kindMask() const override { return 3; }
    // Hands out a new channel that the caller has to delete. Since it is marked unusable, a
    // document start gets a channel and still fails.
    GPrintChannel* createOutputChannel(GPrintDriver*, const std::string&, std::uint32_t,
                                       const std::string&) override {
        auto* channel = new MemoryPrintChannel;
        channel->usable = false;
        return channel;
    }
};

// The end of the chain, keeping the language flag of each pass-through command it sees.
class ChainEnd : public RecordingPeripheral {
public:
    ChainEnd* copy() const override { return new ChainEnd(*this); }
    // Notes whether the path is closed before the base class records the visit, so the n-th entry
    // belongs to the n-th path that reached the end of the chain.
    std::uint16_t visitPathGraphic(GPathGraphic& path) override {
        closedPaths.push_back(path.isClosed());
        return RecordingPeripheral::visitPathGraphic(path);
    }
    std::vector<std::int16_t> closedPaths;
    std::uint16_t visitPassThroughCommand(GPassThroughCommand& command) override {
        passThroughFlags.push_back(command.flags());
        return RecordingPeripheral::visitPassThroughCommand(command);
    }
    std::vector<std::int16_t> passThroughFlags;
};

// A page filter standing for the manual-duplex filter: it passes every command on and takes
// part in the jobs after a state reset as the test says.
class ManualDuplexStandIn : public RecordingPeripheral {
public:
    ManualDuplexStandIn* newSpecies() const override { return new ManualDuplexStandIn; }
    ManualDuplexStandIn* copy() const override { return new ManualDuplexStandIn(*this); }
    std::uint16_t isA() const override { return kManualDuplexFilterClassId; }
    // The base class resets first and the deactivation follows, so the reset cannot undo it.
    void resetState() override {
        RecordingPeripheral::resetState();
        if (!takesPart) {
            deactivate();
        }
    }
    // Read at the next state reset. A test can change it between two jobs but not within one.
    bool takesPart = true;
};

// The Windows 95 print driver with the character sets it was asked about and the stored-job
// notifications it ran.
class JobDriver : public GWin95PrintDriver {
public:
    JobDriver() : GWin95PrintDriver("Office", sample::kModelName, "LPT1:") {}
    // Notes the character set and then gives the real answer, so the driver behaves as usual.
    // systemCharSet is tested through this list.
    std::int16_t codePageForCharSet(std::uint8_t charSet, const std::string& face) override {
        charSets.push_back(charSet);
        return GWin95PrintDriver::codePageForCharSet(charSet, face);
    }
    // Takes the place of the real notification. It keeps the name that would be announced and
    // answers 1.
    std::int16_t notifyStoredJob() override {
        storedJobs.push_back(systemFormJobName());
        return 1;
    }
    // Document settings of the tests: the four settings composites, the job options with a
    // job name to build.
    void useTestSettings() {
        // The composites built here are handed to the driver. All but the job options stay empty,
        // so a test finds only the settings it inserts itself.
        auto* root = new MPersistentComposite(0);
        auto* jobOptions = new GAttributeComposite(kJobOptionsId);
        jobOptions->insert(new GStringAttribute("", 0x407));
        root->insert(jobOptions);
        for (const std::int32_t id : {kPageOptionsId, kDocumentSettingsId, kInstalledOptionsId}) {
            root->insert(new GAttributeComposite(id));
        }
        setDocumentSettings(root);
        setDeviceModeState(0);
        // Comes after the settings are in place. Tests that change a setting or the configuration
        // later call startJob again to have the change taken up.
        startJob();
    }
    // The settings the driver object makes, as a device reset refreshes them.
    void useOwnSettings() {
        // Unlike the test settings, these come from the driver's own factory method, and the
        // device mode state is left alone.
        setDocumentSettings(createDocumentSettings());
        startJob();
    }
    std::vector<std::uint8_t> charSets;
    std::vector<std::string> storedJobs;
};

// An escape's input: the text and its zero.
struct TextInput {
    // The size counts the zero, so "REPORT1" gives 8 bytes. The buffers point into this object's
    // own bytes: it must outlive the escape call, and a copy of it would still point at the first
    // one's bytes.
    explicit TextInput(const std::string& text) : bytes(text.begin(), text.end()) {
        bytes.push_back(0);
        buffers.input = bytes.data();
        buffers.inputSize = static_cast<std::uint32_t>(bytes.size());
    }
    std::vector<std::uint8_t> bytes;
    GEscapeBuffers buffers;
};

// A pass-through block: the 16-bit count, then the bytes (the block may hold fewer).
struct CountedInput {
    // The count is given apart from the data so that the two can disagree. CountedInput(6, "abc")
    // makes a block of 5 bytes that claims 6 after its count word.
    CountedInput(std::uint16_t count, const std::string& data) : bytes(2 + data.size()) {
        kitEncodeU16(bytes.data(), count);
        std::copy(data.begin(), data.end(), bytes.begin() + 2);
        buffers.input = bytes.data();
        buffers.inputSize = static_cast<std::uint32_t>(bytes.size());
    }
    std::vector<std::uint8_t> bytes;
    GEscapeBuffers buffers;
};

class JobControlTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        // The classes and the provider are registered before the driver is made, because enabling
        // and later document starts rely on both.
        registerStartupClasses(classes);
        ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&spooler, kSpoolerName), 0);
        driver = enabledDriver();
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override {
        // The drivers go before the provider is unregistered, so a job still open at the end of a
        // test can finish with its channel. The name "Unusable" is taken out here too, in case a
        // test stopped early.
        driver.reset();
        second.reset();
        GCommProviderRegistry::instance().unregisterProvider(kSpoolerName);
        GCommProviderRegistry::instance().unregisterProvider("Unusable");
        resetManualDuplexInstructions();
        ServicesFactoryTest::TearDown();
    }

    // A driver with the sample printer, enabled for a device context; a recording peripheral
    // after the printer sees what comes out of it.
    std::unique_ptr<JobDriver> enabledDriver() {
        auto made = std::make_unique<JobDriver>();
        // The driver takes the composites it needs out of this tree. What remains is freed at the
        // end of the function.
        std::unique_ptr<MPersistentComposite> root(sample::printerModelRoot());
        made->takeSettingsComposites(*root);
        // The device block is the fixture's single one. A second driver in the same test needs a
        // block of its own, so the reset tests enable theirs by hand.
        if (made->enable(device.data(), device.size(), gdi::enable::kEnableDevice, nullptr, 0) !=
            1) {
            return nullptr;
        }
        made->useTestSettings();
        return made;
    }
    // The commands that reach the end of the chain are recorded.
    ChainEnd& record(JobDriver& target) {
        // The chain takes the recorder over, so the reference is good only as long as the driver's
        // device tree. It goes in last and therefore sees what the members before it let through.
        auto* recorder = new ChainEnd;
        dynamic_cast<GPeripheralComposite*>(target.deviceTree())->insert(recorder);
        return *recorder;
    }
    static std::uint16_t draw(GPrintDriver& target) {
        // The driver takes over the new command. The answer is 0 when the output was accepted,
        // otherwise an error such as 402 after a reset or the error of a failed job.
        return target.submitCommand(new GRectangleGraphic(GBox{10, 10, 200, 100}, nullptr, 0));
    }
    static std::vector<std::string> documentAndPages(const RecordingPeripheral& recorder) {
        std::vector<std::string> out;
        for (const std::string& name : recorder.names()) {
            // Drops drawing and state commands and keeps the order of the rest, so the tests can
            // compare the frame of a job without fixing what is drawn in it.
            if (name == "visitDocumentStart" || name == "visitDocumentEnd" ||
                name == "visitPageStart" || name == "visitPageEnd" || name == "visitJobAbort") {
                out.push_back(name);
            }
        }
        return out;
    }
    static std::string fileBytes(const std::filesystem::path& file) {
        // Binary mode keeps the carriage returns of the job, which the comparisons of whole PJL
        // lines need.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    KitClassRegistry classes;
    // Declared after the registry it refers to, so it is destroyed before it.
    KitClassRegistry::Scope scope{classes};
    ChannelDriverLayer layer;
    GSpoolerProvider spooler;
    // The memory of the device context. The driver keeps a pointer to it, and a device reset
    // exchanges that pointer with the other driver's.
    std::array<std::uint8_t, pdevice::kSize> device{};
    std::unique_ptr<JobDriver> driver;
    std::unique_ptr<JobDriver> second;
    // Buffers left at their defaults, for the escapes that are called without data.
    GEscapeBuffers none;
};

TEST_F(JobControlTest, AWholeJobGoesThroughTheChainIntoTheSpooler) {
    ChainEnd& recorder = record(*driver);
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    EXPECT_TRUE(documentAndPages(recorder).empty()) << "no command before the first output";
    EXPECT_EQ(draw(*driver), 0);
    EXPECT_EQ(driver->newFrame(none), 1);
    EXPECT_EQ(draw(*driver), 0);
    EXPECT_EQ(driver->newFrame(none), 1);
    EXPECT_EQ(driver->endDocument(none), 1);
    EXPECT_EQ(documentAndPages(recorder), kTwoPageJob);
    // A finished job leaves kEnded, from which the next output may start a new document. An
    // aborted one leaves kNoJob.
    EXPECT_EQ(driver->jobState(), GPrintDriver::kEnded);

    const auto& jobs = platform::spoolJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "REPORT1");
    EXPECT_EQ(jobs[0].port, "LPT1:");
    EXPECT_TRUE(jobs[0].closed);
    const std::string bytes = fileBytes(jobs[0].file);
    const std::string uel = "\x1B%-12345X";
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the file begins with these bytes.
    EXPECT_EQ(bytes.rfind(uel + "@PJL JOB NAME=\"REPORT1\"\r\n", 0), 0u);
    EXPECT_NE(bytes.find("@PJL ENTER LANGUAGE=PCLXL\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("-PCL XL;"), std::string::npos);
    // The job must be closed under the same name that opened it, with the universal exit sequence
    // on both sides of the closing line.
    EXPECT_NE(bytes.rfind(uel + "@PJL EOJ NAME=\"REPORT1\"\r\n" + uel), std::string::npos);
    EXPECT_EQ(jobs[0].size, bytes.size());
}

TEST_F(JobControlTest, EndRightAfterStartSendsTheDocumentAndNoPage) {
    ChainEnd& recorder = record(*driver);
    TextInput name("EMPTY");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    EXPECT_EQ(driver->endDocument(none), 1);
    // The document start was held back until output came, and the end sends it after all. No page
    // start appears, since a page is opened by the first output on it.
    EXPECT_EQ(documentAndPages(recorder),
              (std::vector<std::string>{"visitDocumentStart", "visitDocumentEnd"}));
    ASSERT_EQ(platform::spoolJobs().size(), 1u);
    EXPECT_TRUE(platform::spoolJobs()[0].closed);
}

TEST_F(JobControlTest, OutputWithoutStartDocumentStartsAnUntitledDocument) {
    ChainEnd& recorder = record(*driver);
    // A frame without any drawing counts as output: it opens the document and the page and ends
    // the page, so a blank sheet is printed.
    EXPECT_EQ(driver->newFrame(none), 1);
    EXPECT_EQ(documentAndPages(recorder),
              (std::vector<std::string>{"visitDocumentStart", "visitPageStart", "visitPageEnd"}));
    EXPECT_EQ(driver->documentName(), "Untitled Document");
    ASSERT_EQ(platform::spoolJobs().size(), 1u);
    EXPECT_EQ(platform::spoolJobs()[0].title, "Untitled Document");

    // A drawing call after the end of a job starts the next one the same way.
    EXPECT_EQ(driver->endDocument(none), 1);
    EXPECT_EQ(draw(*driver), 0);
    EXPECT_EQ(platform::spoolJobs().size(), 2u);
    EXPECT_EQ(driver->jobState(), GPrintDriver::kStarted);
}

TEST_F(JobControlTest, StartDocumentAnswersTheChannelsOutcome) {
    TextInput name("REPORT1");
    // Makes the spooler refuse to open a job for want of disk space. Its code -4 comes through to
    // the application unchanged.
    platform::setSpoolAnswer(platform::SpoolCall::OpenJob, platform::SP_OUTOFDISK);
    EXPECT_EQ(driver->startDocument(name.buffers), -4);
    EXPECT_EQ(driver->jobState(), GPrintDriver::kFailed);
    EXPECT_NE(driver->jobError(), 0);

    // Without a set answer the spooler works normally again. The start that follows also shows
    // that a failed job does not block a new one.
    platform::setSpoolAnswer(platform::SpoolCall::OpenJob, std::nullopt);
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    // The open document stays as it is: the answer is 1 again and no second spool job appears.
    EXPECT_EQ(driver->startDocument(name.buffers), 1) << "a second start changes nothing";
    EXPECT_EQ(platform::spoolJobs().size(), 1u);
    EXPECT_EQ(driver->abortDocument(none), 1);

    // No provider gives a channel: the job fails (it used to open a null channel).
    GCommProviderRegistry::instance().unregisterProvider(kSpoolerName);
    EXPECT_EQ(driver->startDocument(name.buffers), -1);
    EXPECT_EQ(driver->jobState(), GPrintDriver::kFailed);
    // A failed job is not started again by drawing. Otherwise the rest of the pages would come out
    // as an untitled job.
    EXPECT_EQ(draw(*driver), driver->jobError()) << "every later output answers the job error";
    EXPECT_NE(driver->jobError(), 0);

    // A channel that opens but cannot take the job fails it too (it used to answer 1).
    UnusableProvider unusable;
    ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&unusable, "Unusable"), 0);
    EXPECT_EQ(driver->startDocument(name.buffers), -1);
    EXPECT_EQ(driver->jobState(), GPrintDriver::kFailed);
    EXPECT_EQ(driver->abortDocument(none), 1);
    // The provider is a local object, so it is unregistered before it goes out of scope.
    GCommProviderRegistry::instance().unregisterProvider("Unusable");
}

TEST_F(JobControlTest, TheOutputNameComesFromTheDocInfo) {
    std::string output = "FILE:";
    // Five characters without a zero. The length filed with the reference is the only sign of
    // where the name ends.
    std::vector<std::uint8_t> text(output.begin(), output.end());
    auto& references = platform::FarReferenceTable::global();
    const FARREF reference = references.add(text.data(), docinfo::kStringKind, text.size());
    std::array<std::uint8_t, docinfo::kSize> block{};
    // The first word of the block is its own size and the output name is a far reference within
    // it. The block travels in the escape's output buffer, beside the document name in the input
    // buffer.
    kitEncodeU16(block.data(), docinfo::kSize);
    kitEncodeU32(block.data() + docinfo::kOutput, reference);
    TextInput name("REPORT1");
    name.buffers.output = block.data();
    name.buffers.outputSize = block.size();
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    EXPECT_EQ(driver->outputName(), "FILE:") << "a string without zero ends with its block";
    ASSERT_EQ(platform::spoolJobs().size(), 1u);
    EXPECT_EQ(platform::spoolJobs()[0].port, "FILE:");
    driver->abortDocument(none);

    // A name of 5000 characters has to come back whole, so the output name may not pass through a
    // buffer of fixed length.
    const std::string longName(5000, 'P');
    std::vector<std::uint8_t> longText(longName.begin(), longName.end());
    const FARREF longReference =
        references.add(longText.data(), docinfo::kStringKind, longText.size());
    kitEncodeU32(block.data() + docinfo::kOutput, longReference);
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    EXPECT_EQ(driver->outputName(), longName);
    driver->abortDocument(none);
    references.remove(longReference);
    kitEncodeU32(block.data() + docinfo::kOutput, reference);

    // A short block, a null field or a stale reference leave the port.
    references.remove(reference);
    // With 6 bytes the block ends before the output reference; with the full size the reference is
    // read but no longer resolves. Both leave the name at the driver's port, LPT1:.
    for (std::uint32_t size : {std::uint32_t{6}, std::uint32_t{docinfo::kSize}}) {
        name.buffers.outputSize = size;
        ASSERT_EQ(driver->startDocument(name.buffers), 1);
        EXPECT_EQ(driver->outputName(), "LPT1:") << size;
        driver->abortDocument(none);
    }
}

TEST_F(JobControlTest, DocumentNamesOfAnyLength) {
    for (const std::string& text : {std::string(), std::string(5000, 'A')}) {
        TextInput name(text);
        ASSERT_EQ(driver->startDocument(name.buffers), 1);
        EXPECT_EQ(driver->documentName(), text);
        // The document name is kept at full length, while the job name made from it is held to 16
        // characters.
        EXPECT_LE(driver->jobName().size(), 16u);
        EXPECT_EQ(driver->abortDocument(none), 1);
    }
    // A name without its zero ends with the block.
    std::vector<std::uint8_t> unended(300, 'B');
    GEscapeBuffers buffers;
    buffers.input = unended.data();
    buffers.inputSize = static_cast<std::uint32_t>(unended.size());
    ASSERT_EQ(driver->startDocument(buffers), 1);
    EXPECT_EQ(driver->documentName(), std::string(300, 'B'));
    GEscapeBuffers nothing;
    EXPECT_EQ(driver->abortDocument(none), 1);
    // A start without an input buffer succeeds with an empty name. "Untitled Document" is kept for
    // output that came with no start at all.
    ASSERT_EQ(driver->startDocument(nothing), 1);
    EXPECT_EQ(driver->documentName(), "");
}

TEST_F(JobControlTest, AbortLeavesNoSpoolJob) {
    ChainEnd& recorder = record(*driver);
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    ASSERT_EQ(draw(*driver), 0);
    EXPECT_EQ(driver->abortDocument(none), 1);
    EXPECT_EQ(driver->abortDocument(none), 1) << "always 1";
    const auto names = documentAndPages(recorder);
    ASSERT_FALSE(names.empty());
    // The chain hears of the abort instead of a document end, so its members can close what they
    // have open.
    EXPECT_EQ(names.back(), "visitJobAbort");
    ASSERT_EQ(platform::spoolJobs().size(), 1u);
    // The spooler still lists the job, marked as deleted, but its file is gone. Tests that abort
    // first and print later therefore find the printed job at index 1.
    EXPECT_TRUE(platform::spoolJobs()[0].deleted);
    EXPECT_FALSE(std::filesystem::exists(platform::spoolJobs()[0].file));
    EXPECT_EQ(driver->jobState(), GPrintDriver::kNoJob);
}

// A handle's body entered in the store and a companion file written in the document; the
// entry and the file go at its end, the handle keeps the body.
std::unique_ptr<TestFont> holdFontAndFile(GJobFontStore& store, const std::string& name) {
    auto font = std::make_unique<TestFont>(
        new TestFontImp(nullptr, testSignature(), GFontTransform()), store.owner());
    font->body()->setSaveFlag(1);
    store.registerFont(font->body());
    // The companion file is written under a Windows path that maps to a host directory. The
    // directory may not exist yet, and the save would then have nowhere to write.
    std::filesystem::create_directories(platform::hostPath(name)->parent_path());
    EXPECT_EQ(store.saveToFile(name), 1);
    // Exactly one font also proves that the store was empty before, so nothing is left over from
    // an earlier document.
    EXPECT_EQ(store.fontCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(*platform::hostPath(name)));
    return font;
}

// One reference must be left on the body, that of the test's own handle. More would mean the store
// still holds it.
void expectCleared(const GJobFontStore& store, const TestFont& font, const std::string& name) {
    EXPECT_EQ(store.fontCount(), 0u);
    EXPECT_EQ(font.body()->referenceCount(), 1);
    EXPECT_TRUE(store.writtenFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(*platform::hostPath(name)));
}

TEST_F(JobControlTest, TheJobFontStoreIsClearedAtEveryDocumentEndAndAbortAndRenewedByAJobReset) {
    const std::string file = platform::GetWindowsDirectory() + "\\held.tft";
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    ASSERT_NE(driver->jobFontStore(), nullptr);
    EXPECT_EQ(driver->jobFontStore()->owner(), driver.get());
    // The handle outlives the document on purpose. Clearing the store may drop the store's
    // reference but must not take the body from its other holder.
    auto font = holdFontAndFile(*driver->jobFontStore(), file);
    ASSERT_EQ(draw(*driver), 0);
    EXPECT_EQ(driver->endDocument(none), 1);
    expectCleared(*driver->jobFontStore(), *font, file);

    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    font = holdFontAndFile(*driver->jobFontStore(), file);
    EXPECT_EQ(driver->abortDocument(none), 1);
    expectCleared(*driver->jobFontStore(), *font, file);

    // A job reset gives a store of its own (the old one's entries and files go); the end of
    // the job deletes it.
    font = holdFontAndFile(*driver->jobFontStore(), file);
    // No document is open at this point, so the clearing seen here is the work of the reset alone.
    driver->resetJob(0);
    ASSERT_NE(driver->jobFontStore(), nullptr);
    expectCleared(*driver->jobFontStore(), *font, file);
    driver->endJob();
    EXPECT_EQ(driver->jobFontStore(), nullptr);
    driver->flushFontStore(); // nothing to clear
}

TEST_F(JobControlTest, EscapeResults) {
    // A success of 0 becomes 1 and the statuses 2 to 5 become the spooler's codes for disk,
    // memory, application abort and user abort. Whatever else comes, such as 1, 601 or 0xFFFF, is
    // the general error -1.
    const std::vector<std::pair<std::uint16_t, std::int16_t>> cases = {
        {0, 1}, {2, -4}, {3, -5}, {4, -2}, {5, -3}, {1, -1}, {601, -1}, {0xFFFF, -1}};
    for (const auto& [status, answer] : cases) {
        EXPECT_EQ(driver->escapeResult(status), answer) << status;
    }
}

TEST_F(JobControlTest, DeviceContextCheckByJobState) {
    DiagnosticRecorder diagnostics;
    driver->setJobState(GPrintDriver::kNoJob);
    // Without a job the answer is 401 and nothing is reported. After a reset it is 402 with a
    // report, so one text in all has been recorded after both calls.
    EXPECT_EQ(driver->checkDeviceContext(), 401);
    driver->setJobState(GPrintDriver::kAfterReset);
    EXPECT_EQ(driver->checkDeviceContext(), 402);
    EXPECT_EQ(diagnostics.texts.size(), 1u);
    EXPECT_TRUE(platform::spoolJobs().empty());
    driver->setJobState(GPrintDriver::kEnded);
    // An ended job is no obstacle to output: the check itself starts the next document and then
    // answers 0.
    EXPECT_EQ(driver->checkDeviceContext(), 0) << "an untitled document starts and goes out";
    EXPECT_EQ(driver->documentName(), "Untitled Document");
    EXPECT_TRUE(driver->documentStarted());
    EXPECT_EQ(driver->abortDocument(none), 1);
}

// An application may draw without having ended its scan lines. The driver has to close the run
// itself, or the new command would fall inside it.
TEST_F(JobControlTest, OutputEndsAnOpenScanRunFirst) {
    ChainEnd& recorder = record(*driver);
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    ASSERT_EQ(draw(*driver), 0);
    ASSERT_EQ(driver->beginScanLines(nullptr, nullptr, nullptr), 1);
    const std::array<GPoint, 3> span = {GPoint{5, 5}, GPoint{10, 20}, GPoint{30, 40}};
    ASSERT_EQ(driver->scanLines(span.size(), span.data()), 1);
    // Forgets the commands up to here, so the comparison covers only what the next drawing call
    // sets off.
    recorder.visits.clear();
    EXPECT_EQ(draw(*driver), 0);
    std::vector<std::string> commands;
    for (const std::string& visit : recorder.names()) {
        if (visit.find("Graphic") != std::string::npos ||
            visit.find("ScanLine") != std::string::npos) {
            commands.push_back(visit);
        }
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"visitEndScanLine", "visitRectangleGraphic"}));
}

TEST_F(JobControlTest, SystemCharacterSetOfTheCodePage) {
    // Pairs of the system's code page, kept as text, and the character set that belongs to it.
    // 437, the empty text and "12x" all give 255. For "12x" this means the text is judged whole
    // and not read as 12.
    const std::vector<std::pair<const char*, std::uint8_t>> cases = {
        {"874", 222},  {"932", 128},  {"936", 134},  {"949", 129},  {"950", 136},  {"1250", 238},
        {"1251", 204}, {"1252", 0},   {"1253", 161}, {"1254", 162}, {"1255", 177}, {"1256", 178},
        {"1257", 186}, {"1361", 130}, {"437", 255},  {"", 255},     {"12x", 255}};
    for (const auto& [codePage, charSet] : cases) {
        platform::setDefaultAnsiCodePage(std::string(codePage));
        driver->charSets.clear();
        driver->systemCharSet();
        ASSERT_EQ(driver->charSets.size(), 1u);
        EXPECT_EQ(driver->charSets[0], charSet) << codePage;
    }
    // With no code page set at all the answer is again 255. This also puts the shared setting back
    // for later tests.
    platform::setDefaultAnsiCodePage(std::nullopt);
    driver->charSets.clear();
    driver->systemCharSet();
    // One entry exactly: systemCharSet asks for the encoding of a single character set.
    EXPECT_EQ(driver->charSets, std::vector<std::uint8_t>{255});
}

// Job information of the machine, the application and the companion module.
class JobInformationTest : public JobControlTest {
protected:
    // Creates the key if needed and writes the raw bytes as given, so a test decides about a
    // closing zero, a wrong type or no data. The driver reads these values at document start, so
    // they have to be written before it.
    static void setValue(const char* path, const char* name, DWORD type,
                         const std::vector<BYTE>& data) {
        platform::HKEY key = 0;
        ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE, path, &key), 0);
        ASSERT_EQ(
            platform::RegSetValueEx(key, name, type, data.data(), static_cast<DWORD>(data.size())),
            0);
        platform::RegCloseKey(key);
    }
    static std::vector<BYTE> text(const std::string& value) {
        std::vector<BYTE> bytes(value.begin(), value.end());
        // Registry text normally counts its zero, so "ann" is stored as 4 bytes.
        bytes.push_back(0);
        return bytes;
    }
    // The job options' string with the id after a document start, or "<none>".
    std::string information(std::int32_t id) {
        const MPersistent* jobOptions = driver->settingsComposite(kJobOptionsId);
        const auto* member = jobOptions != nullptr
                                 ? dynamic_cast<const GStringAttribute*>(jobOptions->findById(id))
                                 : nullptr;
        return member != nullptr ? member->value() : "<none>";
    }
    void startDocument() {
        TextInput name("REPORT1");
        ASSERT_EQ(driver->startDocument(name.buffers), 1);
    }
};

TEST_F(JobInformationTest, RegistryValuesOfAtMost32BytesOfText) {
    // At the first start the driver meets 4 bytes of text, 33 bytes of text and a number, and
    // takes only the first. At the second it meets 32 bytes without a zero and a text of no bytes,
    // and takes both.
    setValue("System\\CurrentControlSet\\Control", "Current User", platform::REG_SZ, text("ann"));
    setValue("System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
             platform::REG_SZ, text(std::string(32, 'C')));
    setValue("System\\CurrentControlSet\\Services\\VxD\\VNETSUP", "Workgroup", platform::REG_DWORD,
             {1, 0, 0, 0});
    startDocument();
    EXPECT_EQ(information(0x3CF), "ann");
    EXPECT_EQ(information(0x3E8), "<none>") << "33 bytes with the zero do not fit";
    EXPECT_EQ(information(0x3E7), "<none>") << "a number is not text";
    // The information is gathered anew for each document, so the first one has to be over before
    // the changed values can show.
    driver->abortDocument(none);

    setValue("System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
             platform::REG_SZ, std::vector<BYTE>(32, 'D'));
    setValue("System\\CurrentControlSet\\Services\\VxD\\VNETSUP", "Workgroup", platform::REG_SZ,
             {});
    startDocument();
    EXPECT_EQ(information(0x3E8), std::string(32, 'D')) << "32 bytes without zero fit";
    EXPECT_EQ(information(0x3E7), "");
}

TEST_F(JobInformationTest, ApplicationVersionAndCompanionText) {
    // The module is registered below under this same path, which is how the version block of the
    // running application is found.
    platform::setCurrentApplication("WRITER", "C:\\APPS\\WRITER.EXE");
    platform::ModuleImage image;
    // Two translations, German 0x0407 and English 0x0409, both with code page 1252. As 1252 is
    // 0x04E4, the second one's strings lie under the key 040904E4, which the image adds to the
    // values so that the origin of a string can be seen.
    image.versionBlock = versionBlockImage(
        false, {{0x0407, 1252}, {0x0409, 1252}},
        {{"FileDescription", "Writer"}, {"ProductName", "Suite"}, {"ProductVersion", "2.1"}});
    platform::registerModule("C:\\APPS\\WRITER.EXE", image);
    platform::setDeviceService6Answer("LUMO-42");
    startDocument();
    // The last translation's strings.
    EXPECT_EQ(information(0x3F0), "Application Info: Writer 040904E4;Suite 040904E4;2.1 040904E4;");
    EXPECT_EQ(information(0x408), "Writer 040904E4");
    // Only the file name is kept from the full path of the application.
    EXPECT_EQ(information(0x3FE), "WRITER.EXE");
    EXPECT_EQ(information(0x46B), "LUMO-42");
}

TEST_F(JobInformationTest, MissingOrGarbledVersionInformationAddsNoApplicationText) {
    platform::setCurrentApplication("PAINT", "C:\\PAINT.EXE");
    platform::ModuleImage image;
    // The product version is left out. That drops the combined text and the separate description
    // as well, although the image does hold a description, while the file name does not depend on
    // it.
    image.versionBlock = versionBlockImage(false, {{0x0409, 1252}},
                                           {{"FileDescription", "Paint"}, {"ProductName", "P"}});
    platform::registerModule("C:\\PAINT.EXE", image);
    startDocument();
    EXPECT_EQ(information(0x3F0), "<none>") << "no product version";
    EXPECT_EQ(information(0x408), "<none>");
    EXPECT_EQ(information(0x3FE), "PAINT.EXE");
    EXPECT_EQ(information(0x46B), "<none>") << "service 6 answers -1";
    driver->abortDocument(none);

    std::vector<std::uint8_t> garbled = versionBlockImage(
        false, {{0x0409, 1252}},
        {{"FileDescription", "Paint"}, {"ProductName", "P"}, {"ProductVersion", "1"}});
    // The first word of a version block is its length. FF 7F makes it 32767, and half of the real
    // bytes are then cut off, so a reader that trusted the length would run far past the end.
    garbled[0] = 0xFF;
    garbled[1] = 0x7F;
    garbled.resize(garbled.size() / 2);
    // The path was registered above with another image, so the modules are emptied before it is
    // registered again.
    platform::resetModules();
    image.versionBlock = garbled;
    platform::registerModule("C:\\PAINT.EXE", image);
    startDocument();
    EXPECT_EQ(information(0x3F0), "<none>");
    driver->abortDocument(none);

    platform::resetToolHelp();
    startDocument();
    EXPECT_EQ(information(0x3FE), "<none>") << "no application task";
}

TEST_F(JobControlTest, TextEncodingsOfCharacterSets) {
    // Character set 134 is not in this list because its answer also depends on the face name; it
    // has its own cases below. 77 has no encoding here and gives 0.
    const std::vector<std::pair<std::uint8_t, std::int16_t>> sets = {
        {0, 4},    {1, 4},    {2, 3},    {128, 17}, {129, 21}, {130, 22},
        {136, 23}, {161, 7},  {162, 6},  {177, 8},  {178, 9},  {179, 10},
        {180, 11}, {186, 12}, {204, 14}, {222, 15}, {238, 5},  {77, 0}};
    for (const auto& [charSet, encoding] : sets) {
        EXPECT_EQ(driver->codePageForCharSet(charSet, ""), encoding) << int(charSet);
    }
    // In this code a full-width letter is the byte A3 followed by the ASCII code plus 0x80. G,
    // 0x47, becomes A3 C7 and B, 0x42, becomes A3 C2; the digits 2312 follow the same way as B2 B3
    // B1 B2.
    const std::string fullWidthGb = "\xA3\xC7\xA3\xC2";
    // 18 needs the digits right behind the letters, in either width. A name whose full-width
    // letters come first with a space after them gives 19 although GB2312 follows later, while one
    // that begins with GB2312 gives 18.
    const std::vector<std::pair<std::string, std::int16_t>> faces = {
        {"Song GB2312", 18},
        {fullWidthGb + "2312", 18},
        {fullWidthGb + "\xA3\xB2\xA3\xB3\xA3\xB1\xA3\xB2", 18},
        {fullWidthGb + " GB2312", 19},
        {"GB2312" + fullWidthGb, 18},
        {"Song", 19},
        {"", 19}};
    for (const auto& [face, encoding] : faces) {
        EXPECT_EQ(driver->codePageForCharSet(134, face), encoding) << face;
    }
}

TEST_F(JobControlTest, PassThroughAnswersTheCountOrZero) {
    ChainEnd& recorder = record(*driver);
    TextInput name("REPORT1");
    CountedInput data(5, std::string("\x1B*r1A", 5));
    // Without the configuration's permission the PCL XL writer takes none.
    delete driver->printerConfiguration()->removeById(0x45B);
    driver->startJob();
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    EXPECT_EQ(driver->passThrough(data.buffers), 0);
    EXPECT_EQ(driver->abortDocument(none), 1);

    driver->printerConfiguration()->insert(new GValueAttribute(1, 0x45B));
    driver->startJob();
    recorder.visits.clear();
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    // The count must be above 0 and covered by the bytes after the count word. A count of 6 with
    // "abc" has only 3 bytes behind it, a count of 1 with no data has none, and a block of 1 byte
    // cannot even hold the count.
    EXPECT_EQ(driver->passThrough(CountedInput(0, "ab").buffers), 0) << "a count of 0";
    EXPECT_EQ(driver->passThrough(CountedInput(6, "abc").buffers), 0) << "beyond the block";
    EXPECT_EQ(driver->passThrough(CountedInput(1, "").buffers), 0);
    GEscapeBuffers shortBlock;
    shortBlock.input = data.bytes.data();
    shortBlock.inputSize = 1;
    EXPECT_EQ(driver->passThrough(shortBlock), 0);
    EXPECT_EQ(driver->passThrough(none), 0);
    // The answer is the number of bytes taken. They are only gathered at this point and travel as
    // one command when the next command forces them out.
    EXPECT_EQ(driver->passThrough(data.buffers), 5);
    EXPECT_EQ(driver->newFrame(none), 1);
    EXPECT_EQ(driver->endDocument(none), 1);
    const std::vector<std::string> names = recorder.names();
    const auto passed = std::find(names.begin(), names.end(), "visitPassThroughCommand");
    ASSERT_NE(passed, names.end()) << "the gathered bytes go out before the next command";
    EXPECT_LT(passed - names.begin(),
              std::find(names.begin(), names.end(), "visitPageEnd") - names.begin());
    // The aborted document at the beginning left its entry in the list, so this job is the second
    // one.
    ASSERT_EQ(platform::spoolJobs().size(), 2u);
    EXPECT_NE(fileBytes(platform::spoolJobs()[1].file).find(std::string("\x1B*r1A", 5)),
              std::string::npos);
}

TEST_F(JobControlTest, RawPclXlGoesStraightToTheChain) {
    ChainEnd& recorder = record(*driver);
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    ASSERT_EQ(draw(*driver), 0);
    EXPECT_EQ(driver->rawPclXl(CountedInput(0, "").buffers), 0);
    EXPECT_EQ(driver->rawPclXl(CountedInput(9, "WXYZ").buffers), 0) << "beyond the block";
    recorder.visits.clear();
    // Unlike the gathered pass-through data, these bytes reach the end of the chain within the
    // call; no frame or further drawing is needed to push them out.
    EXPECT_EQ(driver->rawPclXl(CountedInput(4, "WXYZ").buffers), 4);
    EXPECT_EQ(recorder.names(), std::vector<std::string>{"visitPassThroughCommand"});
    // The flag on the command lets the members of the chain tell this data from ordinary
    // pass-through bytes.
    EXPECT_EQ(recorder.passThroughFlags, std::vector<std::int16_t>{767});
}

TEST_F(JobControlTest, ResetDeviceHandsTheNewContextTheJob) {
    platform::HKEY key = 0;
    ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE,
                                     "System\\CurrentControlSet\\Control", &key),
              0);
    ASSERT_EQ(platform::RegSetValueEx(key, "Current User", platform::REG_SZ,
                                      reinterpret_cast<const BYTE*>("ann"), 4),
              0);
    platform::RegCloseKey(key);
    ChainEnd& recorder = record(*driver);
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    ASSERT_EQ(draw(*driver), 0);
    ASSERT_EQ(driver->newFrame(none), 1);

    // The application asks for landscape from the next page on.
    std::vector<std::uint8_t> landscape(GWin16DeviceMode::kImageSize);
    // The new mode starts as a copy of the one in use and differs from it in the orientation
    // alone.
    ASSERT_EQ(driver->deviceMode()->copyTo(landscape.data(), 1100), 1);
    kitEncodeU16(landscape.data() + gdi::devmode::kDmOrientation, gdi::devmode::kLandscape);
    // Made by hand and not with enabledDriver, because this driver needs its own device block and
    // has to be enabled with the landscape mode.
    second = std::make_unique<JobDriver>();
    std::unique_ptr<MPersistentComposite> root(sample::printerModelRoot());
    second->takeSettingsComposites(*root);
    std::array<std::uint8_t, pdevice::kSize> secondDevice{};
    ASSERT_EQ(second->enable(secondDevice.data(), secondDevice.size(), gdi::enable::kEnableDevice,
                             landscape.data(), static_cast<std::uint32_t>(landscape.size())),
              1);
    second->useTestSettings();
    const GWin16DeviceMode* newMode = second->deviceMode();
    const GWin16DeviceMode* oldMode = driver->deviceMode();
    // The keys and driver references the ENABLE export wrote.
    kitEncodeU32(device.data() + 2, 0x1111);
    kitEncodeU32(device.data() + 6, 0x2222);
    kitEncodeU32(secondDevice.data() + 2, 0x3333);
    kitEncodeU32(secondDevice.data() + 6, 0x4444);

    // The application goes on with the new device context, but the open job lives in the old
    // context's driver. Instead of moving the job, the reset exchanges the keys and references in
    // the two blocks. Calls for the new context then arrive at the driver with the job.
    ASSERT_EQ(second->resetDevice(*driver), 1);
    EXPECT_EQ(kitDecodeU32(secondDevice.data() + 2), 0x1111u)
        << "the new context names the driver with the job";
    EXPECT_EQ(kitDecodeU32(secondDevice.data() + 6), 0x2222u);
    EXPECT_EQ(kitDecodeU32(device.data() + 2), 0x3333u);
    EXPECT_EQ(kitDecodeU32(device.data() + 6), 0x4444u);
    // Each driver must also work on the block that now names it, so the device pointers are
    // exchanged along with the keys.
    EXPECT_EQ(driver->device(), secondDevice.data());
    EXPECT_EQ(second->device(), device.data());
    EXPECT_EQ(driver->deviceMode(), newMode) << "the device modes are exchanged";
    EXPECT_EQ(second->deviceMode(), oldMode);
    // The user name was read from the registry when the document started. It has to survive the
    // change of settings because it describes the job and not the page.
    ASSERT_NE(driver->settingsComposite(kJobOptionsId), nullptr);
    const auto* user = dynamic_cast<const GStringAttribute*>(
        driver->settingsComposite(kJobOptionsId)->findById(kUserId));
    ASSERT_NE(user, nullptr) << "the job information stays with the job";
    EXPECT_EQ(user->value(), "ann");

    // The job goes on in the driver that had it, now with the new settings.
    EXPECT_EQ(draw(*driver), 0);
    EXPECT_EQ(driver->newFrame(none), 1);
    EXPECT_EQ(driver->endDocument(none), 1);
    // One document start and one document end with two pages between them: the reset does not
    // split the job.
    EXPECT_EQ(documentAndPages(recorder), kTwoPageJob);
    ASSERT_EQ(platform::spoolJobs().size(), 1u);
    EXPECT_TRUE(platform::spoolJobs()[0].closed);

    // The old context now reaches the other driver, which refuses output with one report
    // each time.
    DiagnosticRecorder diagnostics;
    EXPECT_EQ(draw(*second), 402);
    EXPECT_EQ(diagnostics.texts.size(), 1u);
    EXPECT_EQ(draw(*second), 402);
    EXPECT_EQ(diagnostics.texts.size(), 2u);
    EXPECT_EQ(platform::spoolJobs().size(), 1u) << "no output is made";

    // A failed job is not handed on.
    second->setJobState(GPrintDriver::kFailed);
    // The answer 0 tells the application that the new context did not take over the job.
    EXPECT_EQ(second->resetDevice(*driver), 0);
}

// End of a job: the manual-duplex half and the stored-job notification.
class EndDocumentTest : public JobControlTest {
protected:
    void setJobValue(std::int32_t id, std::int16_t value) {
        MPersistent* jobOptions = driver->settingsComposite(kJobOptionsId);
        // The old attribute is removed first, so the id does not occur twice in the options. It
        // comes back to the caller, who deletes it; if there was none, deleting null does nothing.
        delete jobOptions->removeById(id);
        jobOptions->insert(new GValueAttribute(value, id));
    }
    void setJobText(std::int32_t id, const std::string& text) {
        MPersistent* jobOptions = driver->settingsComposite(kJobOptionsId);
        // The same exchange for a text: remove, delete, then insert under the same id.
        delete jobOptions->removeById(id);
        jobOptions->insert(new GStringAttribute(text, id));
    }
    // Prints a whole document and answers what its end answered. A failed start gives 0, which
    // differs from the 1 the tests expect, so it does not pass unnoticed.
    std::int16_t printPages(int pages) {
        TextInput name("REPORT1");
        if (driver->startDocument(name.buffers) != 1) {
            return 0;
        }
        for (int page = 0; page < pages; ++page) {
            draw(*driver);
            driver->newFrame(none);
        }
        return driver->endDocument(none);
    }
};

TEST_F(EndDocumentTest, ManualDuplexSendsTheFirstHalfAndShowsTheInstructions) {
    auto* filter = new ManualDuplexStandIn;
    auto* tree = dynamic_cast<GPeripheralComposite*>(driver->deviceTree());
    // The stand-in takes the sample chain's own filter's place.
    delete tree->remove(tree->findByClassId(kManualDuplexFilterClassId));
    // The filter goes in before the recorder, so the recorder stands behind it and sees the
    // commands it passes on.
    tree->insert(filter);
    ChainEnd& recorder = record(*driver);
    setJobValue(0xFD, 1);
    setJobValue(0xF5, 1);
    ASSERT_EQ(printPages(2), 1);
    const std::vector<std::string> names = recorder.names();
    const auto half = std::find(names.begin(), names.end(), "visitManualDuplexFirstHalf");
    ASSERT_NE(half, names.end());
    // The first half has to go out while the document is still open; after the document end it
    // would no longer belong to the job.
    EXPECT_LT(half - names.begin(),
              std::find(names.begin(), names.end(), "visitDocumentEnd") - names.begin());
    EXPECT_EQ(manualDuplexInstructionsShown(), std::vector<std::string>{"Office"});

    // One page, or an inactive filter: no instructions.
    resetManualDuplexInstructions();
    ASSERT_EQ(printPages(1), 1);
    EXPECT_TRUE(manualDuplexInstructionsShown().empty());
    // Takes effect when the next job resets the filter's state. Inactive, the filter gets no
    // instructions shown even for two pages.
    filter->takesPart = false;
    ASSERT_EQ(printPages(2), 1);
    EXPECT_TRUE(manualDuplexInstructionsShown().empty());

    // With 0x3F2 the instructions come after the channel closed, from the follow-up test.
    filter->takesPart = true;
    setJobValue(0x3F2, 1);
    ASSERT_EQ(printPages(3), 1);
    EXPECT_EQ(manualDuplexInstructionsShown(), std::vector<std::string>{"Office"});
    resetManualDuplexInstructions();
    ASSERT_EQ(printPages(1), 1);
    EXPECT_TRUE(manualDuplexInstructionsShown().empty()) << "one page needs no second half";
}

TEST_F(EndDocumentTest, StoredJobsAreNotifiedUnderTheirStoredName) {
    // With these options the job is kept in the printer. The notification then names it by the
    // stored name plus a number range, not by the document title REPORT1.
    setJobValue(0x11F, 1);
    setJobValue(0x40B, 1);
    setJobText(0x11A, "PAYROLL");
    setJobValue(0x4D0, 1);
    ASSERT_EQ(printPages(1), 1);
    EXPECT_EQ(driver->storedJobs, std::vector<std::string>{"PAYROLL(01-99)"});

    setJobValue(0x11F, 0);
    ASSERT_EQ(printPages(1), 1);
    EXPECT_EQ(driver->storedJobs.size(), 1u) << "no job retention";

    setJobValue(0x11F, 1);
    // With this word set the job is still announced once more. The wish not to see it again is
    // saved as a number for the printer, and the job after that finds it and stays silent.
    driver->setStoredJobWord(1);
    ASSERT_EQ(printPages(1), 1);
    EXPECT_EQ(driver->storedJobs.size(), 2u);
    EXPECT_EQ(factory->getPrinterNumber(*driver, "DontShowJobName", 0), 1u)
        << "shown once, never again";
    ASSERT_EQ(printPages(1), 1);
    EXPECT_EQ(driver->storedJobs.size(), 2u);
}

TEST_F(JobControlTest, BandsOfAnUnbandedPage) {
    ChainEnd& recorder = record(*driver);
    std::array<std::uint8_t, 8> rectangle{};
    GEscapeBuffers band;
    band.output = rectangle.data();
    band.outputSize = rectangle.size();
    driver->setJobState(GPrintDriver::kNoJob);
    // Without a job the call succeeds but must not start one, so the chain stays untouched.
    EXPECT_EQ(driver->nextBand(band), 1) << "nothing happens without a job";
    EXPECT_TRUE(recorder.visits.empty());
    driver->setJobState(GPrintDriver::kEnded);

    // From the ended state the same call opens an untitled document and its page, as any other
    // output does.
    EXPECT_EQ(driver->nextBand(band), 1) << "the page's one band";
    EXPECT_EQ(documentAndPages(recorder),
              (std::vector<std::string>{"visitDocumentStart", "visitPageStart"}));
    // Filled with 0xAA so that the zeros checked below must have been written by the call.
    std::fill(rectangle.begin(), rectangle.end(), 0xAA);
    EXPECT_EQ(driver->nextBand(band), 1) << "an empty band: the page is done";
    EXPECT_EQ(rectangle, (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(documentAndPages(recorder),
              (std::vector<std::string>{"visitDocumentStart", "visitPageStart", "visitPageEnd"}));

    // Twelve bytes hold two flag words and a rectangle of four 16-bit values. One byte less, or no
    // buffer at all, gives 0.
    std::array<std::uint8_t, 12> info{};
    GEscapeBuffers infoPlace;
    infoPlace.output = info.data();
    infoPlace.outputSize = info.size();
    EXPECT_EQ(driver->bandInfo(infoPlace), 1);
    EXPECT_EQ(kitDecodeU16(info.data()), 1);
    EXPECT_EQ(kitDecodeU16(info.data() + 2), 1);
    infoPlace.outputSize = 11;
    EXPECT_EQ(driver->bandInfo(infoPlace), 0);
    EXPECT_EQ(driver->bandInfo(none), 0);
}

TEST_F(JobControlTest, FinishedPathsByRenderMode) {
    ChainEnd& recorder = record(*driver);
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    // The current path must be gone after each mode, also after mode 0, which sends nothing.
    // Otherwise the next beginPath would meet the old one.
    for (const std::int16_t mode : {0, 1, 2}) {
        driver->beginPath();
        driver->endPath(mode);
        EXPECT_EQ(driver->currentPath(), nullptr) << mode;
    }
    // Three paths were finished but only two arrived: mode 1 gave the open one and mode 2 the
    // closed one.
    EXPECT_EQ(recorder.closedPaths, (std::vector<std::int16_t>{0, 1}))
        << "mode 0 discards, 1 strokes, 2 closes and fills";
    EXPECT_TRUE(driver->closeNestedPath(2));
    EXPECT_FALSE(driver->closeNestedPath(1));
}

TEST_F(JobControlTest, BandsOfABandedPage) {
    ChainEnd& recorder = record(*driver);
    driver->settingsComposite(kDocumentSettingsId)->insert(new GValueAttribute(3, 0xFF));
    // Makes the driver take up the setting just inserted, which turns the page into one that is
    // sent as raster only.
    driver->startJob();
    ASSERT_TRUE(driver->rasterOnly(0));
    // An A4 page at 600 dpi, one bit per pixel.
    driver->bandHandler().setup(driver.get(), 4960, 7016, 1, 1);
    ASSERT_TRUE(driver->bandHandler().isBanding());
    std::array<std::uint8_t, 8> rectangle{};
    GEscapeBuffers band;
    band.output = rectangle.data();
    band.outputSize = rectangle.size();
    TextInput name("REPORT1");
    ASSERT_EQ(driver->startDocument(name.buffers), 1);
    int bands = 0;
    do {
        ASSERT_EQ(driver->nextBand(band), 1);
        // The word at 6 is the last of the rectangle's four, and 0 there marks the empty band. The
        // limit of 100 keeps a driver that never sends an empty band from looping for good.
        ++bands;
    } while (kitDecodeU16(rectangle.data() + 6) != 0 && bands < 100);
    EXPECT_EQ(bands, driver->bandHandler().bandCount() + 1) << "the bands, then an empty one";
    EXPECT_EQ(documentAndPages(recorder),
              (std::vector<std::string>{"visitDocumentStart", "visitPageStart", "visitPageEnd"}));
    // The empty band has already ended the page. If the frame did it again, a blank page would
    // follow each banded one.
    EXPECT_EQ(driver->newFrame(none), 1) << "NEWFRAME does nothing while banding";
    EXPECT_EQ(documentAndPages(recorder).size(), 3u);
}

TEST_F(JobControlTest, SetAbortProcKeepsTheApplicationsContext) {
    // The context is a 16-bit value with its low byte first, so 34 12 reads as 0x1234.
    std::array<std::uint8_t, 2> context{0x34, 0x12};
    GEscapeBuffers buffers;
    buffers.input = context.data();
    buffers.inputSize = context.size();
    EXPECT_EQ(driver->setAbortDC(buffers), 1);
    EXPECT_EQ(driver->applicationDC(), 0x1234);
    // One byte is too short for a context. The call still answers 1, but the context known before
    // stays.
    buffers.inputSize = 1;
    EXPECT_EQ(driver->setAbortDC(buffers), 1);
    EXPECT_EQ(driver->applicationDC(), 0x1234);
}

// Pages drawn with the same calls, through the whole chain into channels that keep what the
// job wrote also when the driver aborts and deletes them.
class KeptChannel : public MemoryPrintChannel {
public:
    explicit KeptChannel(std::string& sink) : sink_(sink) {}
    // The bytes are handed over at the last moment, when the channel is deleted, so it makes no
    // difference whether the job ended or was aborted. Until then the sink does not have them.
    ~KeptChannel() override { sink_ = bytes; }

private:
    std::string& sink_;
};

class KeepingProvider : public GCommProvider {
public:
    // The provider and its copies refer to the same string, and each channel replaces its content
    // on deletion. It therefore holds the job of the channel deleted last.
    explicit KeepingProvider(std::string& sink) : sink_(sink) {}
    KeepingProvider* newSpecies() const override { return new KeepingProvider(sink_); }
    KeepingProvider* copy() const override { return new KeepingProvider(*this); }
    std::uint32_t kindMask() const override { return 3; }
    GPrintChannel* createOutputChannel(GPrintDriver*, const std::string&, std::uint32_t,
                                       const std::string&) override {
        return new KeptChannel(sink_);
    }

private:
    std::string& sink_;
};

class PageStateTest : public JobControlTest {
protected:
    // Realised objects and operator codes of the pages.
    using Physical = std::array<std::uint8_t, 12>;
    static constexpr std::int16_t kPolyline = 18;
    static constexpr std::int16_t kRectangle = 6;

    // Realises the pen and brush once for the whole test. The pages then use the same physical
    // objects again without setting them anew, which is the situation these tests are about.
    void SetUp() override {
        JobControlTest::SetUp();
        // The sample printer's own settings, whose pages carry the page transform.
        driver->useOwnSettings();
        // With the spooler provider gone, the channel can only come from the provider that keeps
        // the bytes.
        GCommProviderRegistry::instance().unregisterProvider(kSpoolerName);
        ASSERT_EQ(GCommProviderRegistry::instance().registerProvider(&keeping, "Keeping"), 0);
        // A pen 8 wide, a gray brush; a transparent draw mode.
        const std::array<std::uint8_t, 10> logicalPen{0, 0, 8, 0, 8, 0, 0, 0, 0, 0};
        const std::array<std::uint8_t, 12> logicalBrush{0, 0, 0x80, 0x80, 0x80, 0,
                                                        0, 0, 0,    0,    0,    0};
        ASSERT_EQ(driver->realizeObject(nullptr, 1, logicalPen.data(), pen.data(), nullptr), 12u);
        ASSERT_NE(driver->realizeObject(nullptr, 2, logicalBrush.data(), brush.data(), nullptr),
                  0u);
        // Copy pen as the raster operation, a transparent background and white as the background
        // colour, in the order of the DRAWMODE fields.
        kitEncodeU16(mode.data(), 13);
        kitEncodeU16(mode.data() + 2, 1);
        kitEncodeU32(mode.data() + 4, 0xFFFFFF);
    }
    void TearDown() override {
        GCommProviderRegistry::instance().unregisterProvider("Keeping");
        JobControlTest::TearDown();
    }

    void start() {
        TextInput name("STATE");
        ASSERT_EQ(driver->startDocument(name.buffers), 1);
    }
    // A line without brush and clip, then a filled rectangle in the clip.
    void drawLineAndBox() {
        // A line outside the clip and without a brush comes first, so the box after it has to
        // change the state of the page.
        const std::array<GPoint, 2> line{GPoint{100, 100}, GPoint{900, 100}};
        output(kPolyline, line.data(), line.size(), nullptr, nullptr);
        drawBox();
    }
    void drawBox() {
        const std::array<GPoint, 2> box{GPoint{200, 300}, GPoint{800, 700}};
        output(kRectangle, box.data(), box.size(), brush.data(), &clip);
    }
    void output(std::int16_t style, const GPoint* points, std::size_t count,
                const std::uint8_t* withBrush, const GBox* withClip) {
        // The size in bytes is passed beside the count. For two points it is twice the size of a
        // GPoint.
        ASSERT_EQ(driver->output(nullptr, style, static_cast<std::int16_t>(count), points,
                                 static_cast<std::uint32_t>(count * sizeof(GPoint)), pen.data(),
                                 withBrush, mode.data(), withClip),
                  1);
    }
    // The operators of the page before its first path.
    static std::vector<std::uint8_t> stateBeforeFirstPath(const XLPage& page) {
        // Cuts the list at the first new path. What stands before it is the state that the page
        // sets up for its first figure; a page without a path gives its whole list.
        const auto path = std::find(page.operators.begin(), page.operators.end(), kXLOpNewPath);
        return {page.operators.begin(), path};
    }

    // Declared before the provider, which is bound to it. A channel still open at the end writes
    // here while the drivers are being destroyed in TearDown, when the fixture's members still
    // exist.
    std::string job;
    KeepingProvider keeping{job};
    Physical pen{};
    Physical brush{};
    std::array<std::uint8_t, 32> mode{};
    GBox clip{150, 250, 1200, 1000};
    // A member and not a local of the ending that uses it, because the driver goes on working with
    // this block after the reset.
    std::array<std::uint8_t, pdevice::kSize> secondDevice{};
};

TEST_F(PageStateTest, PenBrushAndClipOfThePageBeforeGoOutAgainAfterBeginPage) {
    start();
    drawLineAndBox();
    ASSERT_EQ(driver->newFrame(none), 1);
    // The same pen, brush and clip, none of them realised or set again.
    drawBox();
    // The second page has no frame of its own. The document end closes it, so two pages are
    // expected all the same.
    ASSERT_EQ(driver->endDocument(none), 1);

    const std::vector<XLPage> pages = xlPages(job);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::uint8_t> state = stateBeforeFirstPath(pages[1]);
    // PCL XL forgets the graphics state at a page's end, so a driver that skipped a pen it had set
    // on the page before would draw with the wrong one. Each of these operators must therefore
    // come again, and just once.
    for (const std::uint16_t op :
         {kXLOpSetPageOrigin, kXLOpSetPenWidth, kXLOpSetPenSource, kXLOpSetBrushSource,
          kXLOpSetClipRectangle, kXLOpSetROP, kXLOpSetLineJoin}) {
        EXPECT_EQ(std::count(state.begin(), state.end(), op), 1) << "operator " << op;
    }
    EXPECT_EQ(std::count(pages[1].operators.begin(), pages[1].operators.end(), kXLOpSetPenSource),
              1)
        << "nothing goes out twice on the page";
    expectWellFormedJob(job, "page-state.prn");
    expectInterpreterAccepts(job, "page-state.prn", 2);
}

// However a page ends, the next one starts from the same state as the first page did.
TEST_F(PageStateTest, EveryWayOfEndingAPageGivesTheNextOneTheFirstPagesOperators) {
    // Each entry ends the page that has just been drawn and gets the page's index, which only the
    // last one uses.
    const std::vector<std::pair<const char*, std::function<void(int)>>> endings = {
        {"NEWFRAME", [&](int) { ASSERT_EQ(driver->newFrame(none), 1); }},
        {"NEXTBAND",
         [&](int) {
             // The page already has its drawing when the band is asked for, so the first call
             // finds it complete and answers with the empty band.
             std::array<std::uint8_t, 8> band{0xAA};
             GEscapeBuffers place;
             place.output = band.data();
             place.outputSize = band.size();
             ASSERT_EQ(driver->nextBand(place), 1);
             ASSERT_EQ(band, (std::array<std::uint8_t, 8>{})) << "the empty band ends the page";
         }},
        {"RESETDEVICE after the first page",
         [&](int page) {
             // The frame ends the page before the device is reset, so the change falls between two
             // pages. The driver keeps the second one's block and settings afterwards, and an
             // ending added below this one would run with them.
             ASSERT_EQ(driver->newFrame(none), 1);
             if (page == 0) {
                 second = std::make_unique<JobDriver>();
                 std::unique_ptr<MPersistentComposite> root(sample::printerModelRoot());
                 second->takeSettingsComposites(*root);
                 ASSERT_EQ(second->enable(secondDevice.data(), secondDevice.size(),
                                          gdi::enable::kEnableDevice, nullptr, 0),
                           1);
                 second->useTestSettings();
                 ASSERT_EQ(second->resetDevice(*driver), 1);
             }
         }},
    };
    for (const auto& [name, endPage] : endings) {
        SCOPED_TRACE(name);
        job.clear();
        start();
        for (int page = 0; page < 3; ++page) {
            drawLineAndBox();
            endPage(page);
        }
        ASSERT_EQ(driver->endDocument(none), 1);
        const std::vector<XLPage> pages = xlPages(job);
        ASSERT_EQ(pages.size(), 3u);
        // The later pages need the same operators as the first. Their complete bytes are compared
        // only with each other.
        EXPECT_EQ(pages[1].operators, pages[0].operators);
        EXPECT_EQ(pages[2].operators, pages[0].operators);
        EXPECT_EQ(pages[1].bytes, pages[2].bytes);
    }
}

// An abort inside the second page: the first page stays whole, the open one ends with no
// copy before the session ends, and the interpreter finds no error.
TEST_F(PageStateTest, AJobAbortedInsideAPageLeavesAWellFormedStream) {
    // Records like the other chain ends, but can also be told to refuse commands through its
    // answer.
    ChainEnd& refusing = record(*driver);
    const std::vector<std::pair<const char*, std::function<void()>>> aborts = {
        {"ABORTDOC", [&] { EXPECT_EQ(driver->abortDocument(none), 1); }},
        {"a refused command",
         [&] {
             // From here on the end of the chain refuses what it gets, so drawing the box makes
             // the job fail in the middle of a page. The answer is not put back, so this case has
             // to stay the last.
             refusing.answer = 7;
             drawBox();
             EXPECT_EQ(driver->jobState(), GPrintDriver::kFailed);
             EXPECT_LT(driver->endDocument(none), 0) << "the job's error";
         }},
    };
    for (const auto& [name, abort] : aborts) {
        SCOPED_TRACE(name);
        job.clear();
        start();
        drawLineAndBox();
        ASSERT_EQ(driver->newFrame(none), 1);
        drawLineAndBox();
        abort();
        // The channel has to be deleted by now, since only its deletion hands over the bytes.
        ASSERT_FALSE(job.empty());
        const std::vector<XLPage> pages = xlPages(job);
        ASSERT_EQ(pages.size(), 2u);
        // A page's last six bytes are a 16-bit value, the attribute it belongs to and the EndPage
        // operator. 01 00 is one copy for the finished page; the aborted page ends with 00 00, so
        // the printer drops the half-drawn sheet and the stream stays complete.
        EXPECT_EQ(pages[0].bytes.substr(pages[0].bytes.size() - 6),
                  std::string("\xC1\x01\x00\xF8\x31\x44", 6));
        EXPECT_EQ(pages[1].bytes.substr(pages[1].bytes.size() - 6),
                  std::string("\xC1\x00\x00\xF8\x31\x44", 6))
            << "EndPage with PageCopies 0";
        const std::string tail = "\x44\x49\x42"; // EndPage, CloseDataSource, EndSession
        EXPECT_NE(job.find(tail), std::string::npos);
        expectWellFormedJob(job, "aborted-page.prn");
        expectInterpreterAccepts(job, "aborted-page.prn", 2);
    }
}

} // namespace
