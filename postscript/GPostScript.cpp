/*
 * Manages the life of a PostScript writer: construction, copying, storing, comparing, resetting
 * and release. Each writer makes its own library context, which is given a pointer back to the
 * writer and delivers its filled buffers through writeBuffer to the output channel. Copying and
 * assignment therefore share settings but never the context, the download pool or the mapper.
 * Restoring reads the base part first, rebuilds the download state and only then takes the stored
 * words.
 */
#include "postscript/GPostScript.h"

#include <memory>

#include "foundation/StoredValue.h"
#include "postscript/GPSCompactMapper.h"
#include "postscript/GPSDLStatePool.h"
#include "postscript/PSLibStructure.h"

// Makes the library only. The pool, the mapper and the font list come with restoreGuts, which
// suits an empty object from newSpecies.
GPostScript::GPostScript() {
    renewLibrary();
}

GPostScript::GPostScript(std::string name, GState* defaultState, GConfiguration* configuration,
                         std::int32_t attributeId, std::int32_t addOnSettingId,
                         std::int16_t addOnKind, std::int16_t addOnMode)
    : GPrintingLanguage(std::move(name), defaultState, configuration, attributeId, addOnSettingId,
                        addOnKind, addOnMode) {
    renewLibrary();
    renewDownloadState();
    deviceFontList();
}

GPostScript::GPostScript(const GPostScript& other) : GPrintingLanguage(other), MPSLibClient() {
    renewLibrary();
    renewDownloadState();
    copyWriterFields(other);
    deviceFontList();
}

GPostScript& GPostScript::operator=(const GPostScript& other) {
    // Assigning to itself must do nothing, since the steps below would discard the live library
    // and clear the job's fields.
    if (this != &other) {
        GPrintingLanguage::operator=(other);
        renewLibrary();
        renewDownloadState();
        copyWriterFields(other);
        deviceFontList();
        if (ownsOutputChannel()) {
            dropOutputChannel();
        }
    }
    return *this;
}

GPostScript::~GPostScript() {
    psLibDestroy(library_, 1);
}

// The fields a job does not make: what the settings chose and the channel's state. The media,
// the application mode and flags and the strings belong to the job.
void GPostScript::copyWriterFields(const GPostScript& other) {
    storedWord_ = other.storedWord_;
    xResolution_ = other.xResolution_;
    yResolution_ = other.yResolution_;
    colorMode_ = other.colorMode_;
    patternScaling_ = other.patternScaling_;
    enhancedQuality_ = other.enhancedQuality_;
    ascii85Data_ = other.ascii85Data_;
    // Only the pointer is copied, so both writers refer to one matrix; the destructor does not
    // delete it.
    ditherMatrix_ = other.ditherMatrix_;
    currentX_ = other.currentX_;
    currentY_ = other.currentY_;
    residentFontRestriction_ = other.residentFontRestriction_;
    setCurrentMedia(nullptr);
    applicationMode_ = 0;
    wrapApplicationPostScript_ = 0;
    forceBitmapFonts_ = 0;
    outputMode_ = kNoOutput;
    defaultCoordinates_ = 0;
    lastMediaType_.clear();
    textState_ = GPSTextState();
}

// The old context goes first because library_ is its only holder here. In a constructor library_
// is still null, so the destroy call then receives null.
void GPostScript::renewLibrary() {
    psLibDestroy(library_, 1);
    library_ = psLibCreate(nullptr, this);
}

void GPostScript::renewDownloadState() {
    setDownloadState(std::make_unique<GPSDLStatePool>(), std::make_unique<GPSCompactMapper>());
}

// The 16 bytes are the 4-byte version and six 16-bit words: 4 + 6 * 2.
std::uint32_t GPostScript::binaryStoreSize() const {
    return GPrintingLanguage::binaryStoreSize() + 16;
}

// Another version keeps the defaults; the pool, the mapper and the font list are made anew
// whatever was read.
template <class In> bool GPostScript::restorePart(In& in) {
    if (!GPrintingLanguage::restoreGuts(in)) {
        return false;
    }
    renewDownloadState();
    deviceFontList();
    std::uint32_t storedVersion = 0;
    if (!stored::getU32(in, storedVersion)) {
        return false;
    }
    // The words of another version stay unread, and the result is still success.
    if (storedVersion != version()) {
        return true;
    }
    // Reading into a local first means that a short read leaves the writer's own fields as they
    // were.
    WriterWords words;
    if (!readWriterWords(in, words)) {
        return false;
    }
    storedWord_ = words.own;
    restoreChannelLatch(words);
    xResolution_ = words.xResolution;
    yResolution_ = words.yResolution;
    colorMode_ = words.colorMode;
    return true;
}

bool GPostScript::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPostScript::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPostScript::saveGuts(KitBinaryFile& file) const {
    saveWriterPart(file, storedWord_, xResolution_, yResolution_, colorMode_);
}
void GPostScript::saveGuts(KitVOStream& stream) const {
    saveWriterPart(stream, storedWord_, xResolution_, yResolution_, colorMode_);
}

bool GPostScript::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPrintingLanguage::isKindOf(kindId);
}

// The current position counts here although it is not stored, so a restored writer can differ from
// the one saved.
bool GPostScript::isEqualTo(const MPersistent& other) const {
    const GPostScript* writer = equalWriter(*this, other);
    return writer != nullptr && storedWord_ == writer->storedWord_ &&
           colorMode_ == writer->colorMode_ && currentX_ == writer->currentX_ &&
           currentY_ == writer->currentY_;
}

std::uint16_t GPostScript::applyToPeripheral(MAttributeVisitor& target) {
    return applyAs(target, &GPeripheral::visitPostScript);
}

// Clears what a job leaves behind but keeps the library context, which is reset in place.
// Resolution, colour mode and the other chosen settings are not touched here.
void GPostScript::resetState() {
    GPrintingLanguage::resetState();
    if (library_ != nullptr) {
        psLibReset(library_);
    }
    renewDownloadState();
    applicationMode_ = 0;
    wrapApplicationPostScript_ = 0;
    forceBitmapFonts_ = 0;
    outputMode_ = kNoOutput;
    defaultCoordinates_ = 0;
}

bool GPostScript::procSetName(std::string& name) const {
    return library_ != nullptr && psLibProcSetName(library_, 0, name) == kPSLibOk;
}

void GPostScript::writeBuffer(const std::uint8_t* bytes, std::uint32_t count) {
    GPrintingLanguage::writeBufferToChannel(bytes, count);
}
