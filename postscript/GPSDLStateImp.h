// The PostScript body of a font download state: the base body, a spare word, the font word
// (the outline em size that every font the state serves is given back) and a serial drawn
// from one counter for the whole library.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/GDLStateImp.h"
#include "fonts/GDeviceFontDescription.h"

class GPSDLStateImp : public GDLStateImp {
public:
    explicit GPSDLStateImp(MDownloadOwner* owner) : GDLStateImp(owner) {}
    ~GPSDLStateImp() override;

    // Credits the budget and forgets the bytes and the count, and writes nothing: fonts stay
    // defined on the printer for the rest of the job, so the codes sent stay listed and text
    // shown after a release still finds its glyphs.
    void release() override;
    // Forgets everything sent under the state's number (bytes credited, count, codes and
    // serial), for a state that moves to another number.
    void forgetDownloads();
    // The serial, drawn from the library's counter when it is still 0.
    std::uint32_t fontSerial();
    // Sets the library's counter back to 0; answers 1.
    static std::int16_t resetFontSerials();

    std::uint16_t spareWord() const { return spareWord_; }
    std::uint16_t fontWord() const { return fontWord_; }
    void setFontWord(std::uint16_t word) { fontWord_ = word; }
    std::uint32_t serial() const { return serial_; }
    // Keeps a copy of a matched printer-resident font and makes it the font reference, so
    // that the state does not point into a list that may be replaced.
    void setResidentDescription(const GDeviceFontDescription& description);
    // The matched printer-resident font, null for a download.
    const GDeviceFontDescription* residentDescription() const { return resident_.get(); }

private:
    std::vector<std::uint32_t> downloadedCodes() const;

    std::uint16_t spareWord_ = 0;
    std::uint16_t fontWord_ = 0;
    std::uint32_t serial_ = 0;
    std::unique_ptr<GDeviceFontDescription> resident_;
};
