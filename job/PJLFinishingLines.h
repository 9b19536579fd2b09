// The output-bin and finishing lines of the PJL job header: face-up or face-down delivery,
// stapling, punching, folding, booklet making, binding, cover insertion, image shift and the
// handling of a stored duplicate job. The accessories come in families that speak different
// keyword sets; the header's items choose the family, and each writer appends complete lines
// ("@PJL SET " + text + CR LF) to the header text.
//
// The job wrapper calls the four items at their places in its header; the writers read the
// document set (D), the wrapper configuration (W) and the printer configuration (P). Two
// writers change D: an unused booklet-maker setting (982) and a binding of "none" (612) read
// 0 afterwards. A setting the writers need that is missing counts as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class MPersistent;

class PJLFinishingLines {
public:
    enum class Face { up, down, neither };

    // The header text is appended to; W and P may be null. All must outlive the writer.
    PJLFinishingLines(std::string& header, MPersistent& documentSet,
                      const MPersistent* wrapperConfiguration,
                      const MPersistent* printerConfiguration);

    // Header item 22: the face selection of the first finisher family.
    void writeFaceFamily();
    // Header item 23: the finisher family and its bin and finishing lines.
    void writeFinishingFamily();
    // Header item 24.
    void writeImageShift();
    // Header item 28.
    void writeDuplicateJob();

    // The writers the items choose among.
    void writeFaceSelection();
    void writeStaplerStacker();
    void writeStaplerMailbox(std::int16_t staplerInstalled);
    void writeFolderFinisher();
    void writePunch();
    void writeCoverInserter();
    // An absent tray counts as "NONE".
    void writeCoverTray(std::optional<std::int16_t> tray, std::int16_t flag);
    void writeOptionalBin(std::int16_t bin);
    void writeStaplerBin(bool stapling, std::int16_t bin);
    // The general writer.
    void writeOutputBinAndFinishing();

    // Shared line groups: the face type and option lines with the boundary line (the boundary
    // alone for neither face), the boundary line, the bin line.
    void writeFaceDirection(Face face);
    void writeCopyBoundary();
    void writeOutputBin(std::string_view name);

private:
    std::optional<std::int16_t> document(std::int32_t id) const;
    std::int16_t documentOrZero(std::int32_t id) const;
    void clearDocumentSetting(std::int32_t id);
    void setLine(std::string_view text);
    void setLine(std::string_view keyword, std::string_view value);
    // keyword + a double quote + word + a double quote.
    void quotedLine(std::string_view keyword, std::string_view word);
    void faceLines(Face face);
    void bookletMakerLines();
    enum class StaplerFamily { stacker, mailbox };
    // The bin and then the stapling or booklet-maker lines of the two stapler families (no
    // bin line for bin 0, the general writer for a bin without a name of the family).
    void writeStaplerFamily(StaplerFamily family, std::int16_t staplerInstalled);
    // The bin name of the general writer, empty when no bin line is written.
    std::optional<std::string> generalBinName(std::int16_t bin) const;

    std::string& header_;
    MPersistent& documentSet_;
    const MPersistent* wrapper_;
    const MPersistent* printer_;
};
