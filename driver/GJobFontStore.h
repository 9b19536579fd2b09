// The per-job font store of a print driver, as the driver holds it: made for its print driver,
// told to release its fonts at the end and the abort of a document, deleted at the end of the
// job. The font subsystem gives the store its fonts and their temporary files; until then it
// holds none and only counts its releases.
#pragma once

#include <cstdint>

class GPrintDriver;

class GJobFontStore {
public:
    explicit GJobFontStore(GPrintDriver* owner) : owner_(owner) {}
    GJobFontStore(const GJobFontStore&) = delete;
    GJobFontStore& operator=(const GJobFontStore&) = delete;

    // Lowers the use count of every font held and deletes those no longer used.
    void release() { ++releases_; }

    GPrintDriver* owner() const { return owner_; }
    std::uint32_t releases() const { return releases_; }

private:
    GPrintDriver* owner_;
    std::uint32_t releases_ = 0;
};
