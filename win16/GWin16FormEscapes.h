// The form escapes of the PostScript writer: begin, end, execute and delete a form stored on
// the printer's disk, and the form flags. It keeps the job's form-name dictionary (by the
// 16-bit key of a name), the capture under way, the counter of replacement names and the
// cached form flags; the print driver holds one and sends through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class GWin16PrintDriver;
struct GEscapeBuffers;

class GWin16FormEscapes {
public:
    explicit GWin16FormEscapes(GWin16PrintDriver& driver) : driver_(driver) {}

    // A new job: no forms, no capture, the flags not known yet, the counter at 1.
    void reset();
    // The flags are asked again at the next support check.
    void forgetFlags() { formFlags_ = -1; }

    // Each takes a 76-byte form record as input; the end answers the stored record.
    std::int16_t beginForm(const GEscapeBuffers& buffers);
    std::int16_t endForm(const GEscapeBuffers& buffers);
    std::int16_t executeForm(const GEscapeBuffers& buffers);
    std::int16_t deleteForm(const GEscapeBuffers& buffers);
    std::int16_t formFlags(const GEscapeBuffers& buffers);
    // 0 when forms are not available, else the support value: 1 when the flags were not
    // known yet, then the flags.
    std::uint32_t formSupport();

    bool capturing() const { return formCapture_ != 0; }
    std::size_t storedForms() const { return formNames_.size(); }

private:
    // The name field (32 bytes) of a form record, replaced in place when unfit; 0 for null.
    std::int16_t normalizeFormName(std::uint8_t* name);

    GWin16PrintDriver& driver_;
    // -1 until the form capabilities were read in the job.
    std::int32_t formFlags_ = -1;
    // The key of the form being captured, and of the name its begin asked for.
    std::uint32_t pendingFormKey_ = 0;
    std::uint32_t lastFormKey_ = 0;
    std::int16_t formCapture_ = 0;
    std::int16_t formCounter_ = 1;
    std::map<std::uint32_t, std::string> formNames_;
};
