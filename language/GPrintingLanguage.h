// The base of the page-language writers. A writer is the last peripheral of the chain: it
// turns the job's commands into its page language and writes the bytes to the job's output
// channel. The base opens or takes that channel at document start, keeps the printer-memory
// budget that font downloads are charged against (sized by the driver work-space setting),
// the list of printer-resident fonts, the nesting depth of paths and the clip-path flag, and
// translates two-operand raster operations into three-operand codes.
//
// Every byte a writer sends goes through one channel latch: the first failing write is kept as
// the channel status and silences the channel (writes and page breaks) for the rest of the job;
// the writer answers the status once with its next visit. While the channel has taken less
// than 100000 bytes every buffer written ends with a spooler page break, from then on only
// every further 100000 bytes.
//
// Stored form after the peripheral-composite part: version 1, then documentStarted,
// inScanLineBlock, pathDepth and clipPathMode (16-bit each). The pool, the mapper, the counters,
// the driver and the budget are not stored.
//
// Next to read: the writers pclxl/GSaltor.h, pcl5/GPcl5e.h and postscript/GPostScript.h;
// language/OutputBuffer.h (the buffer each fills); driver/MJobServices.h (what a writer sees of
// the print job).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "command/GPeripheralComposite.h"
#include "command/MPaintWriter.h"
#include "fonts/GCompactMapper.h"
#include "fonts/GDLStatePool.h"
#include "fonts/GDeviceFontListComposite.h"
#include "fonts/GDriverWorkSpace.h"
#include "fonts/MDownloadOwner.h"
#include "foundation/GBox.h"
#include "foundation/SettingIds.h"
#include "image/GrayConversion.h"

class GColorPaint;
class GDLState;
class GDeviceFontDescription;
class GDocumentStart;
class GFont;
class GFontSignature;
class GMedia;
class GPathGraphic;
class MJobServices;
class GRasterGraphic;
class GRasterPaint;
class GTTFont;
struct OutputStreamContext;

class GPrintingLanguage : public GPeripheralComposite, public MPaintWriter, public MDownloadOwner {
public:
    static constexpr std::uint16_t kKindId = 765;
    // The unit of the configuration's driver work space (kWorkSpaceId), in bytes.
    static constexpr std::int32_t kWorkSpaceUnit = 10485;
    // Channel byte counts between intermediate spooler page breaks.
    static constexpr std::uint32_t kPageBreakBytes = 100000;

    GPrintingLanguage();
    GPrintingLanguage(std::string name, GState* defaultState, GConfiguration* configuration,
                      std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
                      std::int16_t addOnMode);
    // The composite's copy with a fresh budget and font list; the job-state words are copied,
    // the pool, the mapper, the counters and the driver start empty.
    GPrintingLanguage(const GPrintingLanguage& other);
    GPrintingLanguage& operator=(const GPrintingLanguage& other);
    ~GPrintingLanguage() override;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The composite parts and the job-state words are equal.
    bool isEqualTo(const MPersistent& other) const override;
    // A document end or a page end goes through the writer's add-ons first and is then
    // visited; any other command is visited first and goes on to the add-ons only when the
    // visit accepted it.
    GCommandPtr processCommand(GCommandPtr command) override;
    // The command's visit; a refusal, or a status the writer answers after it (takeStatus),
    // becomes an error command.
    GCommandPtr filterCommand(GCommandPtr command) override;
    // As the printer: the configuration from the own and the add-ons', one current and one
    // default state merged from the own and the add-ons' and shared with them; then the
    // dependents.
    void collectAttributeSets(GPeripheral* source) override;

    // beginDocument.
    std::uint16_t visitDocumentStart(GDocumentStart& command) override;
    // Every writer replaces it.
    std::uint16_t visitPageStart(GPageStart&) override { return 0; }
    // The members of the text in turn, up to the first that fails; then the writer's status.
    std::uint16_t visitTextGraphic(GTextGraphic& text) override;

