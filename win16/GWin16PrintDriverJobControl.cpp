// The job-control escapes of the Windows print driver: document start and end, pages, bands,
// abort, pass-through data, the device reset, and the device-context check that every command
// send runs first.
#include "foundation/SettingIds.h"
#include "win16/GWin16PrintDriver.h"

#include "command/GDocumentEnd.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GNoCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GPeripheral.h"
#include "config/GWin16DeviceMode.h"
#include "driver/GCommProviderRegistry.h"
#include "driver/GOSServicesFactory.h"
#include "driver/GPassThroughCacheManager.h"
#include "driver/GPrintChannel.h"
#include "driver/PageFilterSeam.h"
#include "foundation/FatalErrorReport.h"
#include "foundation/GFileVersionInfo.h"
#include "foundation/GResourceMgr.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/LocaleFunctions.h"
#include "platform/win16/Registry.h"
#include "platform/win16/ToolHelp.h"
#include "win16/DocInfo.h"
#include "win16/ManualDuplexSeam.h"
#include "win16/PDevice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Name for a job that begins without a document start: startPageDocument and checkDeviceContext
// open it through startUntitledDocument.
constexpr const char* kUntitledDocument = "Untitled Document";
// Status of the device-context check when no job can take the output.
constexpr std::uint16_t kNoJobRunning = 401;
// escapeResult has no case for this status or for 401, so an application sees -1 for both.
constexpr std::uint16_t kUsedAfterReset = 402;
// Paper source of the device mode that never counts as a change: automatic selection.
// dmDefaultSource of automatic selection.
constexpr std::int16_t kAutomaticSource = 7;
// Index of the attribute cache that passThrough reads to decide whether its bytes are written as
// marked.
constexpr std::size_t kMarkerCache = 10;

// Registry values collected as job information: at most 32 bytes each.
constexpr std::size_t kJobInformationLength = 32;
// One registry value below HKEY_LOCAL_MACHINE, with the id of the text attribute that carries it
// in the job options.
struct RegistryJobValue {
    std::int32_t id;
    const char* key;
    const char* name;
};
// Each id here must also stand in kJobInformationIds; otherwise the value of an earlier job would
// stay beside, or instead of, the new one.
constexpr std::array<RegistryJobValue, 3> kRegistryJobValues = {{
    {0x3CF, "System\\CurrentControlSet\\Control", "Current User"},
    {0x3E8, "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName"},
    {0x3E7, "System\\CurrentControlSet\\Services\\VxD\\VNETSUP", "Workgroup"},
}};

// The job information that STARTDOC collects.
constexpr std::array<std::int32_t, 7> kJobInformationIds = {0x3CF, 0x3E8, 0x3E7, 0x3F0,
                                                            0x408, 0x3FE, 0x46B};

// Inserts without looking for an attribute of the same id, so the caller removes the old one
// first. The new attribute belongs to the set until removeById hands it back for deletion.
void addText(MPersistent& set, std::int32_t id, const std::string& text) {
    set.insert(new GStringAttribute(text, id));
}

// Falls back to the unconverted text when the conversion reports failure, so the caller still has
// something to store.
std::string systemForm(const std::string& text) {
    std::string converted;
    return toSystemString(text, converted) ? converted : text;
}

// A text value of the local machine's registry, read into a buffer of 32 bytes: a value that
// is missing, longer or not text gives nothing.
bool readRegistryText(const RegistryJobValue& value, std::string& text) {
    platform::HKEY key = 0;
    if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, value.key, &key) !=
        platform::ERROR_SUCCESS) {
        return false;
    }
    std::array<BYTE, kJobInformationLength> buffer{};
    // Goes in as the capacity of the buffer and comes back as the number of bytes of the value.
    DWORD size = buffer.size();
    DWORD type = platform::REG_NONE;
    const bool read = platform::RegQueryValueEx(key, value.name, &type, buffer.data(), &size) ==
                          platform::ERROR_SUCCESS &&
                      type == platform::REG_SZ;
    // The key is closed whether or not the query succeeded; only the failed open above returns
    // without a close, having no key.
    platform::RegCloseKey(key);
    if (read) {
        // The end is capped at the buffer and the search stops at the first zero. A value "Bob"
        // with its terminator has size 4 and gives three characters; 32 bytes without a zero give
        // all 32.
        const auto end = buffer.begin() + std::min<DWORD>(size, buffer.size());
        text.assign(buffer.begin(), std::find(buffer.begin(), end, 0));
    }
    return read;
}

