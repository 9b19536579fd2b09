// Whole jobs through the Windows print driver, in process, as an application prints them: the
// sample printer's real chain (with the filters the test puts in front of it), the job-control
// escapes on their real paths (STARTDOC, NEWFRAME, ENDDOC with the first half, ABORTDOC), output
// through the spooler provider into the stand-in spooler, and the page files in a temporary
// directory of the run's own (the printer value "TempDirectoryLocation"). Each page draws its
// marker (tests/support/FilterChain.h); a peripheral at the chain's front gives each page the
// tray, media type and values the test asks for. The runner answers the escapes' results, the
// spool job, what each page of it prints (its marker's number, 0 for a page without one, media
// source and type, orientation, duplex mode, copies, pass-through bytes) and its PJL lines.
// Job options, document settings, installed options and the printer configuration take values
// in process; the copies a job asks for go through the driver's copy collation at STARTDOC.
//
// The test is a PlatformTest; the runner installs the printer "Office" and the services factory.
#pragma once

#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GOSServicesFactory.h"
#include "driver/GSpoolerProvider.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingLookup.h"
#include "host/SampleModelData.h"
#include "media/GMedia.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Spooler.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/FilterChain.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/ClassStartupTable.h"
#include "win16/GWin95PrintDriver.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class JobRunner {
public:
    // What the test gives a page: the source tray (258), the media type of its media (259) and
    // further page values.
    struct PageSettings {
        std::optional<std::int16_t> tray;
        std::string mediaType;
        std::vector<std::pair<std::int32_t, std::int16_t>> values;
    };
    using PageSettingsFor = std::function<PageSettings(int page)>;

    // At the chain's front: each page start (counted from 1 in each document) takes its
    // settings.
    class PageSettingsPeripheral : public GPeripheral {
    public:
        explicit PageSettingsPeripheral(const PageSettingsFor* settings) : settings_(settings) {}
        PageSettingsPeripheral* newSpecies() const override {
            return new PageSettingsPeripheral(settings_);
        }
        PageSettingsPeripheral* copy() const override { return new PageSettingsPeripheral(*this); }
        std::uint32_t pipelineTraits() const override { return 0; }
        GCommandPtr filterCommand(GCommandPtr command) override {
            if (command->isA() == GDocumentStart::kClassId) {
                page_ = 0;
            } else if (command->isA() == GPageStart::kClassId && *settings_ &&
                       command->state() != nullptr) {
                apply((*settings_)(++page_), *command->state());
            }
            return GPeripheral::filterCommand(std::move(command));
        }

    private:
        static void apply(const PageSettings& settings, GState& set) {
            const auto put = [&set](std::int32_t id, std::int16_t value) {
                delete set.removeById(id);
                set.insert(new GValueAttribute(value, id));
            };
            if (settings.tray) {
                put(kPaperSourceId, *settings.tray);
            }
            if (auto* media = findSettingAs<GMedia>(&set, kDefaultMediaId);
                media != nullptr && !settings.mediaType.empty()) {
                media->setMediaType(settings.mediaType);
            }
            for (const auto& [id, value] : settings.values) {
                put(id, value);
            }
        }
        const PageSettingsFor* settings_;
        int page_ = 0;
    };

    static constexpr const char* kSpoolerName = "Basic Spooler";
    static constexpr const char* kPageDirectory = "C:\\PAGES";
    // The installed option of the unit that makes collated copies in the printer.
    static constexpr std::int32_t kCollationUnitId = 0x136;

    // The driver of the runs: the sample printer's settings, enabled for a device context.
    class Driver : public GWin95PrintDriver {
    public:
        Driver() : GWin95PrintDriver("Office", sample::kModelName, "LPT1:") {}
        // The sample printer's base settings: the job and page options of its defaults, the
        // document settings and installed options.
        void useJobSettings() {
            MPersistent* root = createBaseSettings();
            setDocumentSettings(root);
            setDeviceModeState(0);
            startJob();
        }
    };

    struct Run {
        std::int16_t started = 0;
        // Per page: the marker's drawing (0 or a status) and NEWFRAME's answer.
        std::vector<std::uint16_t> drawn;
        std::vector<std::int16_t> framed;
        // ENDDOC's or, for a run told to abort, ABORTDOC's answer.
        std::int16_t ended = 0;
        std::int16_t stateBeforeEnd = 0;
        platform::SpoolJob job;
        std::string bytes;
        // The page number each page of the job's stream shows (0: no marker).
        std::vector<int> pages;
        std::vector<PrintedPage> printed;
        std::vector<std::string> pjl;
    };

    // The filters are adopted and stand first in the chain, in the order given.
    JobRunner(const std::filesystem::path& home, std::vector<GPeripheral*> filters = {})
        : directory_(home / "c" / "PAGES") {
        platform::installPrinter("Office", sample::kModelName, "LPT1:");
        services_ = new TestServicesFactory();
        // Jobs carry the time they start: fixed, so that two runs compare byte for byte.
        services_->setFixedClock(2026, 12, 27, 10, 0, 0, 0);
        registerStartupClasses(classes_);
        GCommProviderRegistry::instance().registerProvider(&spooler_, kSpoolerName);
        std::filesystem::create_directories(directory_);
        driver = std::make_unique<Driver>();
        services_->setPrinterString(*driver, "TempDirectoryLocation", kPageDirectory);
        enabled = enableOn(*driver, device_, filters);
    }
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;
    ~JobRunner() {
        others_.clear();
        driver.reset();
        GCommProviderRegistry::instance().unregisterProvider(kSpoolerName);
        servicesFactoryHolderDestroy();
    }

    // A job of that many pages; beforePage(k) runs before page k (from 1) is drawn, after(k)
    // once its NEWFRAME answered. With abort set the job ends with ABORTDOC.
    Run run(int pages, const std::function<void(int)>& beforePage = {},
            const std::function<void(int)>& afterPage = {}, bool abort = false) {
        Run result;
        const std::size_t jobsBefore = platform::spoolJobs().size();
        std::vector<std::uint8_t> title{'J', 'o', 'b', 0};
        GEscapeBuffers name;
        name.input = title.data();
        name.inputSize = static_cast<std::uint32_t>(title.size());
        result.started = driver->startDocument(name);
        GEscapeBuffers none;
        for (int k = 1; k <= pages; ++k) {
            if (beforePage) {
                beforePage(k);
            }
            result.drawn.push_back(driver->submitCommand(newPageMarker(k)));
            result.framed.push_back(driver->newFrame(none));
            if (afterPage) {
                afterPage(k);
            }
        }
        result.stateBeforeEnd = driver->jobState();
        result.ended = abort ? driver->abortDocument(none) : driver->endDocument(none);
        const auto& jobs = platform::spoolJobs();
        if (jobs.size() > jobsBefore) {
            const Run printed = printedJob(jobs.back());
            result.job = printed.job;
            result.bytes = printed.bytes;
            result.printed = printed.printed;
            result.pages = printed.pages;
            result.pjl = printed.pjl;
        }
        return result;
    }

    // A further driver of the printer in this process, as a second application's device
    // context: enabled on a PDEVICE of its own, whose key word holds `key`, with the filters
    // (adopted) first in its chain. It lives as long as the runner; null when not enabled.
    Driver* addDriver(std::uint32_t key, const std::vector<GPeripheral*>& filters) {
        auto other = std::make_unique<Other>();
        if (!enableOn(other->driver, other->device, filters)) {
            return nullptr;
        }
        kitEncodeU32(other->device.data() + pdevice::kKeyOffset, key);
        others_.push_back(std::move(other));
        return &others_.back()->driver;
    }
    // The key word of the runner's own driver's PDEVICE: the key the driver answers.
    void setDriverKey(std::uint32_t key) {
        kitEncodeU32(device_.data() + pdevice::kKeyOffset, key);
    }

    // What a spool job printed: its bytes, pages and PJL lines.
    static Run printedJob(const platform::SpoolJob& job) {
        Run result;
        result.job = job;
        std::ifstream in(job.file, std::ios::binary);
        result.bytes.assign(std::istreambuf_iterator<char>(in), {});
        result.printed = printedPages(result.bytes);
        for (const PrintedPage& page : result.printed) {
            result.pages.push_back(page.marker);
        }
        result.pjl = pjlLines(result.bytes);
        return result;
    }

    // A value of the settings composite (kJobOptionsId, kDocumentSettingsId,
    // kInstalledOptionsId, kPageOptionsId) for the jobs that follow.
    void set(std::int32_t composite, std::int32_t id, std::int16_t value) {
        if (MPersistent* into = findSetting(driver->settingsRoot(), composite)) {
            delete into->removeById(id);
            into->insert(new GValueAttribute(value, id));
        }
    }
    // A text of the settings composite, likewise.
    void setText(std::int32_t composite, std::int32_t id, const std::string& text) {
        if (MPersistent* into = findSetting(driver->settingsRoot(), composite)) {
            delete into->removeById(id);
            into->insert(new GStringAttribute(text, id));
        }
    }
    // A value of the printer configuration.
    void configure(std::int32_t id, std::int16_t value) {
        if (GConfiguration* configuration = driver->printerConfiguration()) {
            delete configuration->removeById(id);
            configuration->insert(new GValueAttribute(value, id));
        }
    }
    // The copies the jobs ask for, collated or not, on a printer with or without the unit that
    // makes them.
    void copies(std::int16_t count, bool collate, bool collationUnit) {
        set(kDocumentSettingsId, kCopyCountId, count);
        set(kDocumentSettingsId, kCollateId, collate ? 1 : 0);
        set(kInstalledOptionsId, kCollationUnitId, collationUnit ? 1 : 0);
    }

    // What each page is given, for the jobs that follow (empty: nothing).
    PageSettingsFor pageSettings;

    // The files left in the page directory.
    std::vector<std::string> temporaryFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::unique_ptr<Driver> driver;
    bool enabled = false;

