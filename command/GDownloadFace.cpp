/*
 * Implements the command that carries a font to be downloaded, with its encoding. Glyphs are
 * prepared in the font both when the command is asked to own its data and just before it is
 * stored, so the font is written with them already cached. Restoring reads the font as an object
 * reference and then the encoding, in the order they were saved. Copying duplicates the font, so
 * the two commands can change theirs independently.
 */
#include "command/GDownloadFace.h"

#include <new>

#include "command/GPeripheral.h"
#include "command/RestoredObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GDownloadFace::GDownloadFace(GFont* font, std::int16_t encoding)
    : font_(font), encoding_(encoding) {}

GDownloadFace::GDownloadFace(const GDownloadFace& other)
    : GCommand(other), encoding_(other.encoding_), fontNumber_(other.fontNumber_) {
    // The font is not in the initializer list because copying the smart pointer would share it. If
    // the font's copy fails, the cast of null gives null and the new command has no font.
    if (!other.font_.isNull()) {
        font_.reset(dynamic_cast<GFont*>(other.font_->copy()));
    }
}

GDownloadFace::~GDownloadFace() = default;

GDownloadFace* GDownloadFace::newSpecies() const {
    return new (std::nothrow) GDownloadFace;
}

GDownloadFace* GDownloadFace::copy() const {
    return new (std::nothrow) GDownloadFace(*this);
}

std::uint32_t GDownloadFace::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GCommand::binaryStoreSize() + 4 + query.member(font_.get()) + 2;
}

void GDownloadFace::prepareGlyphs() const {
    if (!font_.isNull()) {
        // Any font type other than bitmap is prepared as TrueType. The method can be const because
        // it changes the font, not the command.
        std::uint16_t mode = font_->fontType() == GFont::kBitmapFont ? GFont::kPrepareBitmap
                                                                     : GFont::kPrepareTrueType;
        font_->prepareGlyphRange(mode, encoding_);
    }
}

template <class In> bool GDownloadFace::restorePart(In& in) {
    if (!GCommand::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    bool created = false;
    MPersistent* font = restorePersistent(in, &created);
    // Null is a valid result, as a command without a font stores a nil reference, so failure has
    // to be asked of the input and not judged from the pointer.
    if (in.failed()) {
        return false;
    }
    offerRestored(in, font, created,
                  [this](MPersistent* read) { font_.reset(dynamic_cast<GFont*>(read)); });
    return stored::getI16(in, encoding_);
}

template <class Out> void GDownloadFace::savePart(Out& out) const {
    GCommand::saveGuts(out);
    stored::putU32(out, version());
    // This has to come before the font is written, or glyphs not yet cached would be left out of
    // the stored form.
    prepareGlyphs();
    kitStore(out, font_.get());
    stored::putI16(out, encoding_);
}

bool GDownloadFace::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDownloadFace::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDownloadFace::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDownloadFace::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDownloadFace::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommand::isKindOf(kindId);
}

bool GDownloadFace::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA()) {
        return false;
    }
    const auto& face = static_cast<const GDownloadFace&>(other);
    const GFont* mine = font_.get();
    const GFont* theirs = face.font_.get();
    // The pointer test comes first and also settles the case of two missing fonts as equal. The
    // contents are compared only when both exist, so one missing font makes the commands unequal.
    return encoding_ == face.encoding_ &&
           (mine == theirs || (mine != nullptr && theirs != nullptr && mine->isEqualTo(*theirs)));
}

std::int16_t GDownloadFace::ownData() {
    prepareGlyphs();
    return 0;
}

std::uint16_t GDownloadFace::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitDownloadFace(*this);
}
