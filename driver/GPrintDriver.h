// The platform-neutral print-job object of one device context. It turns the events of a job
// (document start, page start, drawing, page end, document end, abort, pass-through data) into
// commands and pushes them into the peripheral chain of the device tree; at job start it
// settles the job's decisions from the settings, the printer's capability sets and the
// application flags; it builds the job attribute set that travels with the document start and
// the page sets of the page starts; and it embeds the output-cache controller that gathers
// pass-through data and scan lines before the chain sees them.
//
// Settings are found by id, depth-first, in the settings root (the driver core's document
// settings): job options 0x16A, page options 0x16B, document settings 0x16C, installed options
// 0x16D. Commands are made with object id 0.
//
// Next to read: driver/MJobServices.h (the narrow view the writers and filters have of it),
// win16/GWin16PrintDriver.h (the Windows print driver built on it), command/GPeripheral.h (the
// chain it feeds).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/GPeripheral.h"
#include "driver/GAppFontRequest.h"
#include "driver/GDriver.h"
#include "driver/GOSICacheController.h"
#include "driver/MJobServices.h"
#include "fonts/GJobFontStore.h"
#include "foundation/GValueAttribute.h"
#include "image/GrayConversion.h"

class GAttributeComposite;
class GCap;
class GClipToPath;
class GCommand;
class GGraphicBundle;
class GPathGraphic;
class GDocumentEnd;
class GDocumentStart;
class GMedia;
class GPageEnd;
class GPageStart;
class GResourceMgr;
class GRGBColor;
class GState;

class GPrintDriver : public virtual GDriver, public GOSICacheTarget, public MJobServices {
public:
    // Job states.
    static constexpr std::int16_t kNoJob = 0;
    static constexpr std::int16_t kAfterReset = 1;
    static constexpr std::int16_t kEnded = 2;
    static constexpr std::int16_t kFailed = 3;
    static constexpr std::int16_t kStarted = 4;
    // Status: output without a pending document.
    static constexpr std::uint16_t kNoDocument = 403;
    // Chain traits not asked yet.
    static constexpr std::uint32_t kTraitsUnknown = 0x8000;
    // Line style at job start: round caps, round joins, miter limit 10.
    static constexpr std::int16_t kDefaultLineCap = 0;
    static constexpr std::int16_t kDefaultLineJoin = 1;
    static constexpr float kDefaultMiterLimit = 10.0f;
    // Class ids of the page-language writers.
    static constexpr std::uint16_t kPclXl = 767;
    static constexpr std::uint16_t kPostScript = 768;

    GPrintDriver();
    ~GPrintDriver() override;

    GPrintDriver* asPrintDriver() override { return this; }
    GQueryDriver* asQueryDriver() override { return nullptr; }

    // The job services that the driver core answers.
    GConfiguration* printerConfiguration() const override {
        return GDriver::printerConfiguration();
    }
    std::int16_t cachedSettingValue() override { return GDriver::cachedSettingValue(); }
    std::int16_t resolutionValue() const override { return GDriver::resolutionValue(); }
    MPersistent* mediaPool() const override { return GDriver::mediaPool(); }
    bool paperSizeWithinLimits(std::int16_t sizeId, MPersistent* settings = nullptr) override {
        return GDriver::paperSizeWithinLimits(sizeId, settings);
    }
    bool isMediaTypeAllowed(const std::string& name) override {
        return GDriver::isMediaTypeAllowed(name);
    }
    const std::string& printerName() const override { return GDriver::printerName(); }
    std::uint32_t appFlags() const override { return GDriver::appFlags(); }
    GExtensionHost* extensionHost() const override { return GDriver::extensionHost(); }
    std::optional<std::string> temporaryDirectory() override;