private:
    using Device = std::array<std::uint8_t, pdevice::kSize>;
    struct Other {
        Driver driver;
        Device device{};
    };

    // The sample printer's settings and the filters first in the chain; true once enabled.
    bool enableOn(Driver& printer, Device& device, const std::vector<GPeripheral*>& filters) {
        std::unique_ptr<MPersistentComposite> root(sample::printerModelRoot());
        printer.takeSettingsComposites(*root);
        const bool enabledNow = printer.enable(device.data(), device.size(),
                                               gdi::enable::kEnableDevice, nullptr, 0) == 1;
        printer.useJobSettings();
        putFirst(printer, filters);
        return enabledNow;
    }

    void putFirst(Driver& printer, const std::vector<GPeripheral*>& filters) {
        auto* tree = dynamic_cast<GPeripheralComposite*>(printer.deviceTree());
        if (tree == nullptr) {
            return;
        }
        std::vector<MPersistent*> rest;
        while (tree->entries() > 0) {
            rest.push_back(tree->remove(tree->child(0)));
        }
        tree->insert(new PageSettingsPeripheral(&pageSettings));
        for (GPeripheral* filter : filters) {
            tree->insert(filter);
        }
        for (MPersistent* peripheral : rest) {
            tree->insert(peripheral);
        }
    }

    std::filesystem::path directory_;
    // The PDEVICE the driver was enabled on: it keeps reading it (its key) for the runner's life.
    Device device_{};
    std::vector<std::unique_ptr<Other>> others_;
    KitClassRegistry classes_;
    KitClassRegistry::Scope scope_{classes_};
    ChannelDriverLayer layer_;
    GSpoolerProvider spooler_;
    TestServicesFactory* services_ = nullptr;
};
