// The PCL 5 body of a font download state: the base body, the PCL font id of the whole font and,
// for a font sent as separate fonts of 256 codes each, a font id and a loaded flag per block
// (indexed by a code's high byte). Ids are drawn on first request from one counter for the
// whole library, which runs 1001 ... 32767 (the range of ESC*c#D) and then starts again at 1001.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fonts/GDLStateImp.h"
#include "fonts/GDeviceFontDescription.h"

class GPcl5e;

class GP5DLStateImp : public GDLStateImp {
public:
    static constexpr std::uint32_t kFirstFontId = 1001;
    static constexpr std::uint32_t kLastFontId = 32767;

    explicit GP5DLStateImp(GPcl5e* owner);
    ~GP5DLStateImp() override;

    // With bytes charged: the soft font deleted on the printer (its id becomes 0), or else
    // every block font that has an id (the ids stay, the blocks count as not loaded); then the
    // base release credits the budget and forgets the bytes and the codes.
    void release() override;

    void setSplitFont() { splitFont_ = 1; }
    std::uint16_t splitFont() const { return splitFont_; }
    void setBlockLoaded(std::uint16_t code) { blocks_[code >> 8].loaded = 1; }
    bool isBlockLoaded(std::uint16_t code) const { return blocks_[code >> 8].loaded != 0; }
    std::uint32_t fontId();
    std::uint32_t blockFontId(std::uint16_t code);
    // The library's counter back to its start (the next id is 1001); answers 1.
    static std::int16_t resetFontIds();
    // A printer-resident font's description (also the state's font reference).
    void setResidentDescription(const GDeviceFontDescription& description);
    const GDeviceFontDescription* residentDescription() const { return resident_.get(); }

private:
    struct Block {
        std::uint32_t fontId = 0;
        std::uint16_t loaded = 0;
    };

    GPcl5e* writer() const;

    std::uint32_t fontId_ = 0;
    std::array<Block, 256> blocks_{};
    std::uint16_t splitFont_ = 0;
    std::unique_ptr<GDeviceFontDescription> resident_;
};