// The application that calls the driver: its module's file name, and from its version
// information (the last translation) the text "Application Info: description;product;
// version;" with the description; false when the three strings are not all there.
bool applicationInformation(std::string& moduleName, std::string& text, std::string& description) {
    // The outputs are set before anything can fail. When the task or module is not found, both
    // names stay empty and collectJobInformation stores neither.
    moduleName.clear();
    description.clear();
    text = "Application Context not Available.";
    platform::TASKENTRY task;
    platform::MODULEENTRY module;
    if (!platform::TaskFindHandle(&task, platform::GetCurrentTask()) ||
        !platform::ModuleFindHandle(&module, task.hModule)) {
        return false;
    }
    const std::string path = module.szExePath;
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept. "C:\APP\EDIT.EXE" gives "EDIT.EXE".
    moduleName = path.substr(path.find_last_of('\\') + 1);
    GFileVersionInfo version(path);
    std::string product;
    std::string productVersion;
    // The zero test comes first because the index of the last translation is the count less one.
    // The chain stops at the first text that cannot be read.
    if (version.translationCount() == 0 ||
        !version.selectTranslation(version.translationCount() - 1) ||
        !version.fileDescription(description) || !version.productName(product) ||
        !version.productVersion(productVersion)) {
        // The description may have been read before a later text failed, so it is cleared. The
        // module name stays filled in, and the caller stores it even on this path.
        description.clear();
        return false;
    }
    text = "Application Info: " + systemForm(description) + ";" + systemForm(product) + ";" +
           systemForm(productVersion) + ";";
    return true;
}

// Text up to the first zero of a block, or the whole block.
std::string textOf(const std::uint8_t* block, std::uint32_t size) {
    if (block == nullptr) {
        return {};
    }
    return std::string(block, std::find(block, block + size, 0));
}

// The byte count that leads a pass-through block, when the block holds that many bytes after
// it; else 0.
std::uint16_t passThroughCount(const GEscapeBuffers& buffers) {
    // The count itself takes two bytes. Checking for them first also keeps the subtraction below
    // from wrapping: a block of 10 bytes accepts counts up to 8, and a count of 9 gives 0.
    if (buffers.input == nullptr || buffers.inputSize < 2) {
        return 0;
    }
    const std::uint16_t count = kitDecodeU16(buffers.input);
    return count <= buffers.inputSize - 2 ? count : 0;
}

// Writes left, top, right and bottom as four little-endian words. An output of fewer than 8 bytes
// is left untouched, and negative coordinates keep their bit pattern, so -1 goes out as FFFF hex.
void writeRect(const GEscapeBuffers& buffers, const GBox& box) {
    if (buffers.output == nullptr || buffers.outputSize < 8) {
        return;
    }
    kitEncodeU16(buffers.output, static_cast<std::uint16_t>(box.left));
    kitEncodeU16(buffers.output + 2, static_cast<std::uint16_t>(box.top));
    kitEncodeU16(buffers.output + 4, static_cast<std::uint16_t>(box.right));
    kitEncodeU16(buffers.output + 6, static_cast<std::uint16_t>(box.bottom));
}

// The one character set whose encoding depends on the face name as well; codePageForCharSet passes
// it to chineseEncoding.
constexpr std::uint8_t kGb2312 = 134;
constexpr std::int16_t kGb2312Encoding = 18;
constexpr std::int16_t kGbkEncoding = 19;

// GB 2312 when "GB2312" comes before the full-width "GB", or the full-width "GB" is followed
// by 2312 in plain or full-width digits; else GBK.
std::int16_t chineseEncoding(const std::string& face) {
    // Each full-width character takes two bytes, so these texts are 4 and 8 bytes long.
    static const char* const kFullWidthGb = "\xA3\xC7\xA3\xC2";
    static const char* const kFullWidth2312 = "\xA3\xB2\xA3\xB3\xA3\xB1\xA3\xB2";
    // The first match decides. Near the end of the name compare sees a shortened piece, which
    // cannot equal the longer text, so no separate length check is needed.
    for (std::size_t i = 0; i < face.size(); ++i) {
        if (face.compare(i, 6, "GB2312") == 0) {
            return kGb2312Encoding;
        }
        if (face.compare(i, 4, kFullWidthGb) == 0) {
            // The four bytes just matched guarantee that this is at most the length of the name.
            // At exactly the length, compare sees an empty piece, and the result is GBK.
            const std::size_t next = i + 4;
            return face.compare(next, 4, "2312") == 0 ||
                           face.compare(next, std::strlen(kFullWidth2312), kFullWidth2312) == 0
                       ? kGb2312Encoding
                       : kGbkEncoding;
        }
    }
    return kGbkEncoding;
}

} // namespace

// Turns a driver status into the value an escape returns: 1 for success, else one of the negative
// spooler codes of Windows, namely -4 out of disk, -5 out of memory, -2 application abort, -3 user
// abort and -1 for a general error.
std::int16_t GWin16PrintDriver::escapeResult(std::uint16_t status) {
    switch (status) {
    case 0:
        return 1;
    case 2:
        return -4;
    case 3:
        return -5;
    case 4:
        return -2;
    case 5:
        return -3;
    default:
        return -1;
    }
}

