// The PCL XL writer. All of its bytes go through one XL stream context (8192 bytes) whose
// filled buffers it hands to the job's output channel, asking the spooler for a page break
// after every buffer while the channel has written less than 100000 bytes and then after every
// further 100000 bytes. The first failing channel write is latched: from then on nothing goes
// to the channel, and the next visit answers the failure, so that the chain carries it as an
// error command while the job runs to its end. A stream context that records an error is
// reported the same way once, as kXLStreamFailedStatus.
//
// A job is: the stream header line, BeginSession, OpenDataSource, the pages, CloseDataSource,
// EndSession.
//
// Stored form after the printing-language part: version 1, then reserved, writeStatus,
// writeEnabled, x and y resolution and colorOutput (16-bit each).
#pragma once

#include <cstdint>
#include <string>

#include "pclxl/GPrintingLanguage.h"
#include "pclxl/XLOutputBuffer.h"

class GDitherMatrix;

class GSaltor : public GPrintingLanguage, public XLStreamClient {
public:
    static constexpr std::uint16_t kClassId = 767;
    static constexpr std::uint32_t kStreamBufferSize = 8192;
    // Channel byte counts between intermediate spooler page breaks.
    static constexpr std::uint32_t kPageBreakBytes = 100000;
    // The notice at the head of the stream comment.
    static constexpr const char* kMakerNotice = " Printer driver stream";

    GSaltor();
    // A writer with its pool, mapper and resident-font list.
    GSaltor(std::string name, GState* defaultState, GConfiguration* configuration,
            std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
            std::int16_t addOnMode);
    // A new stream, pool and mapper; the job words copied; no media.
    GSaltor(const GSaltor& other);
    GSaltor& operator=(const GSaltor& other);
    ~GSaltor() override;

    GSaltor* newSpecies() const override { return new GSaltor; }
    GSaltor* copy() const override { return new GSaltor(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& target) override;
    std::uint32_t pipelineTraits() const override { return 0; }
    // A document end or a page end goes through the writer's add-ons first and is then
    // visited; any other command is visited first and goes on to the add-ons only when the
    // visit accepted it.
    GCommandPtr processCommand(GCommandPtr command) override;
    // The command's visit; a refusal, or a failure latched while the command was written,
    // becomes an error command.
    GCommandPtr filterCommand(GCommandPtr command) override;
    // New pool and mapper; no side counted and no duplex sent.
    void resetState() override;
    // As the printer: the configuration from the own and the add-ons', one current and one
    // default state merged from the own and the add-ons' and shared with them; then the
    // dependents.
    void collectAttributeSets(GPeripheral* source) override;

    std::uint16_t visitDocumentStart(GDocumentStart& command) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& command) override;
    std::uint16_t visitJobAbort(GJobAbort& command) override;
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& command) override;
    std::uint16_t visitPassThroughCommand(GPassThroughCommand& command) override;

    std::int16_t deleteFont(const std::string& downloadName) override;
    std::int16_t setPenColor(GColorPaint& paint) override;
    std::int16_t setPenRaster(GRasterPaint& paint) override;
    std::int16_t setBrushColor(GColorPaint& paint) override;
    std::int16_t setBrushRaster(GRasterPaint& paint) override;
    // With configuration setting 1130 at 1: whether protocol class 3.0 is supported; otherwise
    // whether the text holds a '!'.
    std::int16_t checkCommentText(const std::string& text) override;

    void flushBuffer(XLStreamContext* context, std::uint32_t userValue, std::uint8_t* buffer,
                     std::uint32_t length) override;

    // The writer's own operations.
    virtual void writeBufferToChannel(XLStreamContext* context, std::uint32_t userValue,
                                      std::uint8_t* buffer, std::int32_t count);
    // The header line; plain: with an empty comment.
    virtual void writeStreamHeader(std::int16_t plain);
    // 2.0 when the application flags have bit 0x2000 or the configuration lacks setting 561 or
    // 562; else their values.
    virtual void languageVersion(std::int16_t& major, std::int16_t& minor);
    virtual std::int16_t supportsLanguageVersion(std::int16_t major, std::int16_t minor);

    // The status to answer: the latched channel failure, else a stream error not yet
    // reported; cleared by the call.
    std::uint16_t takeStatus();

    XLStreamContext* stream() const { return stream_; }
    std::int16_t writeEnabled() const { return writeEnabled_; }
    std::uint16_t writeStatus() const { return writeStatus_; }
    std::uint16_t xResolution() const { return xResolution_; }
    std::uint16_t yResolution() const { return yResolution_; }
    std::int16_t colorOutput() const { return colorOutput_; }
    std::int16_t edgeToEdge() const { return edgeToEdge_; }
    std::int16_t patternScaling() const { return patternScaling_; }
    std::int16_t highResolutionRaster() const { return highResolutionRaster_; }
    std::int16_t rasterCompression() const { return rasterCompression_; }
    std::int16_t qualityMode() const { return qualityMode_; }
    std::int16_t currentDuplex() const { return currentDuplex_; }
    std::int16_t sideCounter() const { return sideCounter_; }
    std::int16_t currentMediaSource() const { return currentMediaSource_; }
    std::uint32_t lastPageBreakCount() const { return lastPageBreakCount_; }

protected:
    // The font last selected on the printer; cleared at every page start and document end.
    struct FontState {
        std::string name;
        float charSize = 0;
        std::int16_t symbolSet = 0;
        float boldValue = 0;
        float shearX = 0;
        float shearY = 0;
        float scaleX = 0;
        float scaleY = 0;
        float angle = 0;
        std::uint8_t subMode = 0;
        std::uint8_t writingMode = 0;
    };

    void clearFontState() { fontState_ = FontState(); }

    XLStreamContext* stream_ = nullptr;
    std::int16_t transparentMode_ = 0;
    std::int16_t penKind_ = 0;
    std::int16_t brushKind_ = 0;
    std::int16_t reserved_ = 1;
    std::uint16_t writeStatus_ = 0;
    std::int16_t writeEnabled_ = 1;
    std::uint16_t xResolution_ = 0;
    std::uint16_t yResolution_ = 0;
    std::int16_t colorOutput_ = 0;
    std::int16_t patternScaling_ = 1;
    std::int16_t highResolutionRaster_ = 0;
    std::int16_t rasterCompression_ = 1;
    std::int16_t qualityMode_ = 0;
    GDitherMatrix* ditherMatrix_ = nullptr;
    std::int16_t edgeToEdge_ = 0;
    std::int16_t currentX_ = 0;
    std::int16_t currentY_ = 0;
    std::int16_t pageCopies_ = 0;
    std::int16_t currentMediaSource_ = 0;
    std::string currentMediaType_;
    std::uint32_t lastPageBreakCount_ = 0;
    std::int16_t sideCounter_ = -1;
    std::int16_t duplexAllowed_ = 1;
    std::int16_t currentDuplex_ = -1;
    FontState fontState_;

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    void copyWriterFields(const GSaltor& other);
    // A new stream context in place of the old one, and a new pool and mapper.
    void renewStream();
    void renewDownloadState();
    void readDocumentSettings(GDocumentStart& command);
    // The strings of setting 986, after a flush, raw to the channel.
    void writeRawStrings();
    // The bytes to the channel in pieces of a 16-bit count, while writing is enabled; the
    // first failure (601 without a channel) is latched and stops all later writes.
    void sendToChannel(const std::uint8_t* bytes, std::uint32_t count);
    // The end of the session: CloseDataSource, EndSession.
    void writeSessionEnd();

    // Set once the error held by the stream context has been answered.
    bool streamErrorReported_ = false;
};
