// What the printer has of the PostScript writer's fonts during a job: which subfonts (256
// codes each) of which font numbers are defined on it, which of the font procedure sets went
// out, the font numbers download faces hold, and whether the job's first font download is
// still to come. The writer asks it before each definition and marks what it sent; nothing
// here writes PostScript.
//
// The writer (postscript/GPostScript.h) holds one; a font's own download state, the
// characters it has on the printer, is postscript/GPSDLState.h.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

class GPSFontDefinitions {
public:
    enum class ProcSet { kType1, kType3, kType42 };

    bool procSetSent(ProcSet set) const { return procSetSent_[index(set)] != 0; }
    void markProcSetSent(ProcSet set) { procSetSent_[index(set)] = 1; }
    // A new job header or the job's end: every procedure set is to be sent again.
    void clearProcSets();

    // The table of the job's subfonts defined on the printer, 256 bits for each font number.
    // Without a table nothing counts as defined and marking does nothing.
    std::int16_t createSubfontTable();
    // The table and the download faces' numbers are let go.
    void freeSubfontTable();
    bool isSubfontDefined(std::int32_t fontNumber, std::uint16_t subfont) const;
    std::int16_t markSubfontDefined(std::int32_t fontNumber, std::uint16_t subfont);
    std::int16_t clearFontDefinitions(std::int32_t fontNumber);
    bool hasSubfontTable() const { return subfontTableCreated_; }

    // The font numbers download faces hold; holding answers false for one held already.
    bool holdsDownloadFaceNumber(std::int32_t number) const {
        return downloadFaceNumbers_.contains(number);
    }
    bool holdDownloadFaceNumber(std::int32_t number) {
        return downloadFaceNumbers_.insert(number).second;
    }

    // The job's first download resets the font serials; a document start makes it due again.
    bool firstDownloadDue() const { return firstDownloadDone_ == 0; }
    void markFirstDownload() { firstDownloadDone_ = 1; }
    void expectFirstDownload() { firstDownloadDone_ = 0; }

private:
    static int index(ProcSet set) { return static_cast<int>(set); }

    std::int16_t procSetSent_[3] = {0, 0, 0};
    std::int16_t firstDownloadDone_ = 0;
    // Grows 32 bytes for each font number marked.
    std::vector<std::uint8_t> subfontTable_;
    bool subfontTableCreated_ = false;
    std::set<std::int32_t> downloadFaceNumbers_;
};