// Goes from the system's default ANSI code page to a Windows character set, and from there through
// codePageForCharSet to the driver's own encoding number. Code page 1251, for example, becomes
// character set 204 and then 14.
std::int16_t GWin16PrintDriver::systemCharSet() {
    std::array<char, 16> text{};
    const int length = platform::GetLocaleInfo(platform::LOCALE_SYSTEM_DEFAULT,
                                               platform::LOCALE_IDEFAULTANSICODEPAGE, text.data(),
                                               static_cast<int>(text.size()));
    // A failed locale query gives 0, which matches no case below and is handled like an unknown
    // code page.
    const long codePage = length > 0 ? std::strtol(text.data(), nullptr, 10) : 0;
    // Stays 255 for a code page without a case; codePageForCharSet then answers 0.
    std::uint8_t charSet = 255;
    switch (codePage) {
    case 874:
        charSet = 222;
        break;
    case 932:
        charSet = 128;
        break;
    case 936:
        charSet = 134;
        break;
    case 949:
        charSet = 129;
        break;
    case 950:
        charSet = 136;
        break;
    case 1250:
        charSet = 238;
        break;
    case 1251:
        charSet = 204;
        break;
    case 1252:
        charSet = 0;
        break;
    case 1253:
        charSet = 161;
        break;
    case 1254:
        charSet = 162;
        break;
    case 1255:
        charSet = 177;
        break;
    case 1256:
        charSet = 178;
        break;
    case 1257:
        charSet = 186;
        break;
    case 1361:
        charSet = 130;
        break;
    default:
        break;
    }
    return codePageForCharSet(charSet, "");
}

std::int16_t GWin16PrintDriver::codePageForCharSet(std::uint8_t charSet,
                                                   const std::string& faceName) {
    // With country code 90, character set 0 is handled as 162, so the result is 6 instead of 4.
    // The other character sets are not affected.
    if (countryCode() == 90 && charSet == 0) {
        charSet = 162;
    }
    switch (charSet) {
    case 0:
    case 1:
        return 4;
    case 2:
        return 3;
    case 128:
        return 17;
    case 129:
        return 21;
    case 130:
        return 22;
    case kGb2312:
        return chineseEncoding(faceName);
    case 136:
        return 23;
    case 161:
        return 7;
    case 162:
        return 6;
    case 177:
        return 8;
    case 178:
        return 9;
    case 179:
        return 10;
    case 180:
        return 11;
    case 186:
        return 12;
    case 204:
        return 14;
    case 222:
        return 15;
    case 238:
        return 5;
    default:
        return 0;
    }
}

// Runs at each document start. A value that cannot be obtained is left out rather than stored
// empty, and without job options nothing is collected.
void GWin16PrintDriver::collectJobInformation() {
    MPersistent* jobOptions = settingsComposite(kJobOptionsId);
    if (jobOptions == nullptr) {
        return;
    }
    // What an earlier job collected does not describe this one.
    for (const std::int32_t id : kJobInformationIds) {
        // removeById hands the attribute over, so it is deleted here; deleting a null pointer for
        // an absent id does nothing.
        delete jobOptions->removeById(id);
    }
    for (const RegistryJobValue& value : kRegistryJobValues) {
        std::string text;
        if (readRegistryText(value, text)) {
            addText(*jobOptions, value.id, text);
        }
    }
    std::string moduleName;
    std::string text;
    std::string description;
    // The return value covers the combined text alone. Description and module name are tested for
    // themselves, because the module name can be known when the version information is not.
    if (applicationInformation(moduleName, text, description)) {
        addText(*jobOptions, 0x3F0, text);
    }
    if (!description.empty()) {
        addText(*jobOptions, 0x408, description);
    }
    if (!moduleName.empty()) {
        addText(*jobOptions, 0x3FE, systemForm(moduleName));
    }
    std::array<char, platform::kDeviceServiceSixBufferSize> service{};
    if (platform::DeviceService6(service.data(), service.size()) != -1) {
        addText(*jobOptions, 0x46B,
                std::string(service.begin(), std::find(service.begin(), service.end(), 0)));
    }
}

std::int16_t GWin16PrintDriver::startDocument(const GEscapeBuffers& buffers) {
    return beginDocument(textOf(buffers.input, buffers.inputSize), buffers.output,
                         buffers.outputSize);
}

// Passes no document information, so the name of the output is worked out from the port name
// alone.
std::int16_t GWin16PrintDriver::startUntitledDocument() {
    return beginDocument(kUntitledDocument, nullptr, 0);
}