    // Clears the job and settles its decisions.
    virtual void startJob();
    // 2 the weighted routine, 1 the table routine (their data from composite 0x3CA of the
    // printer configuration), else or without data the default routine.
    virtual void selectGrayConverter(std::int16_t type);
    virtual GPrintDriver* printDriver() { return this; }
    virtual void resetJob(std::uint32_t value);
    virtual void endJob();
    // Tells the job font store to release its fonts, when there is one.
    virtual void flushFontStore();
    GJobFontStore* jobFontStore() const override { return jobFontStore_.get(); }
    // The key under which the driver registry files this driver (also its context number);
    // 0 for a driver that is not filed.
    std::uint32_t driverKey() const override { return 0; }
    // The application fonts the watermark draws with. Realising answers the captured value
    // (0: none) and the physical font; releasing the captured value answers 0 and clears it,
    // any other value comes back unchanged; the text is a new text command centred on the
    // media's page, filled with the colour, or null. This driver has no application DC: no
    // font, and so no text.
    std::uint32_t realizeAppFont(const GAppFontRequest&, GPoint,
                                 const std::uint8_t*& /*physicalFont*/) override {
        return 0;
    }
    std::uint32_t releaseAppFont(std::uint32_t& value) override { return value; }
    GCommand* makeAppFontText(const std::string& /*text*/, std::uint32_t /*value*/,
                              const std::uint8_t* /*physicalFont*/, const GRGBColor& /*colour*/,
                              const GMedia& /*media*/, std::uint8_t /*charSet*/) override {
        return nullptr;
    }
    // Sends a pass-through command over the borrowed bytes, tagged with the language; a marker
    // gives it a graphic set holding 0x259 = 1, the hold word makes it the cache's pass token.
    // A PostScript writer without the direct word takes it straight, else it is submitted.
    std::uint16_t makePassThroughCommand(const std::uint8_t* bytes, std::uint32_t length,
                                         std::int16_t tag, std::int16_t marker,
                                         std::int16_t holdCache, std::int16_t direct) override;
    virtual std::int16_t jobFlag() const { return jobFlag_; }
    virtual void setJobFlag() { jobFlag_ = 1; }
    virtual const std::string& outputName() const { return outputName_; }
    virtual std::int16_t systemCharSet() = 0;
    // A new job attribute set, owned by the caller.
    virtual GState* buildJobAttributes();
    // Clears the page counter and the scaled page, then a new document start carrying the job
    // name and the job attribute set.
    virtual GDocumentStart* makeDocumentStart(const std::string& documentName,
                                              const std::string& outputName);
    virtual GDocumentEnd* makeDocumentEnd();
    virtual GPageStart* makePageStart();
    virtual GPageEnd* makePageEnd();
    // A new media for the paper size (built-in sizes from the media pool, user sizes from the
    // custom-size list 0x114), or null.
    virtual GMedia* mediaForSizeId(std::int16_t sizeId);
    virtual GMedia* mediaForSize(std::int16_t sizeId, std::int16_t orientation,
                                 std::uint16_t xResolution, std::uint16_t yResolution);
    // Replaces the media by one whose imageable area lies inside the configured margins.
    virtual void mediaWithMargins(GMedia*& media);
    // Sends a pending page start; 0 or its status.
    virtual std::uint16_t emitPendingPageStart();
    // The platform's device-context check before any output; 0 to go on.
    virtual std::uint16_t checkDeviceContext() = 0;
    // Each takes the command. The device-context check and the pending page start go first.
    virtual std::uint16_t submitCommand(GCommand* command);
    // Through the cache gate into the device tree; an error command from the chain aborts
    // the job and its code is the answer.
    virtual std::uint16_t processCommand(GCommand* command);
    // Grants 1 for a negative request, the range maximum 0xC7 above it; answers the previous
    // copy count.
    virtual std::int16_t setCopyCount(std::int16_t requested, std::int16_t& granted);
    virtual void applyCopyCollation(MPersistent* documentSettings, MPersistent* jobOptions,
                                    MPersistent* pageOptions, MPersistent* installedOptions);
    // Sends the document start of a pending document; 403 without one.
    virtual std::uint16_t beginOutput();
    virtual std::uint16_t ensurePageScale();
    // The job's watermark composite 0x17B (a copy of the chosen list entry, or one holding
    // 0x17E = 2); and the chosen list entry alone, or null. Both new, owned by the caller.
    virtual GAttributeComposite* watermarkForJob();
    virtual GAttributeComposite* findWatermark();
    virtual bool watermarkSelected();
    // Paths: the new depth; the remaining depth (the argument goes to the path hooks).
    virtual std::int16_t beginPath();
    virtual std::int16_t endPath(std::int16_t argument);
    // Modes 0 save and 1 restore the graphics state, 2 and 3 clip to the inside or outside of
    // the current path (fill rule 0 for mode 2 with fill mode 1); 1, or 0 for another mode.
    virtual std::int16_t clipToPath(std::int16_t fillMode, std::int16_t mode);
    // The platform's path hooks: a finished outermost path, and whether a nested path closes.
    virtual void drawFinishedPath(GPathGraphic& path, std::int16_t argument) = 0;
    virtual bool closeNestedPath(std::int16_t argument) = 0;
    virtual void pushGraphicsState();
    // Restores the top record into the graphic bundle; an empty stack clips to the page.
    virtual void popGraphicsState();