    // The writer operations, in their fixed order; a pen's or brush's paint calls the four
    // paint operations (MPaintWriter); a font's download state calls the first three
    // (MDownloadOwner).
    std::uint32_t releasePrinterMemory(std::uint32_t bytes) override;
    std::uint32_t reservePrinterMemory(std::uint32_t bytes) override;
    std::int16_t deleteFont(const std::string& downloadName) override = 0;
    std::int16_t setPenColor(GColorPaint& paint) override = 0;
    std::int16_t setPenRaster(GRasterPaint& paint) override = 0;
    std::int16_t setBrushColor(GColorPaint& paint) override = 0;
    std::int16_t setBrushRaster(GRasterPaint& paint) override = 0;
    // Whether a printer-resident font can stand in for the described one: flags (0x8 the
    // printer has one), the device font list's stored text of the codes it lacks (a 16-bit
    // count, then the codes; it lives in the list) or null, and the device font. The base knows
    // none: no list, no device font, flags 1.
    virtual std::int16_t fontResourceQuery(const GFontSignature& description, std::int16_t kind,
                                           std::int16_t selector, const std::string*& missingCodes,
                                           std::int16_t reserved1, std::int16_t reserved2,
                                           const GDeviceFontDescription*& deviceFont);
    virtual std::int16_t fontResourceCheck(GFont& font);
    // The PCL symbol set of a text encoding, 0 for one without.
    static std::uint16_t symbolSetFor(std::int16_t encoding);
    // The encoding a new download is made for: 2 for text encodings 1 and 16 to 23.
    static std::int16_t downloadEncodingFor(std::int16_t textEncoding);
    // The code a code page 932 font's galley character goes under for a download encoding:
    // 165 for encodings 17 and 2, 0xFF65 for Unicode, else 0 (none).
    static std::uint16_t galleyCharacterFor(std::int16_t downloadEncoding) {
        return downloadEncoding == 17 || downloadEncoding == 2 ? 165
               : downloadEncoding == 16                        ? 0xFF65
                                                               : 0;
    }
    // The galley character of a code page 932 TrueType font (text encoding 17) in a download:
    // its code (galleyCharacterFor the state's encoding) counts as downloaded, and the font's
    // glyph for it, when it has one, goes out through sendGlyph(glyph, code) and counts as a
    // character. The bytes sendGlyph answered; 0 for any other font or encoding.
    static std::uint32_t sendGalleyCharacter(
        GTTFont& font, GDLState& state,
        const std::function<std::uint32_t(std::uint16_t, std::uint16_t)>& sendGlyph);
    // Entry ((rop2 - 1) AND 15) of the base table: 0, 5, 10, ... 245, 252, 255.
    virtual std::int16_t rop3ForRop2(std::int16_t rop2);
    virtual std::int16_t checkCommentText(const std::string& text);
    // The start of a page for the writers that share it; the base does nothing.
    virtual std::int16_t beginPage(GPageStart& command);

    // Opens or takes the job's output channel (openOutputChannel) and sizes the budget: the
    // first step of every writer's document start.
    std::uint16_t beginDocument(GDocumentStart& command);
    // The resident-font list of the configuration (id 414), else an empty list the writer owns.
    GDeviceFontListComposite* deviceFontList();

    // The orientation code of a page's angle: 0, 1, 2, 3 for 0, 90, 180, 270 degrees; 0 for
    // any other angle.
    static std::uint16_t orientationIndex(std::int16_t degrees);