// Sets up a job from its name to its open output channel and returns 1, or the escape code of the
// failure. A failure leaves the job in kFailed with its cause in jobError_, so later calls can
// report the same cause.
std::int16_t GWin16PrintDriver::beginDocument(const std::string& documentName,
                                              const std::uint8_t* docInfo,
                                              std::uint32_t docInfoSize) {
    // A second start during a running job succeeds without changing anything; the first document's
    // name and channel stay in use.
    if (jobState() == kStarted) {
        return 1;
    }
    setDocumentName(documentName);
    updateJobName();
    // The port is the starting value that docinfo::outputName receives together with the document
    // information.
    std::string output = portName();
    docinfo::outputName(docInfo, docInfoSize, output);
    setOutputName(output);
    resetDeviceTreeIfDue();
    jobPageCount_ = 0;
    setDocumentState(true, false);
    jobError_ = 0;
    setJobState(kStarted);
    setPageStartPending();
    setPathDepth(0);
    collectJobInformation();

    // Any channel left from an earlier job is removed before the new one takes its place.
    deleteOutputChannel();
    outputChannel_ = GCommProviderRegistry::instance().createOutputChannel(this, outputName(), 0);
    // Without a channel, or with one that cannot take the job, the job fails.
    std::uint16_t status = GPeripheral::kNoOutputChannel;
    if (outputChannel_ != nullptr) {
        // Set before the attempt to open, so that endDocument or abortDocument still aborts and
        // deletes the channel when the open fails.
        openDocument_ = 1;
        status = outputChannel_->open(this->documentName());
        if (status == 0 && outputChannel_->isUsable()) {
            return 1;
        }
        // A channel that opened without an error but is not usable has no status of its own, so
        // the missing-channel status stands in for success.
        if (status == 0) {
            status = GPeripheral::kNoOutputChannel;
        }
    }
    setJobState(kFailed);
    // Kept for the whole job: newFrame, nextBand and checkDeviceContext start from it, and
    // endDocument makes its result from it.
    jobError_ = status;
    return escapeResult(status);
}

// Ends the page in a fixed order: the end command, then the page end rules, then the new page
// state. An error stops the later steps, so the page state and the caches change only after a
// complete end.
std::uint16_t GWin16PrintDriver::endPageSequence() {
    checkDeviceContext();
    // Counted before the command is sent, so a page whose end fails is included. endDocument and
    // manualDuplexFollowUp use the count for their page tests.
    ++jobPageCount_;
    std::uint16_t status = processCommand(makePageEnd());
    if (status == 0) {
        status = pageEndRules();
    }
    if (status == 0) {
        setPageState(false, true);
        // The page language starts the next page from its defaults: every attribute goes out
        // again with the first command of that page that uses it.
        resetStateCache();
        forgetLineStyleSent();
    }
    return status;
}

// The page state changes only after the start command has succeeded, so a failed start does not
// pass for an open page.
std::uint16_t GWin16PrintDriver::sendPageStart() {
    const std::uint16_t status = processCommand(makePageStart());
    if (status == 0) {
        setPageState(true, false);
    }
    return status;
}

// Gives two results that callers must both check: the return value is 1 or the escape code of a
// failed start, while status receives an error of beginOutput and is otherwise left as the caller
// set it.
std::int16_t GWin16PrintDriver::startPageDocument(std::uint16_t& status) {
    if (jobState() != kStarted) {
        if (const std::int16_t started = startUntitledDocument(); started != 1) {
            return started;
        }
    }
    if (documentPending()) {
        status = beginOutput();
    }
    return 1;
}

std::int16_t GWin16PrintDriver::newFrame(const GEscapeBuffers&) {
    std::uint16_t status = jobError_;
    // While banding, pages are ended by nextBand when the band handler reports the page done, so
    // this escape succeeds without sending anything.
    if (bandHandler_.isBanding()) {
        return escapeResult(0);
    }
    if (jobState() == kFailed) {
        return escapeResult(status);
    }
    if (const std::int16_t started = startPageDocument(status); started != 1) {
        return started;
    }
    // A frame without any drawing still produces a page: the start goes out here, and the end
    // follows in the same call.
    if (status == 0 && pageStartPending()) {
        status = sendPageStart();
    }
    if (pageOpen() && status == 0) {
        // For raster-only output the single band is finished before the page end goes out, as it
        // belongs to this page.
        if (rasterOnly(0)) {
            bandHandler_.finishSingleBand();
        }
        status = endPageSequence();
    }
    return escapeResult(status);
}

