// The per-job font store of a print driver, as the driver holds it: made for its print driver,
// told to release its fonts at the end and the abort of a document, deleted at the end of the
// job. The font subsystem gives the store its fonts and their temporary files; until then it
// holds none, counts its releases and saves a small stand-in font file where asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GPrintDriver;

class GJobFontStore {
public:
    explicit GJobFontStore(GPrintDriver* owner) : owner_(owner) {}
    GJobFontStore(const GJobFontStore&) = delete;
    GJobFontStore& operator=(const GJobFontStore&) = delete;
    // Deletes every font file it saved.
    ~GJobFontStore();

    // Lowers the use count of every font held and deletes those no longer used; the font
    // files saved so far are deleted.
    void release();
    // Writes the fonts realised so far into the file (a name of the platform) and records its
    // host file; false when the file cannot be written.
    bool saveToFile(const std::string& path);

    GPrintDriver* owner() const { return owner_; }
    std::uint32_t releases() const { return releases_; }
    const std::vector<std::string>& savedFiles() const { return savedFiles_; }

    // Tests: from now on (process-wide) the k-th save (k from 1) fails; 0 lets every save
    // succeed again.
    static void failSave(std::uint32_t k);

private:
    void deleteSavedFiles();

    GPrintDriver* owner_;
    std::uint32_t releases_ = 0;
    std::vector<std::string> savedFiles_;
};