    // The graphic bundle of the next primitive: the cached one cleared when nobody else holds
    // it, else a new one.
    GGraphicBundle* graphicBundle();
    // The cap and joint for a style from the caches, marked changed; null when it is the one
    // last sent.
    GCap* capFor(std::int16_t style);
    GAttribute* jointFor(std::int16_t style, float miterLimit);
    void setLineStyle(std::int16_t cap, std::int16_t join, float miterLimit);
    // Forgets the cap and joint last handed out, so that the next ones go out again.
    void forgetLineStyleSent() {
        lastCapSent_ = nullptr;
        lastJointSent_ = nullptr;
    }
    std::int16_t lineCap() const { return lineCap_; }
    std::int16_t lineJoin() const { return lineJoin_; }
    float miterLimit() const { return miterLimit_; }
    std::int16_t arcDirection() const { return arcDirection_; }
    void setArcDirection(std::int16_t direction) { arcDirection_ = direction; }
    std::int16_t pathDepth() const { return pathDepth_; }
    GPathGraphic* currentPath() const { return currentPath_.get(); }
    // Takes the command into the current path (made when there is none) after the command
    // copied the data it borrows.
    void recordInPath(GCommand* command);
    const GClipToPath* currentClip() const { return currentClip_.get(); }
    // The clip object last handed on; null makes the next clip go out again.
    const MPersistent* lastClipSent() const { return lastClipSent_; }
    void setLastClipSent(const MPersistent* clip) { lastClipSent_ = clip; }
    // 1 after an open figure went into the path, so the next one continues its subpath.
    std::int16_t pathOutput() const { return pathOutput_; }
    void setPathOutput(std::int16_t flag) { pathOutput_ = flag; }
    std::size_t savedStates() const { return stateStack_.size(); }
    // The eleven attribute caches of the last graphic attributes sent.
    GCountedSmrtPtr<MPersistent>& attributeCache(std::size_t index) { return caches_[index]; }

    // When the job options hold the job name 0x407, it becomes the built name; otherwise the
    // system-form name is emptied.
    void updateJobName();
    // The job name of the document name: at most 16 characters after the last path separator
    // and without an application prefix, else 0x408, else the date stamp; a name the printer
    // does not take gives the date stamp. UTF-8 for Unicode job names (0x403 = 1).
    std::string buildJobName();
    const std::string& systemFormJobName() const { return systemFormJobName_; }
    // A stored job goes by its stored-job name.
    void setSystemFormJobName(std::string name) { systemFormJobName_ = std::move(name); }

    // The preset of the installed-options choice 0x4DB, looked up in the configuration's
    // association list 0x4DC, fills the configuration's composite 0x14A; TRUE when applied.
    bool applySettingPreset(GConfiguration& configuration) override;
    // On letterhead or pre-printed media of a listed size, a simplex page with one page per
    // sheet (a missing N-up member counts as one) becomes duplex 2 and a blank back is due.
    void applyPreprintedDuplexRule(MPersistent& pageSet, const MPersistent* jobOptions);
    // After a page end: the blank back page that the rule asked for, with 0x4DE = 1 and the
    // same page number; 0 or the first failure.
    virtual std::uint16_t pageEndRules();
    bool blankBackPending() const { return blankBackPending_ != 0; }
    // Moves the job information strings of the other driver's job options into these.
    void takeJobInformation(GPrintDriver& source);
    // When the set's paper size (0x104) cannot be printed at its orientation and resolution
    // (0xF9), fit to another size: 0x110 becomes 23 for the sizes 22 and 39, 43 for 44, else
    // 1; 0x10F and 0x10E become 1 and the layout options are cleared. Only members present.
    void applyFitToSizeFallback(MPersistent& set);
    // Pages per sheet 1, scale 100, TrueType as outlines (unless the printer keeps it under
    // fit to size), no booklet; each only when present.
    void clearLayoutOptions(MPersistent& set);