// Serves two ways of printing. With banding, the band handler decides the next step. Without it,
// one call hands out the whole page and the following call ends that page. Either way the
// rectangle is written and the status is returned as an escape code.
std::int16_t GWin16PrintDriver::nextBand(const GEscapeBuffers& buffers) {
    std::uint16_t status = jobError_;
    if (jobState() == kNoJob) {
        return escapeResult(status);
    }
    if (const std::int16_t started = startPageDocument(status); started != 1) {
        return started;
    }
    GBox band;
    if (bandHandler_.isBanding()) {
        // The page scale has to be settled before bandScale is used for the next band.
        if (pageScaling() && ensurePageScale() != 0) {
            return 0;
        }
        // kBand only supplies a rectangle, kFirstBand also opens the page unless it is open
        // already, and kPageDone ends the page. Another code is taken as an error status.
        const std::uint16_t code = bandHandler_.nextBand(band, bandScale());
        if (code == GWin16BandHandler::kBand) {
            status = 0;
        } else if (code == GWin16BandHandler::kFirstBand) {
            status = pageOpen() ? 0 : sendPageStart();
        } else if (code == GWin16BandHandler::kPageDone) {
            status = endPageSequence();
        } else {
            status = code;
        }
    } else if (status == 0) {
        // First call for a page. bandFlag_ is set when passThrough began the output, and then the
        // page is handed out once without a page start being sent; otherwise the start goes out
        // now.
        if (pageStartPending() || bandFlag_ != 0) {
            band = physicalPage();
            if (bandFlag_ != 0) {
                bandFlag_ = 0;
            } else {
                status = sendPageStart();
            }
        } else if (pageOpen()) {
            if (rasterOnly(0)) {
                bandHandler_.finishSingleBand();
            }
            status = endPageSequence();
        }
    }
    writeRect(buffers, band);
    return escapeResult(status);
}

// Asks the driver's own page size escape through a 4-byte buffer holding width and height as
// little-endian words. A size of 2400 by 3300 gives the box 0, 0, 2400, 3300; a failed query gives
// a default box.
GBox GWin16PrintDriver::physicalPage() {
    std::array<std::uint8_t, 4> size{};
    GEscapeBuffers query;
    query.output = size.data();
    query.outputSize = size.size();
    if (physicalPageSize(query) != 1) {
        return {};
    }
    return {0, 0, static_cast<std::int16_t>(kitDecodeU16(size.data())),
            static_cast<std::int16_t>(kitDecodeU16(size.data() + 2))};
}

std::int16_t GWin16PrintDriver::bandInfo(const GEscapeBuffers& buffers) {
    if (buffers.output == nullptr || buffers.outputSize < GWin16BandHandler::kBandInfoSize) {
        return 0;
    }
    if (bandHandler_.isBanding()) {
        bandHandler_.bandInfo(buffers.output);
    } else {
        // Without banding, everything is zeroed and then the first two words, the graphics and
        // text flags of the Windows band structure, are set to 1: the single band takes both.
        std::fill_n(buffers.output, GWin16BandHandler::kBandInfoSize, 0);
        kitEncodeU16(buffers.output, 1);
        kitEncodeU16(buffers.output + 2, 1);
    }
    return 1;
}

// Closes the job in stages: finish the last page, handle manual duplex, send the document end,
// then release fonts and channel. Sending stops at the first error, but the release steps run in
// every case.
std::int16_t GWin16PrintDriver::endDocument(const GEscapeBuffers&) {
    std::uint16_t status = checkDeviceContext();
    auto* filter = dynamic_cast<GPeripheral*>(
        PageFilterSeam::installed().findFilter(deviceTree(), kManualDuplexFilterClassId));
    if (status == 0) {
        if (pathDepth() > 0) {
            endPath(0);
        }
        // Covers an application that ends the document without a final newFrame.
        if (pageOpen() && jobState() != kFailed) {
            status = endPageSequence();
        }
    }
    if (status == 0) {
        // Settings are made again from the device mode when the lowest bit of its state is set.
        // The root is fetched only after this, so the duplex tests below read the new settings.
        if ((deviceModeState() & 1) != 0) {
            if (MPersistent* fresh = createDocumentSettings()) {
                setDocumentSettings(fresh);
            }
        }
        const MPersistent* root = settingsRoot();
        std::int16_t duplex = 0;
        std::int16_t manual = 0;
        // Both duplex and manual duplex must be present and nonzero, and the filter found and
        // active, before the first-half command is sent.
        if (settingValue(root, kDuplexId, duplex) && duplex != 0 &&
            settingValue(root, kManualDuplexEnabledId, manual) && manual != 0 &&
            filter != nullptr && filter->isActive()) {
            status = processCommand(new GManualDuplexFirstHalf(0));
            // The filter is asked again because the command has gone out since. Instructions
            // appear here only without a permission setting and for more than one page; with that
            // setting, manualDuplexFollowUp decides.
            if (status == 0 && filter->isActive() &&
                findSetting(root, kManualDuplexPermissionId) == nullptr && jobPageCount_ > 1) {
                showManualDuplexInstructions(*this);
            }
        }
    }
    if (status == 0) {
        // Held pages leave here: a page that cannot be read back fails the whole job.
        status = processCommand(makeDocumentEnd());
        if (status == 0) {
            startJob();
            setJobState(kEnded);
        }
    }
    // The job's font files go whether it printed or failed.
    flushFontStore();
    // Decided before the channel goes, while the instructions themselves are shown only after it
    // has been closed or aborted.
    const bool followUp = manualDuplexFollowUp(status, filter);
    if (openDocument_ != 0) {
        // A failed job leaves no partial job in the spooler.
        if (status != 0) {
            outputChannel_->abort();
        } else {
            outputChannel_->close();
        }
        deleteOutputChannel();
        openDocument_ = 0;
    }
    const std::int16_t result = escapeResult(jobError_);
    if (followUp) {
        showManualDuplexInstructions(*this);
    }
    noteStoredJob();
    // A nonzero word from the stored-job step is saved as "DontShowJobName"; noteStoredJob reads
    // that number and returns at once on later jobs.
    if (storedJobWord() != 0) {
        if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
            factory->setPrinterNumber(*this, "DontShowJobName", 1);
        }
    }
    return result;
}

