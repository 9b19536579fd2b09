// A job through page filters and the real printer: a device tree [the filters under test,
// GPrinter(GPJL, GSaltor naming Letter and A4)] over a stand-in print driver whose printer
// configuration holds a Letter media pool (or the test's pool; and a duplex unit when asked), a
// memory channel, a document start with the document set the test fills, pages with page sets
// (media 259 (Letter, or the test's), orientation 265, duplex 253, page number 258, copies 257)
// each drawing its marker, and a document end or a
// manual-duplex first half. An error command from the chain aborts the job, as the driver does.
#pragma once

#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GGraphicBundle.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPen.h"
#include "command/GPeripheralComposite.h"
#include "command/GPrinter.h"
#include "command/GRectangleGraphic.h"
#include "fonts/GJobFontStore.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "job/GPJL.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "pclxl/GSaltor.h"
#include "pclxl/XLProtocol.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/PrinterData.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/XLListing.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Letter at 600 dpi with a margin of 120 dots on every side.
inline GMedia* newLetterMedia(std::int16_t orientation = 0, std::int32_t id = kDefaultMediaId) {
    auto* media = new GMedia("Letter", {5100, 6600}, {4860, 6360}, {120, 120}, 0, 1, 600, 600, id,
                             0, nullptr, "Plain");
    reorientMedia(*media, orientation);
    return media;
}

// The marker of page k (from 1): a filled black rectangle without outline at (100k, 100) to
// (100k + 50, 150).
inline GCommand* newPageMarker(int page) {
    auto* bundle = new GGraphicBundle();
    bundle->insert(new GBrush(new GColorPaint(new GRGBColor(0, 0, 0, 255)), 0));
    bundle->insert(new GNoPen());
    const auto left = static_cast<std::int16_t>(100 * page);
    return new GRectangleGraphic({left, 100, static_cast<std::int16_t>(left + 50), 150}, bundle, 0);
}

// The writer's configuration: the names it sends for Letter (size id 1) and A4 (23).
inline GConfiguration* newWriterConfiguration() {
    auto* configuration = new GConfiguration(kConfigurationId);
    auto* names = new MAssociationList(kSupportedSizesId);
    for (const auto& [sizeId, name] :
         {std::pair<std::int16_t, const char*>{1, "LETTER"}, {23, "A4"}}) {
        names->insertAssociation(new MPersistentAssociation(new GValueAttribute(sizeId, 0),
                                                            new GSelectionString(name, sizeId)));
    }
    configuration->insert(names);
    return configuration;
}

// What each page of a job's PCL XL stream prints: the number its marker shows (0: no marker, a
// blank page); the media source, media type, orientation and duplex mode in force (the stream
// sends them only when they change); its copies (EndPage's PageCopies, 1 without); its
// pass-through bytes in order.
struct PrintedPage {
    int marker = 0;
    int mediaSource = -1;
    std::string mediaType;
    int orientation = 0;
    // 0 simplex, 1 long-edge binding (DuplexPageMode 0), 2 short-edge binding.
    int duplex = 0;
    int copies = 1;
    std::string passThrough;
};

inline std::vector<PrintedPage> printedPages(const std::string& job) {
    std::vector<PrintedPage> printed;
    PrintedPage inForce;
    for (const XLListedPage& page : xlListing(job)) {
        PrintedPage current = inForce;
        current.marker = 0;
        current.copies = 1;
        current.passThrough.clear();
        for (const XLOperation& operation : page.operations) {
            const std::vector<double>* box = operation.attribute(kXLAttrBoundingBox);
            if (current.marker == 0 && operation.code == kXLOpRectanglePath && box != nullptr &&
                box->size() == 4 && (*box)[1] == 100 && (*box)[3] == 150 &&
                (*box)[2] - (*box)[0] == 50) {
                current.marker = static_cast<int>((*box)[0]) / 100;
            }
            const auto number = [&operation](std::uint8_t id, int& into) {
                if (const std::vector<double>* value = operation.attribute(id);
                    value != nullptr && value->size() == 1) {
                    into = static_cast<int>(value->front());
                }
            };
            if (operation.code == xlpages::kBeginPage) {
                number(kXLAttrMediaSource, current.mediaSource);
                number(kXLAttrOrientation, current.orientation);
                if (const std::string* type = operation.text(kXLAttrMediaType)) {
                    current.mediaType = *type;
                }
                if (operation.attribute(kXLAttrSimplexPageMode) != nullptr) {
                    current.duplex = 0;
                }
                int binding = -1;
                number(kXLAttrDuplexPageMode, binding);
                if (binding >= 0) {
                    current.duplex = binding + 1;
                }
            } else if (operation.code == xlpages::kEndPage) {
                number(kXLAttrPageCopies, current.copies);
            } else if (operation.code == kXLOpPassThrough) {
                current.passThrough += operation.data;
            }
        }
        printed.push_back(current);
        inForce = current;
    }
    return printed;
}

