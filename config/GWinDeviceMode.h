// The device mode of this driver: what the public DEVMODE fields mean for its settings.
//
// Quality codes. dmPrintQuality names either a resolution in dots per inch or a quality code,
// -1 draft to -4 high. When the printer configuration has print-quality presets (903) they
// decide what a code stands for; otherwise the code picks an entry of the resolution list by
// position. A preset is a composite read in order: the members before its quality number
// (902) are conditions the job settings must meet, those after it are outputs it imposes;
// its 323, 324 and 325 are its resolution and variant wherever they stand. Members hold a
// 16-bit value or a text; those of other classes, and job settings of another kind, are
// passed over.
#pragma once

#include "config/GDeviceMode.h"

#include "foundation/GPoint.h"

#include <cstdint>
#include <string>
#include <string_view>

class GMedia;
class MPersistent;

class GWinDeviceMode : public GDeviceMode {
public:
    static constexpr std::uint16_t kDriverVersion = 24;
    // validateDevmode: every field is checked, not only up to the first failure.
    static constexpr std::int16_t kCheckAll = 1;

    using GDeviceMode::GDeviceMode;

    // The base operation, then the printer name into dmDeviceName when it differs there.
    std::int16_t setDriver(GDriver& driver) override;
    // Writes the public fields from the tree in the order orientation, paper, copies, source,
    // quality, colour, colour matching, duplex, collation; each sets or clears only its own
    // dmFields bits, and a setting the tree lacks clears them. 1.
    std::int16_t settingsToFields(MPersistent* tree, Image image) override;
    // Applies the fields whose dmFields bit is set to the tree (collation always); values
    // outside their tables are ignored, defaulted or clamped. 1.
    std::int16_t fieldsToSettings(const std::uint8_t* devmode, std::uint32_t size,
                                  MPersistent* tree) override;
    // dmDeviceName and the model-name field, each up to its first zero.
    virtual std::string deviceName() const;
    virtual std::string modelName() const;

    // An application's colour request becomes monochrome when its compatibility flags ask for
    // it (0x80) on a device of colour class 0 or 2.
    virtual void adjustColor();
    // Makes dmCollate agree with the printer's collated copies (231) in an image of the
    // 148-byte form of version 0x400 or 0x401; 1.
    virtual std::int16_t normalizeCollate();
    // The DEVMODE version of the platform.
    virtual std::uint16_t specVersion() const = 0;
    virtual std::uint16_t driverVersion() const { return kDriverVersion; }
    // Checks the public fields of an application's device mode of `size` bytes against what
    // the printer can do: 1 when acceptable, else 0 with the failing fields' dmFields bits in
    // `errors` (none for a device mode older than 0x30A, shorter than 68 bytes or refused
    // whole). Mode kCheckAll checks every field, any other mode stops at the first failure.
    // Nothing is changed.
    virtual std::int16_t validateDevmode(const std::uint8_t* devmode, std::uint32_t size,
                                         std::int16_t mode, std::uint32_t& errors);
    // 1 when the device mode of `size` bytes has this image's dmSize and dmDriverExtra and the
    // same first dmSize + dmDriverExtra bytes, all within `size`.
    virtual std::int16_t equals(const std::uint8_t* devmode, std::uint32_t size) const;
    virtual std::int16_t extraWord() const { return extraWord_; }
    // Rebuilds the header and public part of the image for this printer; the fields it does
    // not name (orientation, copies, source, quality, TrueType option, the data length) keep
    // their bytes.
    virtual void resetToDefaults();

    // The resolution (x, y) and variant for a quality code: 1 when a preset or resolution
    // entry stands for it, else 0. A found preset's outputs are applied to the tree. The
    // walk writes the resolution members it passes, so after 0 the outputs may have changed.
    virtual std::int16_t qualityToResolution(MPersistent* tree, std::int16_t quality,
                                             std::int16_t& x, std::int16_t& y,
                                             std::int16_t& variant);
    // The quality code for the resolution (x, y) and the tree: 1 when one was found, else 0.
    // With presets a preset that differs from the tree only in its outputs also answers (the
    // last such one); its outputs are then applied to the tree. The walk writes the codes it
    // passes, so after 0 the code may have changed.
    virtual std::int16_t resolutionToQuality(MPersistent* tree, std::int16_t x, std::int16_t y,
                                             std::int16_t& quality);
    virtual std::int16_t reservedOperation() { return 0; }
    // The size of a named form at the angle and resolution: the driver has no named forms, 0.
    virtual std::int16_t formSize(std::string_view name, std::int16_t angle, std::int16_t x,
                                  std::int16_t y, GPoint& size);
    // Media types travel in dmDefaultSource as the source numbers of the user forms (16690
    // up). The media-type name for a source number: 1 when it stands for a media type.
    virtual std::int16_t mediaNameForSource(const MPersistent* configuration, std::int16_t source,
                                            std::string& name);
    // The source number for a media-type name of list 193: 1 when a user form stands for it.
    virtual std::int16_t sourceForMediaName(const MPersistent* configuration,
                                            const std::string& name, std::int16_t& source);
    // A paper change that the printer cannot print at the tree's resolution and orientation
    // switches the job to fit-to-paper onto a paper it can.
    void paperSizeChanged(MPersistent* tree, std::int16_t paperId);
    // N-up, scale and booklet back to their start, and TrueType as outlines unless the printer
    // keeps the TrueType mode over a paper change.
    void resetLayoutForPaper(MPersistent* tree);

protected:
    // dmDeviceName := at most 31 characters of the name, zeros behind them.
    void setDeviceName(const std::string& name);
    // A text field of a DEVMODE up to its first zero, within `size` bytes.
    static std::string textField(const std::uint8_t* devmode, std::size_t offset, std::size_t size);

    // The custom paper limits in tenths of a millimetre from the media pool's smallest and
    // largest paper at the held settings' resolution; a bound that cannot be worked out (no
    // media, a resolution not above 0) keeps its start value.
    struct PaperLimits {
        std::int32_t minWidth;
        std::int32_t minLength;
        std::int32_t maxWidth;
        std::int32_t maxLength;
    };
    PaperLimits customPaperLimits(PaperLimits start) const;

private:
    const MPersistent* qualityPresets() const;
    // The media of the paper's size id in the media list at the orientation and resolution.
    const GMedia* symmetricMedia(const MPersistent* tree, std::int16_t paper,
                                 std::int16_t orientation, std::int16_t x, std::int16_t y);
    // The steps of fieldsToSettings that take more than a line.
    void applyOrientation(const std::uint8_t* devmode, MPersistent* tree);
    void applySource(const std::uint8_t* devmode, MPersistent* tree);
    void applyQuality(const std::uint8_t* devmode, MPersistent* tree);
    void applyPaper(const std::uint8_t* devmode, MPersistent* tree);
    // False for a custom paper id past the device mode's own custom size that no custom size
    // of the list in the tree or the document settings has; true for every other id.
    bool hasPaper(std::int16_t paper, const MPersistent* tree);
    void applyColors(const std::uint8_t* devmode, MPersistent* tree);
    void applyDuplexAndCollation(const std::uint8_t* devmode, MPersistent* tree);

    std::int16_t extraWord_ = 0;
};
