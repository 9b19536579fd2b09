/*
 * Implements a bitmap as a light handle on a reference-counted body that holds the pixels'
 * description, palette and bits. Copying a handle only raises the body's count, and the handle
 * that drops the last share deletes it. A handle may have no body, after default construction or a
 * failed allocation, and its getters then answer zero, null or a default box. Changes made through
 * one handle reach all that share the body. Saving and restoring keep the sharing.
 */
#include "image/GBitmap.h"

#include <new>

#include "image/HugeMemory.h"
#include "image/StoredValues.h"
#include "platform/kit/KitRecursiveStore.h"

GBitmap::GBitmap() = default;

GBitmap::GBitmap(std::uint16_t ownsBits, std::uint8_t* bits, std::uint32_t byteSize,
                 std::uint8_t scanlineAlignment, GBox bounds, std::uint8_t bitsPerPixel,
                 std::uint8_t planes, std::uint16_t rgbOrder, std::uint16_t compression,
                 GPaletteTable* palette, std::uint16_t bottomUp, std::uint16_t mirrored,
                 std::uint16_t masksGiven, std::uint32_t redMask, std::uint32_t greenMask,
                 std::uint32_t blueMask, std::uint16_t segmentStep, std::uint16_t scansPerSegment,
                 std::uint16_t fillBytes)
    : imp_(new(std::nothrow)
               GBitmapImp(ownsBits, bits, byteSize, scanlineAlignment, bounds, bitsPerPixel, planes,
                          rgbOrder, compression, palette, bottomUp, mirrored, masksGiven, redMask,
                          greenMask, blueMask, segmentStep, scansPerSegment, fillBytes)) {
    // The body would have taken over the palette, and the bits when ownsBits is set. Without a
    // body nobody else frees them, so it happens here, and the handle stays empty.
    if (imp_ == nullptr) {
        delete palette;
        if (ownsBits != 0) {
            freeBitmapMemory(bits);
        }
    }
}

GBitmap::GBitmap(const GBitmap& other) : MPersistent(other), imp_(other.imp_) {
    if (imp_ != nullptr) {
        ++imp_->refCount_;
    }
}

GBitmap& GBitmap::operator=(const GBitmap& other) {
    if (this != &other) {
        MPersistent::operator=(other);
        if (other.imp_ != nullptr) {
            // The new share is counted before the old one is dropped. For two handles on one body
            // the count goes from 2 to 3 and back to 2.
            ++other.imp_->refCount_;
        }
        releaseBody();
        imp_ = other.imp_;
    }
    return *this;
}

GBitmap::~GBitmap() {
    releaseBody();
}

void GBitmap::releaseBody() {
    // The test sees the count before the decrement: at 2 the body survives with 1, at 1 it is
    // deleted.
    if (imp_ != nullptr && imp_->refCount_-- <= 1) {
        delete imp_;
    }
    imp_ = nullptr;
}

GBitmap* GBitmap::newSpecies() const {
    return new (std::nothrow) GBitmap();
}

GBitmap* GBitmap::copy() const {
    // Shares the body and does not duplicate pixels; null when memory runs out.
    return new (std::nothrow) GBitmap(*this);
}

std::uint32_t GBitmap::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // Must stay in step with saveGuts, which writes the base part, then the version and the body.
    return MPersistent::binaryStoreSize() + 4 + query.member(imp_);
}

template <class Out> void GBitmap::saveHandle(Out& out) const {
    writeValue(out, version());
    kitStore(out, imp_);
}

// The body read is either new (its count of 1 is this handle) or one that an earlier handle
// of the same restore took, reached by back-reference: then one more handle shares it. The
// restore refuses a back-reference to an object held any other way; anything but a body fails.
template <class In> bool GBitmap::restoreHandle(In& in) {
    if (!restoreVersion(in)) {
        return false;
    }
    bool created = false;
    KitCollectable* object = kitRestore(in, &created, KitHolding::Handles);
    if (in.failed()) {
        return false;
    }
    auto* body = dynamic_cast<GBitmapImp*>(object);
    if (object != nullptr && body == nullptr) {
        // Only an object made by this very call is deleted; one reached by back-reference still
        // belongs to its other holders.
        if (created) {
            delete object;
        }
        in.setFailed();
        return false;
    }
    if (body != nullptr && !created) {
        ++body->refCount_;
    }
    // The old body goes only after the new one is known to be good, so a failed read leaves this
    // handle's body in place. A stored null is valid and empties the handle.
    releaseBody();
    imp_ = body;
    return true;
}