// Tells whether the manual duplex instructions are due after the job. First the job itself must
// call for them, through booklet or enough pages; then they are dropped again when media, paper
// path, duplex unit and paper size all suit the duplex unit.
bool GWin16PrintDriver::manualDuplexFollowUp(std::uint16_t status, const GPeripheral* filter) {
    if (status != 0 || filter == nullptr || !filter->isActive()) {
        return false;
    }
    const MPersistent* root = settingsRoot();
    std::int16_t value = 0;
    // One page per sheet is assumed when there is no setting for it.
    std::int16_t perSheet = 1;
    settingValue(findSetting(root, kNUpId), kPagesPerSheetId, perSheet);
    const std::int16_t pages = jobPageCount_;
    // Apart from booklets, the pages must need more than one sheet side. With 4 per side, 4 pages
    // give quotient 1 and remainder 0, so nothing is due; 5 pages leave a remainder and 8 give
    // quotient 2, so both are due.
    const bool due =
        (settingValue(root, kBookletId, value) && value != 0) ||
        (findSetting(root, kManualDuplexPermissionId) != nullptr && pages > 1 && perSheet > 0 &&
         (pages / perSheet > 1 || (pages / perSheet == 1 && pages % perSheet != 0)));
    if (!due) {
        return false;
    }
    // A media setting that is absent, or is not text, counts as allowed; only a named type can be
    // refused.
    const auto allowed = [this, root](std::int32_t id) {
        const auto* type = dynamic_cast<const GStringAttribute*>(findSetting(root, id));
        return type == nullptr || isMediaTypeAllowed(type->value());
    };
    std::int16_t noDuplexCheck = 0;
    std::int16_t duplexUnit = 0;
    // All five media settings must be allowed, the straight paper path must be present and 0, and
    // the duplex unit must be present and 1. A missing path or unit setting therefore leads to the
    // instructions.
    if (!(allowed(0x105) && allowed(0x4BF) && allowed(0x3CD) && allowed(0x4BD) && allowed(0x106) &&
          settingValue(root, kStraightPaperPathId, noDuplexCheck) && noDuplexCheck == 0 &&
          settingValue(root, kDuplexUnitInstalledId, duplexUnit) && duplexUnit == 1)) {
        return true;
    }
    std::int16_t paper = 0;
    settingValue(root, kPaperSizeId, paper);
    std::int16_t fitToPage = 0;
    // When fitting to another size, the second paper size is the one compared below, except where
    // the first is 21, 22, 44 or 39.
    if (settingValue(root, kFitToSizeId, fitToPage) && fitToPage != 0 && paper != 21 &&
        paper != 22 && paper != 44 && paper != 39) {
        settingValue(root, kSecondPaperSizeId, paper);
    }
    // A size on the printer's duplex list needs no instructions, and the search ends at the first
    // match.
    if (const MPersistent* sizes = findSetting(printerConfiguration(), kDuplexSizesId)) {
        std::unique_ptr<MPersistentIterator> entries = sizes->createIterator();
        while (entries != nullptr && entries->advance()) {
            std::int16_t size = 0;
            if (attributeValue(entries->current(), size) && size == paper) {
                return false;
            }
        }
    }
    // A size not listed can still pass as a user size, if it lies between the first user size and
    // 17383 and within the paper limits. Anything else makes the instructions due.
    return !(paper >= kFirstUserPaperSize && paper <= 17383 && paperSizeWithinLimits(paper));
}

