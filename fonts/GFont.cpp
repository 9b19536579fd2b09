/*
 * Manages handles to a reference-counted font body that several handles can share. Constructing or
 * copying a handle raises the body's count and releaseBody lowers it, deleting the body at zero. A
 * stored handle holds no font data, just a driver number, the body's serial and its font version;
 * restoreHandle looks the body up again in the driver's job font store, where saveHandle registers
 * it. The glyph and download calls forward to the body and tolerate a handle without one.
 */
#include "fonts/GFont.h"

#include "fonts/GJobFontStore.h"
#include "fonts/MFontServices.h"
#include "foundation/StoredValue.h"

namespace {
void raiseCount(GFontImp* body) {
    if (body != nullptr) {
        body->setReferenceCount(static_cast<std::int16_t>(body->referenceCount() + 1));
    }
}
} // namespace

GFont::GFont(GFontImp* body, GPrintDriver* owner) : body_(body), owner_(owner) {
    raiseCount(body_);
}

GFont::GFont(const GFont& other) : MPersistent(other), body_(other.body_), owner_(other.owner_) {
    raiseCount(body_);
}

GFont::~GFont() {
    releaseBody();
}

void GFont::releaseBody() {
    if (body_ == nullptr) {
        return;
    }
    // A count of 2 falls to 1 and the body stays; a count of 1 falls to 0 and the body is deleted.
    const auto count = static_cast<std::int16_t>(body_->referenceCount() - 1);
    body_->setReferenceCount(count);
    // The other holders keep the platform's realised font: it lives as long as the driver's
    // realisation, whose end unties it (the resource manager's release of the font).
    if (count <= 0) {
        delete body_;
    }
    // Cleared so that a later call, such as the destructor's, does not lower the count a second
    // time.
    body_ = nullptr;
}

bool GFont::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GFont::isEqualTo(const MPersistent& other) const {
    const GFont* font = kindCast<GFont>(&other);
    if (font == nullptr || !MPersistent::isEqualTo(other)) {
        return false;
    }
    // Two handles without a body also meet here and are equal. The owner is not compared.
    if (body_ == font->body_) {
        return true;
    }
    return body_ != nullptr && font->body_ != nullptr && body_->isEqualTo(*font->body_);
}

// A handle without a body or an owner names no driver (key 0) and registers nothing, so that
// it never finds another body of the job when it is read back.
template <class Out> void GFont::saveHandle(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    MFontServices* services = MFontServices::currentServices();
    const bool referable = body_ != nullptr && owner_ != nullptr && services != nullptr;
    const std::uint32_t key = referable ? services->contextNumber(owner_) : 0;
    stored::putU32(out, key);
    // const covers the handle, not the body: saving marks the body, with key 0 when no driver can
    // be named.
    if (body_ != nullptr) {
        body_->markDirty(key);
    }
    stored::putU32(out, body_ != nullptr ? body_->serial() : 0);
    stored::putU32(out, body_ != nullptr ? body_->fontVersion() : 0);
    // Registered so that restoreHandle can look the body up by serial and version. Without a store
    // the numbers are still written.
    if (referable) {
        if (GJobFontStore* store = services->jobFontStore(owner_)) {
            store->registerFont(body_);
        }
    }
}

template <class In> bool GFont::restoreHandle(In& in) {
    // Let go first, because body_ is overwritten below; a failed read therefore leaves the handle
    // without a body.
    releaseBody();
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::uint32_t key = 0;
    std::uint32_t serial = 0;
    std::uint32_t bodyVersion = 0;
    if (!stored::getU32(in, key) || !stored::getU32(in, serial) ||
        !stored::getU32(in, bodyVersion)) {
        return false;
    }
    MFontServices* services = MFontServices::currentServices();
    // Key 0, a driver not found or a missing store each end in a null body, yet the answer is
    // true: it tells that the numbers were read, not that a font was found.
    owner_ = services != nullptr && key != 0 ? services->findPrintDriver(key) : nullptr;
    GJobFontStore* store = owner_ != nullptr ? services->jobFontStore(owner_) : nullptr;
    body_ = store != nullptr ? store->findFont(serial, bodyVersion) : nullptr;
    return true;
}

bool GFont::restoreGuts(KitBinaryFile& file) {
    return restoreHandle(file);
}

bool GFont::restoreGuts(KitVIStream& stream) {
    return restoreHandle(stream);
}

void GFont::saveGuts(KitBinaryFile& file) const {
    saveHandle(file);
}

void GFont::saveGuts(KitVOStream& stream) const {
    saveHandle(stream);
}

std::int16_t GFont::prepareTextGlyphs(const GTextString& text, std::uint16_t kindMask) {
    if (body_ == nullptr) {
        return 0;
    }
    // The flag answers 1 before readiness is looked at, and nothing is cached; without it a body
    // that is not ready answers 0.
    if ((body_->renderFlags() & GFontImp::kNoGlyphPreparation) != 0) {
        return 1;
    }
    return body_->isReady() == 1 ? body_->cacheTextGlyphs(text, kindMask) : 0;
}

std::int16_t GFont::prepareGlyphRange(std::uint16_t kindMask, std::int16_t encoding) {
    if (body_ == nullptr) {
        return 0;
    }
    if ((body_->renderFlags() & GFontImp::kNoGlyphPreparation) != 0) {
        return 1;
    }
    return body_->isReady() == 1 ? body_->cacheGlyphRange(kindMask, encoding) : 0;
}

std::int16_t GFont::prepareMarkedGlyphs() {
    return body_ != nullptr ? body_->cacheMarkedGlyphs() : 0;
}

void GFont::setPhysicalFont(const platform::FontInfo* font) {
    if (body_ != nullptr) {
        body_->setPhysicalFont(font);
    }
}

GDLState* GFont::downloadState() const {
    return body_ != nullptr ? body_->downloadState() : nullptr;
}

void GFont::setDownloadState(GDLState* state) {
    if (body_ != nullptr) {
        body_->setDownloadState(state);
    } else {
        // With no body to take the state it is deleted here, so the caller must give it up with
        // the call.
        delete state;
    }
}

GDLState* GFont::takeDownloadState() {
    return body_ != nullptr ? body_->takeDownloadState() : nullptr;
}

std::uint16_t GFont::markTextChars(const GTextString& text) {
    return body_ != nullptr ? body_->markChars(text) : 0;
}

void GFont::setDesignUnits(std::int16_t units) {
    if (body_ != nullptr) {
        body_->setDesignUnits(units);
    }
}

GPrintDriver* GFont::setOwner(GPrintDriver* owner) {
    GPrintDriver* previous = owner_;
    owner_ = owner;
    return previous;
}