bool GBitmap::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreHandle(file);
}

bool GBitmap::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreHandle(stream);
}

void GBitmap::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveHandle(file);
}

void GBitmap::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveHandle(stream);
}

bool GBitmap::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GBitmap::isEqualTo(const MPersistent& other) const {
    if (&other == this) {
        return true;
    }
    const auto* o = dynamic_cast<const GBitmap*>(&other);
    if (o == nullptr || other.isA() != isA()) {
        return false;
    }
    // Covers shared bodies and also two empty handles, which count as equal; one empty handle
    // against a filled one fails below.
    if (imp_ == o->imp_) {
        return true;
    }
    return imp_ != nullptr && o->imp_ != nullptr && imp_->isEqual(o->imp_);
}

GBox GBitmap::bounds() const {
    return imp_ != nullptr ? imp_->bounds_ : GBox{};
}

std::uint32_t GBitmap::byteSize() const {
    return imp_ != nullptr ? imp_->byteSize_ : 0;
}

std::uint16_t GBitmap::bitsPerPixel() const {
    return imp_ != nullptr ? GBitmapImp::effectiveDepth(imp_->bitsPerPixel_, imp_->planes_) : 0;
}

std::uint16_t GBitmap::rowBytes(std::int16_t x1, std::int16_t x2) const {
    if (x2 <= x1) {
        return 0;
    }
    // Rounds up to whole bytes, x2 being exclusive: from 3 to 13 at 1 bit per pixel, (10 + 7) / 8
    // gives 2 bytes.
    return static_cast<std::uint16_t>((std::int32_t(x2 - x1) * bitsPerPixel() + 7) / 8);
}

std::uint16_t GBitmap::compression() const {
    return imp_ != nullptr ? imp_->compression_ : 0;
}

GPaletteTable* GBitmap::palette() const {
    return imp_ != nullptr ? imp_->palette_ : nullptr;
}

void GBitmap::setPalette(GPaletteTable* palette) {
    // The palette belongs to this call from the start, so an empty handle must delete it.
    if (imp_ == nullptr) {
        delete palette;
        return;
    }
    // Setting the same palette again must not delete it while it stays in use.
    if (palette != imp_->palette_) {
        delete imp_->palette_;
        imp_->palette_ = palette;
    }
}

std::uint32_t GBitmap::redMask() const {
    return imp_ != nullptr ? imp_->red_.mask : 0;
}

std::uint32_t GBitmap::greenMask() const {
    return imp_ != nullptr ? imp_->green_.mask : 0;
}

std::uint32_t GBitmap::blueMask() const {
    return imp_ != nullptr ? imp_->blue_.mask : 0;
}

std::uint16_t GBitmap::masksGiven() const {
    return imp_ != nullptr ? imp_->masksGiven_ : 0;
}

const std::uint8_t* GBitmap::bits() const {
    return imp_ != nullptr ? imp_->bits_ : nullptr;
}

std::uint8_t GBitmap::scanlineAlignment() const {
    return imp_ != nullptr ? imp_->scanlineAlignment_ : 0;
}

std::uint16_t GBitmap::scansPerSegment() const {
    return imp_ != nullptr ? imp_->scansPerSegment_ : 0;
}

std::uint16_t GBitmap::fillBytes() const {
    return imp_ != nullptr ? imp_->fillBytes_ : 0;
}

std::uint16_t GBitmap::segmentStep() const {
    return imp_ != nullptr ? imp_->segmentStep_ : 0;
}

bool GBitmap::isBottomUp() const {
    return imp_ != nullptr && imp_->bottomUp_ != 0;
}

bool GBitmap::isMirrored() const {
    return imp_ != nullptr && imp_->mirrored_ != 0;
}

std::uint32_t GBitmap::dataSize() const {
    if (imp_ == nullptr) {
        return 0;
    }
    if (imp_->cachedSizeValid_ == 0) {
        // A compressed bitmap counts double, so 1000 bytes answer 2000. The result is stored in
        // the shared body and not worked out again.
        imp_->cachedSize_ = imp_->compression_ != 0 ? imp_->byteSize_ * 2 : imp_->byteSize_;
        imp_->cachedSizeValid_ = 1;
    }
    return imp_->cachedSize_;
}

void GBitmap::ownBits() {
    if (imp_ != nullptr) {
        imp_->ownBits();
    }
}

void GBitmap::setGrayConverter(GGrayConverter converter) {
    if (imp_ != nullptr) {
        imp_->grayConverter_ = converter;
    }
}