// The page number each page of a job's PCL XL stream shows by its marker; 0 for a page
// without one.
inline std::vector<int> pageMarkers(const std::string& job) {
    std::vector<int> numbers;
    for (const PrintedPage& page : printedPages(job)) {
        numbers.push_back(page.marker);
    }
    return numbers;
}

// The job's PJL lines without "@PJL " and the line end ("SET QTY=2", "EOJ NAME=...").
inline std::vector<std::string> pjlLines(const std::string& job) {
    std::vector<std::string> lines;
    static const std::string kPrefix = "@PJL ";
    for (std::size_t at = job.find(kPrefix); at != std::string::npos; at = job.find(kPrefix, at)) {
        at += kPrefix.size();
        const std::size_t end = job.find_first_of("\r\n", at);
        lines.push_back(job.substr(at, end == std::string::npos ? end : end - at));
    }
    return lines;
}

// The value of the job's "@PJL SET NAME=VALUE" line; empty without one.
inline std::optional<std::string> pjlSetting(const std::string& job, const std::string& name) {
    for (const std::string& line : pjlLines(job)) {
        if (line.rfind("SET " + name + "=", 0) == 0) {
            return line.substr(name.size() + 5);
        }
    }
    return std::nullopt;
}

class FilterChain {
public:
    struct Page {
        Page(std::int16_t orientation = 0, std::int16_t duplex = 0)
            : orientation(orientation), duplex(duplex) {}
        std::int16_t orientation = 0;
        std::int16_t duplex = 0;
        // The source tray (258; none: the page number) and the media type (none: "Plain").
        std::optional<std::int16_t> tray;
        std::string mediaType;
    };

    // The filters are adopted and stand before the printer in the order given; the writer takes
    // add-ons in the mode and of the kind given.
    explicit FilterChain(std::initializer_list<GPeripheral*> filters, bool duplexUnit = false,
                         std::int16_t writerAddOnMode = GPeripheral::kNoAddOns,
                         std::int16_t writerAddOnKind = GPeripheral::kAddOnKind) {
        auto* tree = new GPeripheralComposite(kDeviceTreeId);
        for (GPeripheral* filter : filters) {
            tree->insert(filter);
        }
        auto* configuration = new GConfiguration(kConfigurationId);
        auto* pool = new GMediaPool(kMediaPoolId);
        pool->insert(newLetterMedia(0, kMediaId));
        pool->insert(newLetterMedia(90, kMediaId));
        configuration->insert(pool);
        if (duplexUnit) {
            configuration->insert(new GValueAttribute(1, kDuplexUnitId));
            configuration->insert(new GValueAttribute(1, kDuplexUnitInstalledId));
        }
        auto* printer = new GPrinter("Printer", nullptr, configuration, kPrinterPeripheralId);
        printer->insert(new GPJL("PJL", nullptr, nullptr, kJobWrapperId, kAddOnSettingId,
                                 GPeripheral::kAddOnKind, GPeripheral::kNoAddOns));
        printer->insert(new GSaltor("PCLXL", nullptr, newWriterConfiguration(), kLanguageWriterId,
                                    kAddOnSettingId, writerAddOnKind, writerAddOnMode));
        tree->insert(printer);
        tree_ = tree;
        driver.setDeviceTree(tree);
        layer.driverCores[&driver] = &driver;
        documentSet->insert(newLetterMedia());
        documentSet->insert(new GValueAttribute(0, kOrientationId));
        // Jobs carry the time they start: fixed, so that two runs compare byte for byte.
        services.setFixedClock(2026, 12, 27, 10, 0, 0, 0);
    }
    FilterChain(const FilterChain&) = delete;
    FilterChain& operator=(const FilterChain&) = delete;
    ~FilterChain() {
        if (!documentStart_.isNull()) {
            static_cast<GDocumentStart&>(*documentStart_).takeOutputChannel();
        }
        if (!sent_) {
            delete documentSet;
        }
        driver.setDeviceTree(nullptr);
        servicesFactoryHolderDestroy();
    }

    // The printer's media pool in place of the Letter pool (adopted).
    void setMediaPool(GMediaPool* pool) {
        GConfiguration* configuration = driver.printerConfiguration();
        delete configuration->removeById(kMediaPoolId);
        configuration->insert(pool);
    }