    // With raster mode 3 TRUE; with mode 2 TRUE unless for text; with mode 1 FALSE.
    bool rasterOnly(std::int16_t textFlag) const;
    GGrayConverter grayConverter() const override { return grayConverter_; }
    GOSICacheController& cacheController() { return cacheController_; }
    GResourceMgr* resourceManager() const { return resourceManager_; }
    std::int16_t jobState() const { return jobState_; }
    void setJobState(std::int16_t state) { jobState_ = state; }
    std::int16_t rasterMode() const { return rasterMode_; }
    bool passThroughAllowed() const { return passThroughAllowed_ != 0; }
    // The peripheral chain's traits, asked from the device tree when not known (0 without
    // one); forgotten at job start, at every page end and when told.
    std::uint32_t chainTraits();
    void forgetChainTraits() { chainTraits_ = kTraitsUnknown; }
    // Pass-through data is taken: allowed for the job, and unless the writer is PostScript,
    // chain traits without the bits 0x2 and 0x4.
    bool passThroughTaken();
    // OPENCHANNEL's channel flag and POSTSCRIPT_IGNORE's ignore flag; while the ignore flag
    // is set, drawing calls draw nothing.
    std::int16_t channelFlag() const { return channelFlag_; }
    void setChannelFlag(std::int16_t flag) { channelFlag_ = flag; }
    std::int16_t ignoreFlag() const { return ignoreFlag_; }
    void setIgnoreFlag(std::int16_t flag) { ignoreFlag_ = flag; }
    // The encapsulated-PostScript attribute (value attribute 0x259) the writers read, or null;
    // the setter adopts the new one and releases the old.
    const GValueAttribute* encapsulatedPostScriptAttribute() const {
        return encapsulatedPostScript_.get();
    }
    void setEncapsulatedPostScriptAttribute(GValueAttribute* attribute) {
        encapsulatedPostScript_.reset(attribute);
    }
    bool pageScaling() const { return pageScaling_ != 0; }
    GPageScale pageScale() const { return pageScale_; }
    bool pageScaled() const { return pageScaled_ != 0; }
    std::int16_t colourSpaceMode() const { return colourSpaceMode_; }
    bool pathsAllowed() const { return pathsAllowed_ != 0; }
    bool clipToPathAllowed() const { return clipToPathAllowed_ != 0; }
    bool trueTypeAsBitmaps() const { return trueTypeAsBitmaps_ != 0; }
    bool textAsBlack() const override { return textAsBlack_ != 0; }
    std::int16_t postScriptOptionA() const { return postScriptOptionA_; }
    std::int16_t postScriptOptionB() const { return postScriptOptionB_; }
    std::int16_t postScriptAppOption() const override { return postScriptAppOption_; }
    // The job's graphics mode word (1, 2 or 3; 1 until a job sets another) and its test: 1 when
    // the word is 3, or when it is 2 and the flag is 0.
    std::int16_t graphicsModeWord() const { return graphicsModeWord_; }
    void setGraphicsModeWord(std::int16_t word) { graphicsModeWord_ = word; }
    std::int16_t graphicsModeTest(std::int16_t flag) const override {
        return graphicsModeWord_ == 3 || (graphicsModeWord_ == 2 && flag == 0) ? 1 : 0;
    }
    std::uint16_t languageClassId() const { return languageClassId_; }
    bool languageIsPostScript() const { return languageIsPostScript_ != 0; }
    std::int16_t pageCounter() const { return pageCounter_; }
    bool documentPending() const { return documentPending_ != 0; }
    bool documentStarted() const { return documentStarted_ != 0; }
    bool pageOpen() const { return pageOpen_ != 0; }
    bool pageStartPending() const { return pageStartPending_ != 0; }
    void setPageStartPending() { pageStartPending_ = 1; }
    void setDocumentPending() { documentPending_ = 1; }
    void setDocumentName(std::string name) { documentName_ = std::move(name); }
    void setOutputName(std::string name) { outputName_ = std::move(name); }
    const std::string& documentName() const { return documentName_; }
    const std::string& jobName() const { return jobName_; }
    void setSourceChanged(std::int16_t word) { sourceChange_ = word; }
    // What the platform's job control sets as a document starts and its pages end.
    void setDocumentState(bool pending, bool started) {
        documentPending_ = pending ? 1 : 0;
        documentStarted_ = started ? 1 : 0;
    }
    void setPageState(bool open, bool startPending) {
        pageOpen_ = open ? 1 : 0;
        pageStartPending_ = startPending ? 1 : 0;
    }
    void setPathDepth(std::int16_t depth) { pathDepth_ = depth; }
    // A device reset hands the raster mode and the text-as-black word to the driver that goes
    // on with the job.
    void setRasterMode(std::int16_t mode) { rasterMode_ = mode; }
    void exchangeTextAsBlack(GPrintDriver& other) { std::swap(textAsBlack_, other.textAsBlack_); }
    // The device tree's state reset, when a document start went out since the last reset.
    void resetDeviceTreeIfDue();
    // Deletes the current path: the path hooks are done with a finished path.
    void discardCurrentPath();
    std::uint16_t jobWord() const { return jobWord_; }