// Prepares the name of a job that is kept in the printer and then gives notice of it. Nothing
// happens when the notice is switched off, retention is 0 or the name source is missing.
void GWin16PrintDriver::noteStoredJob() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr || factory->getPrinterNumber(*this, "DontShowJobName", 0) != 0) {
        return;
    }
    const MPersistent* jobOptions = settingsComposite(kJobOptionsId);
    std::int16_t retention = 0;
    const MPersistent* storedName = findSetting(jobOptions, kJobNameSourceId);
    if (jobOptions == nullptr || !settingValue(jobOptions, kRetentionModeId, retention) ||
        retention == 0 || storedName == nullptr) {
        return;
    }
    std::int16_t named = 0;
    if (attributeValue(storedName, named) && named != 0) {
        const auto* name =
            dynamic_cast<const GStringAttribute*>(findSetting(jobOptions, kStorageJobNameId));
        setSystemFormJobName(name != nullptr ? systemForm(name->value()) : std::string());
    }
    std::int16_t numbered = 0;
    // The suffix goes onto the name settled just above, so this step must come second: "Report"
    // becomes "Report(01-99)".
    if (settingValue(jobOptions, kDuplicateJobId, numbered) && numbered == 1) {
        setSystemFormJobName(systemFormJobName() + "(01-99)");
    }
    notifyStoredJob();
}

// The abort command goes out only for a document that has started and not failed. Channel, fonts
// and job state are cleared in any case, and the result is 1 whatever the command returned.
std::int16_t GWin16PrintDriver::abortDocument(const GEscapeBuffers&) {
    if (documentStarted() && jobState() != kFailed) {
        processCommand(new GJobAbort(0));
    }
    if (openDocument_ != 0) {
        outputChannel_->abort();
        deleteOutputChannel();
        openDocument_ = 0;
    }
    flushFontStore();
    startJob();
    return 1;
}

// An input of fewer than two bytes leaves the earlier handle in place and still reports success.
std::int16_t GWin16PrintDriver::setAbortDC(const GEscapeBuffers& buffers) {
    if (buffers.input != nullptr && buffers.inputSize >= 2) {
        applicationDC_ = kitDecodeU16(buffers.input);
    }
    return 1;
}

// Returns the number of bytes accepted, without the two count bytes, or 0 when nothing was taken.
// The data goes through the cache controller, unlike rawPclXl, which sends one command directly.
std::int16_t GWin16PrintDriver::passThrough(const GEscapeBuffers& buffers) {
    const std::uint16_t count = passThroughCount(buffers);
    if (count == 0 || jobState() == kFailed) {
        return 0;
    }
    // A document still waiting for its first output is begun through the normal command path
    // before raw bytes follow. bandFlag_ then tells nextBand not to send a page start of its own.
    if (documentPending()) {
        const std::uint16_t status = submitCommand(new GNoCommand(0));
        forgetChainTraits();
        bandFlag_ = 1;
        if (status != 0) {
            return 0;
        }
    }
    if (!passThroughTaken()) {
        return 0;
    }
    // A new cache manager is installed only when the controller reports kReleased; with any other
    // answer the bytes go to what is already in place.
    if (cacheController().release(GPassThroughCommand::kClassId) ==
        GOSICacheController::kReleased) {
        cacheController().install(new GPassThroughCacheManager, this);
    }
    const auto* marker = dynamic_cast<const GValueAttribute*>(attributeCache(kMarkerCache).get());
    const std::int16_t marked = marker != nullptr && marker->value() != 0 ? 1 : 0;
    return cacheController().writeBytes(buffers.input + 2, count,
                                        static_cast<std::int16_t>(languageClassId()), marked) == 0
               ? static_cast<std::int16_t>(count)
               : 0;
}

std::int16_t GWin16PrintDriver::rawPclXl(const GEscapeBuffers& buffers) {
    const std::uint16_t count = passThroughCount(buffers);
    if (count == 0 || jobState() == kFailed) {
        return 0;
    }
    return processCommand(new GPassThroughCommand(buffers.input + 2, count, kPclXl, 0)) == 0
               ? static_cast<std::int16_t>(count)
               : 0;
}