    // Page files of holding filters go to C:\PAGES, through the printer value
    // "TempDirectoryLocation" (the test is a PlatformTest); answers the host directory.
    std::filesystem::path usePageDirectory() {
        platform::installPrinter("Office", "Test Model", "LPT1:");
        services.setPrinterString(driver, "TempDirectoryLocation", "C:\\PAGES");
        const std::filesystem::path directory = *platform::hostPath("C:\\PAGES");
        std::filesystem::create_directories(directory);
        pageDirectory_ = directory;
        return directory;
    }
    // The files left in the page directory once the job's font store let its files go, as the
    // driver's job end does.
    std::vector<std::string> pageFilesLeft() {
        if (GJobFontStore* fonts = driver.jobFontStore()) {
            fonts->clear();
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(pageDirectory_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Job settings of the document set, each in place of one with its id.
    void setJobValues(std::initializer_list<std::pair<int, int>> values) {
        for (const auto& [id, value] : values) {
            delete documentSet->removeById(id);
            documentSet->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
        }
    }
    void setJobText(std::int32_t id, const std::string& text) {
        delete documentSet->removeById(id);
        documentSet->insert(new GStringAttribute(text, id));
    }
    // Pages from one tray on one media type, with that duplex value.
    static std::vector<Page> pagesFrom(int count, std::int16_t tray, const std::string& mediaType,
                                       std::int16_t duplex = 0) {
        Page page(0, duplex);
        page.tray = tray;
        page.mediaType = mediaType;
        return std::vector<Page>(static_cast<std::size_t>(count), page);
    }

    // The N-up group 329 of the document set, made when missing.
    void setNup(std::int16_t perSheet, std::int16_t borders = 0, std::int16_t order = 0) {
        auto* group = new GAttributeComposite(kNUpId);
        group->insert(new GValueAttribute(perSheet, kPagesPerSheetId));
        group->insert(new GValueAttribute(borders, kDrawBordersId));
        group->insert(new GValueAttribute(order, kPageOrderId));
        documentSet->insert(group);
    }

    // The job of the pages: each page's commands come from extra (after its marker) when set.
    // The last command is a document end, or a first half and then a document end. The bytes
    // the channel received.
    const std::string& run(const std::vector<Page>& pages, bool firstHalf = false) {
        sent_ = true;
        auto* start = new GDocumentStart(
            "Job", "job", "", startDriver != nullptr ? startDriver : &driver, documentSet, 0);
        start->setOutputChannel(&channel);
        channel.open("Job");
        // The start keeps the channel for the job: a holder sends it on at the document end.
        documentStart_.reset(start);
        const bool started = send(documentStart_);
        if (!started) {
            return channel.bytes;
        }
        for (std::size_t k = 0; k < pages.size(); ++k) {
            const Page& page = pages[k];
            auto* set = new GState(kPageSetId);
            GMedia* media = pageMedia(page.orientation);
            if (!page.mediaType.empty()) {
                media->setMediaType(page.mediaType);
            }
            set->insert(media);
            set->insert(new GValueAttribute(page.orientation, kOrientationId));
            set->insert(new GValueAttribute(page.duplex, kDuplexId));
            set->insert(new GValueAttribute(page.tray.value_or(static_cast<std::int16_t>(k + 1)),
                                            kPaperSourceId));
            set->insert(new GValueAttribute(1, kPageCopiesId));
            if (!send(new GPageStart(set, 0)) || !send(newPageMarker(static_cast<int>(k + 1)))) {
                return channel.bytes;
            }
            if (extra) {
                for (GCommand* command : extra(static_cast<int>(k + 1))) {
                    if (!send(command)) {
                        return channel.bytes;
                    }
                }
            }
            if (!send(new GPageEnd(new GState(kPageSetId), 0))) {
                return channel.bytes;
            }
        }
        if (firstHalf && !send(new GManualDuplexFirstHalf(0))) {
            return channel.bytes;
        }
        send(new GDocumentEnd(0));
        return channel.bytes;
    }
    const std::string& run(int pages, bool firstHalf = false) {
        return run(std::vector<Page>(static_cast<std::size_t>(pages)), firstHalf);
    }

    GPeripheralComposite& tree() { return *tree_; }

    ChannelDriverLayer layer;
    // Filled by the test before run; adopted by the document start.
    GState* documentSet = new GState(kDocumentSetId);
    // The media of every page at the orientation (id 259).
    std::function<GMedia*(std::int16_t)> pageMedia = [](std::int16_t orientation) {
        return newLetterMedia(orientation);
    };
    // More commands of page k, after its marker.
    std::function<std::vector<GCommand*>(int)> extra;
    TestServicesFactory& services = *new TestServicesFactory;
    StandInPrintDriver driver;
    // The driver the document start names, when not the chain's own.
    GPrintDriver* startDriver = nullptr;
    MemoryPrintChannel channel;
    bool aborted = false;
    // The code of the error command that aborted the job.
    std::int16_t errorCode = 0;

private:
    bool send(GCommand* command) { return send(GCommandPtr(command)); }
    // False once the chain answered an error command: the job is aborted then.
    bool send(const GCommandPtr& command) {
        GCommandPtr answer = tree_->processCommand(command);
        const auto* error = dynamic_cast<const GErrorCommand*>(answer.get());
        if (error == nullptr) {
            return true;
        }
        aborted = true;
        errorCode = error->errorCode();
        tree_->processCommand(GCommandPtr(new GJobAbort(0)));
        return false;
    }

    GPeripheralComposite* tree_ = nullptr;
    GCommandPtr documentStart_;
    bool sent_ = false;
    std::filesystem::path pageDirectory_;
};