    // Where a raster graphic of the page may draw: the imageable size over the scales of the
    // graphics set's page transform (a scale of 0 or not finite counts as 1; a side out of range
    // becomes 32767), cut by the set's clip unless that is exterior. False without a page or
    // when the cut leaves nothing.
    bool rasterPageBox(GBox& box);
    // A box without width or height (or inverted).
    static bool isEmptyBox(const GBox& box) {
        return box.right <= box.left || box.bottom <= box.top;
    }
    // The parts of a raster graphic's source and destination that lie in the page box, and
    // the box; false when nothing is left to draw.
    bool visibleRasterRects(const GRasterGraphic& graphic, GBox& box, GBox& source,
                            GBox& destination);
    // The square cell a raster paint's pattern is drawn into: the bitmap's shorter side, times
    // yResolution / 150 (at least 1) when the paint asks to be enlarged, or when application
    // patterns are enlarged and the paint is not the driver's; the bitmap's bounds with it.
    // False for a paint without a usable bitmap.
    static bool rasterPatternCell(GRasterPaint& paint, std::uint16_t yResolution,
                                  bool enlargeApplicationPatterns, GBox& bounds, GBox& cell);

    bool isBuildingPath() const { return pathDepth_ > 0; }
    // Sends a path's members to this writer one level deeper; paths nested more than 256 deep
    // are not followed, so that a hostile record cannot exhaust the stack. The first failure a
    // member answers stays latched, to be answered by the path's own visit.
    void visitPathMembers(GPathGraphic& path);
    std::int16_t pathClipMode() const { return clipPathMode_; }
    void setPathClipMode(std::int16_t mode) { clipPathMode_ = mode; }
    std::int16_t documentStarted() const { return documentStarted_; }
    std::int16_t inScanLineBlock() const { return inScanLineBlock_; }
    std::int16_t spoolPageBreaks() const { return spoolPageBreaks_; }
    const GDriverWorkSpace& memoryBudget() const { return memoryBudget_; }
    GDriverWorkSpace& memoryBudget() { return memoryBudget_; }
    MJobServices* driver() const { return driver_; }
    // The driver's gray converter, or the default one without a driver or converter.
    GGrayConverter grayConverter() const;
    std::int16_t writeEnabled() const { return writeEnabled_; }
    std::uint16_t writeStatus() const { return writeStatus_; }
    std::uint32_t lastPageBreakCount() const { return lastPageBreakCount_; }
    GDLStatePool* downloadStatePool() const { return downloadStatePool_.get(); }
    GCompactMapper* codeMapper() const { return codeMapper_.get(); }
    // The media of the page being written, null outside a page.
    GMedia* currentMedia() const { return currentMedia_; }
    void setCurrentMedia(GMedia* media) { currentMedia_ = media; }

protected:
    // The words every writer stores after the printing-language part and its own version: a
    // word of its own, the channel latch (status, enabled), the x and y resolution and a colour
    // mode, 16-bit each.
    struct WriterWords {
        std::int16_t own = 0;
        std::uint16_t status = 0;
        std::int16_t enabled = 0;
        std::uint16_t xResolution = 0;
        std::uint16_t yResolution = 0;
        std::int16_t colorMode = 0;
    };
    // The printing-language part, the writer's version, then the words with the channel latch.
    void saveWriterPart(KitBinaryFile& file, std::int16_t own, std::uint16_t xResolution,
                        std::uint16_t yResolution, std::int16_t colorMode) const;
    void saveWriterPart(KitVOStream& stream, std::int16_t own, std::uint16_t xResolution,
                        std::uint16_t yResolution, std::int16_t colorMode) const;
    // The words after the version; false, with the words untouched, when any is missing.
    static bool readWriterWords(KitBinaryFile& file, WriterWords& words);
    static bool readWriterWords(KitVIStream& stream, WriterWords& words);
    // The channel latch as the words hold it.
    void restoreChannelLatch(const WriterWords& words) {
        writeStatus_ = words.status;
        writeEnabled_ = words.enabled;
    }
    // The other as a writer of this one's class whose printing-language parts are equal, else
    // null: where each writer's equality starts.
    template <class Writer>
    static const Writer* equalWriter(const Writer& self, const MPersistent& other) {
        if (&self == &other) {
            return &self;
        }
        const auto* writer = dynamic_cast<const Writer*>(&other);
        return writer != nullptr && other.isA() == self.isA() &&
                       self.GPrintingLanguage::isEqualTo(other)
                   ? writer
                   : nullptr;
    }
    // The target's visit of this writer's class (visitSaltor, visitPcl5e, ...) when the target
    // is a peripheral; 0 otherwise.
    std::uint16_t applyAs(MAttributeVisitor& target,
                          std::uint16_t (GPeripheral::*visit)(GPeripheral&));

