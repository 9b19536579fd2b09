/*
 * Renders and caches glyphs through a renderer that the body owns, adding the body's own font,
 * orientation, height and scales to each request. The renderer comes from the font services, from
 * a stored body or from another body through takeOver. It can be absent, so each glyph method
 * checks for it first. Preparing text or a code range goes through cacheGlyph one code at a time,
 * which is where the version rises.
 */
#include "fonts/GBitmapFontImp.h"

#include <new>

#include "fonts/GTextString.h"
#include "fonts/MFontServices.h"
#include "fonts/OwnedReference.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GBitmapFontImp::GBitmapFontImp(const platform::FontInfo* physicalFont,
                               const GFontSignature& signature, const GFontTransform& transform)
    : GFontImp(physicalFont, signature, transform) {
    // Without current services the renderer stays null, and glyph requests then answer 0.
    if (MFontServices* services = MFontServices::currentServices()) {
        renderer_.reset(services->createBitmapFontManager());
    }
}

GBitmapFontImp::~GBitmapFontImp() = default;

GBitmapFontImp* GBitmapFontImp::newSpecies() const {
    return new (std::nothrow) GBitmapFontImp;
}

// The copy constructor passes on only the GFontImp part, so the copy has no renderer until it
// takes one over or restores one.
GBitmapFontImp* GBitmapFontImp::copy() const {
    return new (std::nothrow) GBitmapFontImp(*this);
}

bool GBitmapFontImp::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GFontImp::isKindOf(kindId);
}

bool GBitmapFontImp::isEqualTo(const MPersistent& other) const {
    if (&other == this) {
        return true;
    }
    const auto* body = kindCast<GBitmapFontImp>(&other);
    // kindCast also accepts derived classes; comparing isA limits equality to the same class.
    if (body == nullptr || other.isA() != isA() || !GFontImp::isEqualTo(other)) {
        return false;
    }
    const GBitmapFontManager* a = renderer_.get();
    const GBitmapFontManager* b = body->renderer_.get();
    // Two absent renderers are equal, one absent is not: a copy therefore differs from an original
    // that has a renderer.
    return a == b || (a != nullptr && b != nullptr && a->isEqualTo(*b));
}

std::uint32_t GBitmapFontImp::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 bytes are the class version; the sum has to follow what saveBitmapBody writes.
    return GFontImp::binaryStoreSize() + 4 + query.member(renderer_.get());
}

template <class Out> void GBitmapFontImp::saveBitmapBody(Out& out) const {
    GFontImp::saveGuts(out);
    stored::putU32(out, 1);
    kitStore(out, renderer_.get());
}

// Reads in the order saveBitmapBody writes. A version other than 1 ends the read before the
// renderer, when the GFontImp part has already been read.
template <class In> bool GBitmapFontImp::restoreBitmapBody(In& in) {
    std::uint32_t classVersion = 0;
    if (!GFontImp::restoreGuts(in) || !stored::getU32(in, classVersion) || classVersion != 1) {
        return false;
    }
    return restoreOwnedReference(in, renderer_);
}

bool GBitmapFontImp::restoreGuts(KitBinaryFile& file) {
    return restoreBitmapBody(file);
}

bool GBitmapFontImp::restoreGuts(KitVIStream& stream) {
    return restoreBitmapBody(stream);
}

void GBitmapFontImp::saveGuts(KitBinaryFile& file) const {
    saveBitmapBody(file);
}

void GBitmapFontImp::saveGuts(KitVOStream& stream) const {
    saveBitmapBody(stream);
}

void GBitmapFontImp::takeOver(GFontImp& other) {
    auto* body = kindCast<GBitmapFontImp>(&other);
    if (body == nullptr || body == this) {
        return;
    }
    // Destroys the renderer this body had, with its cache, and leaves the other body without one.
    renderer_ = std::move(body->renderer_);
}

std::uint32_t GBitmapFontImp::glyphBitmap(std::uint16_t code, std::int16_t keep, GGlyphBox& box,
                                          std::unique_ptr<GDataBlock>& out) {
    if (renderer_ == nullptr) {
        out = std::make_unique<GDataBlock>(nullptr, 0, true);
        return 0;
    }
    // The last argument asks for emboldening: a requested weight of 700 on a font realised at 400
    // gives 1, equal weights give 0.
    return renderer_->glyphBitmap(physicalFont(), code, keep, orientation(), height(), xScale(),
                                  yScale(), box, out, emboldenFlag());
}

std::int16_t GBitmapFontImp::glyphBox(std::uint16_t code, GGlyphBox& box) {
    return renderer_ != nullptr ? renderer_->glyphBox(physicalFont(), code, orientation(), box) : 0;
}

std::int16_t GBitmapFontImp::cacheGlyph(std::uint16_t code, std::int16_t) {
    if (renderer_ == nullptr) {
        return 1;
    }
    // The cache size is compared around the call, so a glyph that adds nothing leaves the version
    // alone. The answer is 1 either way, even without a renderer.
    const std::uint32_t before = renderer_->cacheSize();
    renderer_->cacheGlyph(physicalFont(), code, orientation(), height(), xScale(), yScale(),
                          emboldenFlag());
    if (renderer_->cacheSize() > before) {
        bumpVersion();
    }
    return 1;
}

std::int16_t GBitmapFontImp::cacheGlyphRange(std::uint16_t kindMask, std::int16_t encoding) {
    // Without bit 0 in the mask nothing is cached and the answer is still 1. With it, the 224
    // codes from 32 to 255 are prepared.
    if ((kindMask & 1) != 0) {
        for (std::uint16_t code = 32; code <= 255; ++code) {
            if (cacheGlyph(code, encoding) == 0) {
                return 0;
            }
        }
    }
    return 1;
}

std::int16_t GBitmapFontImp::cacheTextGlyphs(const GTextString& text, std::uint16_t kindMask) {
    if ((kindMask & 1) != 0) {
        for (std::uint16_t i = 0; i < text.length(); ++i) {
            // cacheGlyph is virtual: an override that answers 0 stops the run at that character,
            // with the earlier ones already cached.
            if (cacheGlyph(text.codeAt(i), text.encoding()) == 0) {
                return 0;
            }
        }
    }
    return 1;
}