// Called on the driver made for the new settings, while oldDriver holds the running job. The
// settings move into oldDriver, which carries on printing, and this driver is left in kAfterReset.
// It returns 0 when a precondition or the device mode exchange fails.
std::int16_t GWin16PrintDriver::resetDevice(GWin16PrintDriver& oldDriver) {
    if (jobState() == kFailed || &oldDriver == this) {
        return 0;
    }
    const GWin16DeviceMode* mode = deviceMode();
    const GWin16DeviceMode* oldMode = oldDriver.deviceMode();
    if (mode == nullptr || oldMode == nullptr) {
        return 0;
    }
    // Compared before the device modes are exchanged, since afterwards the two sources would have
    // changed places. With page counter 1, going from source 1 to 2 is noted, but going to 7 is
    // not.
    const std::int16_t source = mode->publicRecord().dmDefaultSource;
    if (oldDriver.pageCounter() == 1 && source != oldMode->publicRecord().dmDefaultSource &&
        source != kAutomaticSource) {
        oldDriver.setSourceChanged(1);
    }
    if (exchangeDeviceMode(oldDriver) == 0) {
        return 0;
    }
    exchangeDocumentSettings(oldDriver);
    exchangeTextAsBlack(oldDriver);
    std::swap(applicationDC_, oldDriver.applicationDC_);
    oldDriver.bandHandler_.takeStateFrom(bandHandler_);
    oldDriver.setRasterMode(rasterMode());
    if (resourceManager() != nullptr && oldDriver.resourceManager() != nullptr) {
        resourceManager()->handOverTo(*oldDriver.resourceManager());
    }
    std::swap(text_, oldDriver.text_);

    // The other driver's document settings are made afresh from its new device mode.
    MPersistent* root = oldDriver.settingsRoot();
    // Owns what is left of the fresh settings, so the members not moved below are freed on return.
    const std::unique_ptr<MPersistent> fresh(oldDriver.createDocumentSettings());
    if (root != nullptr && fresh != nullptr) {
        for (const std::int32_t id : {kJobOptionsId, kPageOptionsId, kDocumentSettingsId}) {
            if (MPersistent* member = fresh->removeById(id)) {
                // The old member goes only when a replacement exists, so a group missing from the
                // fresh settings keeps its present content.
                delete root->removeById(id);
                root->insert(member);
            }
        }
    }
    // Runs after the replacement so that copies and collation are worked out from the new groups;
    // the installed options are the ones already in the root.
    oldDriver.applyCopyCollation(
        findSetting(root, kDocumentSettingsId), findSetting(root, kJobOptionsId),
        findSetting(root, kPageOptionsId), findSetting(root, kInstalledOptionsId));
    oldDriver.takeJobInformation(*this);
    // The job lives on in the other driver, which the application's new context names from now
    // on; the old context names this driver, which refuses every later output.
    if (device_ != nullptr && oldDriver.device_ != nullptr) {
        // Swapping the bytes from the key onwards and then the pointers leaves each driver with
        // its own key data, but in the other's device record. The bytes before the key stay with
        // their record.
        std::swap_ranges(device_ + pdevice::kKeyOffset, device_ + pdevice::kSize,
                         oldDriver.device_ + pdevice::kKeyOffset);
        std::swap(device_, oldDriver.device_);
    }
    // Set last: from here on checkDeviceContext answers 402 for this driver.
    setJobState(kAfterReset);
    return 1;
}

// Brings the job into a state that can take output, or says why it cannot. It may start an
// untitled job, finish open scan lines and begin pending output, so it is more than a query.
std::uint16_t GWin16PrintDriver::checkDeviceContext() {
    std::uint16_t status = 0;
    switch (jobState()) {
    case kAfterReset:
        reportFatalError(kFatalReportReturns, kUsedAfterReset, "w16_comn", 838,
                         "Trying to use DC after RESETDEVICE.");
        status = kUsedAfterReset;
        break;
    case kEnded:
        // Output after a finished document opens an untitled one, which the pending test below can
        // then begin. A failed start is reported as status 1, a general error.
        status = startUntitledDocument() == 1 ? 0 : 1;
        break;
    case kFailed:
        status = jobError_;
        break;
    case kStarted:
        // Scan lines still being collected are finished first, so that they come before the output
        // of the next command.
        if (scanRun_.open != 0 && endScanLines() != 1) {
            status = kNoJobRunning;
        }
        break;
    default:
        status = kNoJobRunning;
        break;
    }
    if (status == 0 && documentPending()) {
        status = beginOutput();
    }
    return status;
}

bool GWin16PrintDriver::closeNestedPath(std::int16_t argument) {
    return argument == 2;
}

// Ends the life of the current path in each render mode; path information applies to one path only
// and is dropped with it.
void GWin16PrintDriver::drawFinishedPath(GPathGraphic& path, std::int16_t argument) {
    // Render mode 0 discards the path, 1 strokes it, 2 closes and fills it.
    if (argument == 1 || argument == 2) {
        if (argument == 2) {
            path.setClosed();
        }
        if (pathInformation_) {
            drawPathWithInformation(path, argument == 2);
        } else {
            // A copy is submitted because the current path itself is discarded below.
            submitCommand(path.copy());
        }
    }
    pathInformation_.reset();
    discardCurrentPath();
}

void GWin16PrintDriver::keepPathInformation(const GEscapeBuffers& buffers) {
    // The old information is dropped before the size is checked, so a missing or short block
    // leaves none, and drawFinishedPath then submits the path without it.
    pathInformation_.reset();
    if (buffers.input != nullptr && buffers.inputSize >= platform::kPathInfoSize) {
        pathInformation_.emplace();
        std::memcpy(pathInformation_->data(), buffers.input, platform::kPathInfoSize);
    }
}