    // Replaces the pool and the mapper (null: none).
    void setDownloadState(std::unique_ptr<GDLStatePool> pool,
                          std::unique_ptr<GCompactMapper> mapper);
    // Evicts the oldest downloads while the budget has fewer bytes available than a download
    // needs; the download goes ahead when nothing is left to evict.
    void makeRoom(std::uint32_t bytes);
    // The state's last use from the use counter, which moves on.
    void stampUse(GDLState& state);
    // Clears the job-state words of an ended or aborted document.
    void clearDocumentState();

    // The bytes to the channel in pieces of a 16-bit count, while writing is enabled; the
    // first failure (kNoOutputChannel without a channel) is latched and stops all later writes.
    void sendToChannel(const std::uint8_t* bytes, std::uint32_t count);
    // A filled buffer to the channel, then a spooler page break by the 100000-byte rule when
    // the spooler takes them and the channel has not failed. An empty buffer does nothing.
    void writeBufferToChannel(const std::uint8_t* bytes, std::uint32_t count);
    // The latched channel status, cleared by the call; writing stays disabled.
    std::uint16_t takeChannelError();
    // The status the writer answers after a visit: the latched channel status.
    virtual std::uint16_t takeStatus() { return takeChannelError(); }
    // When the document set holds the strings of setting 986: the buffer flushed, then each
    // string raw to the channel (members of other kinds are passed over).
    void writeRawStrings(OutputStreamContext* buffer);
    // The start of a page on the channel: the end of the page before (not for the first page
    // of the job), then the start; the first failing status.
    std::uint16_t startChannelPage(bool firstPage);
    // The page's graphics state: the default graphics set copied into the current state, the
    // dependents refreshed, and the page's transform merged in so that it goes out with the
    // next drawing.
    void startPageGraphicState();
    // At the end of a document: the status, or the failure of closing a channel the writer
    // owns.
    std::uint16_t closeOwnedChannel(std::uint16_t status);
    // The channel's end of page after a flushed half of a manual-duplex job, unless the
    // status already failed.
    std::uint16_t endManualDuplexHalf(std::uint16_t status);
    // A new job's channel: not failed, no page break counted.
    void resetChannelLatch();

    std::int16_t inScanLineBlock_ = 0;
    std::int16_t deviceFontsConsulted_ = 0;
    std::int32_t downloadNameCounter_ = 0;
    std::int32_t useCounter_ = 0;
    std::int16_t pathDepth_ = 0;
    std::int16_t documentStarted_ = 0;
    std::int16_t clipPathMode_ = 0;
    // The channel latch; both words are part of each writer's stored form.
    std::uint16_t writeStatus_ = 0;
    std::int16_t writeEnabled_ = 1;

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    template <class Out>
    void saveWriterWords(Out& out, std::int16_t own, std::uint16_t xResolution,
                         std::uint16_t yResolution, std::int16_t colorMode) const;
    template <class In> static bool readWords(In& in, WriterWords& words);
    void copyJobWords(const GPrintingLanguage& other);

    std::unique_ptr<GDLStatePool> downloadStatePool_;
    std::unique_ptr<GCompactMapper> codeMapper_;
    // The empty list made with the writer, which stands in when the configuration has none.
    GDeviceFontListComposite deviceFonts_;
    MJobServices* driver_ = nullptr;
    GDeviceFontListComposite* deviceFontList_ = nullptr;
    GDriverWorkSpace memoryBudget_;
    std::int16_t spoolPageBreaks_ = 1;
    GMedia* currentMedia_ = nullptr;
    std::uint32_t lastPageBreakCount_ = 0;
};