    // The settings root (made on first need) and its composites by id; null when missing.
    MPersistent* settingsRoot();
    MPersistent* settingsComposite(std::int32_t id);
    // The device tree as the peripheral it is, or null.
    GPeripheral* deviceTreePeripheral() const;

protected:
    // Inserts a deep copy of the tree's member with the id into the set, when there is one.
    static void copyMember(const MPersistent* tree, std::int32_t id, MPersistent& set);
    // Sets the value member with the id, depth-first, or inserts one into the tree.
    static void setValueMember(MPersistent* tree, std::int32_t id, std::int16_t value);
    // Sets the value member with the id, depth-first, when the tree holds one.
    static void changePresentValue(MPersistent& tree, std::int32_t id, std::int16_t value);

private:
    // Replaces the set's paper size 0x104 by its media tagged 0x103, with its media type and,
    // on page sets, the transform of its imageable origin.
    void applyPaperSize(MPersistent& set, MPersistent* documentSettings);
    // The number of first-sheet pages (job options 0xFD, 0x117 and the N-up composite 0x149).
    static std::int16_t firstSheetPages(const MPersistent* jobOptions);
    void clearGraphicsState();
    // Hands the graphic bundle the clip (adopted) and forgets the clip last sent.
    void sendClip(GAttribute* clip);
    void decidePassThrough(const MPersistent* writer);
    void decideRasterMode(const MPersistent* documentSettings, const MPersistent* capabilities);
    void decidePaths(const MPersistent* writer, const MPersistent* capabilities);
    void deleteScalingAttributes();

    GResourceMgr* resourceManager_ = nullptr;
    std::unique_ptr<GJobFontStore> jobFontStore_;
    std::int16_t documentPending_ = 0;
    std::int16_t documentStarted_ = 0;
    std::string documentName_;
    std::string outputName_;
    std::int16_t jobState_ = kNoJob;
    std::int16_t pageOpen_ = 0;
    std::int16_t pageStartPending_ = 0;
    std::uint16_t jobWord_ = 0;
    std::uint16_t jobWord2_ = 0;
    GOSICacheController cacheController_;
    GGrayConverter grayConverter_ = &defaultGray;
    std::int16_t pageCounter_ = 0;
    std::int16_t trueTypeAsBitmaps_ = 0;
    std::int16_t textAsBlack_ = 0;
    std::int16_t rasterMode_ = 0;
    std::int16_t postScriptOptionA_ = 0;
    std::int16_t postScriptOptionB_ = 0;
    std::int16_t clipToPathAllowed_ = 0;
    std::int16_t pathsAllowed_ = 0;
    std::int16_t postScriptAppOption_ = 0;
    std::int16_t graphicsModeWord_ = 1;
    std::int16_t jobFlag_ = 0;
    std::int16_t sourceChange_ = 0;
    std::int16_t pageScaling_ = 0;
    GPageScale pageScale_{};
    std::int16_t pageScaled_ = 0;
    GState* scalingAttributes_ = nullptr;
    std::int16_t scaledPage_ = 0;
    std::int16_t colourSpaceMode_ = 0;
    std::uint16_t languageClassId_ = 765;
    std::uint32_t chainTraits_ = kTraitsUnknown;
    std::int16_t passThroughAllowed_ = 0;
    std::int16_t languageIsPostScript_ = 0;
    std::string jobName_;
    std::string systemFormJobName_;
    std::int16_t blankBackPending_ = 0;
    std::int16_t channelFlag_ = 0;
    std::int16_t ignoreFlag_ = 0;
    GCountedSmrtPtr<GValueAttribute> encapsulatedPostScript_;

    struct SavedState {
        std::int16_t lineCap;
        std::int16_t lineJoin;
        float miterLimit;
        std::int16_t arcDirection;
        std::unique_ptr<GClipToPath> clip;
    };
    std::int16_t lineCap_ = kDefaultLineCap;
    std::int16_t lineJoin_ = kDefaultLineJoin;
    float miterLimit_ = kDefaultMiterLimit;
    std::int16_t arcDirection_ = 1;
    std::int16_t pathDepth_ = 0;
    std::unique_ptr<GPathGraphic> currentPath_;
    std::vector<std::unique_ptr<GPathGraphic>> savedPaths_;
    std::vector<SavedState> stateStack_;
    std::unique_ptr<GClipToPath> currentClip_;
    std::int16_t pathOutput_ = 0;
    const MPersistent* lastClipSent_ = nullptr;
    const MPersistent* lastCapSent_ = nullptr;
    const MPersistent* lastJointSent_ = nullptr;
    std::array<GCountedSmrtPtr<MPersistent>, 11> caches_;
    // Set once the document start was sent: the next one resets the device tree's state
    // first.
    std::int16_t deviceTreeReset_ = 0;
};
