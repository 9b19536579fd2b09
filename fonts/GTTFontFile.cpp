/*
 * Shares one font file body among handles and moves those handles in and out of storage. A handle
 * made from a body or from another handle raises the body's count, and releaseBody gives the body
 * back through the pool. Outline reads go through call, which answers 0 when there is no body.
 * Restoring reads no font contents: it takes a key and change count and asks the pool for the
 * matching body.
 */
#include "fonts/GTTFontFile.h"

#include <new>

#include "fonts/GTTFontFilePool.h"
#include "foundation/StoredValue.h"

GTTFontFile::GTTFontFile(GTTFontFileImp* body) : body_(body) {
    if (body_ != nullptr) {
        body_->setReferenceCount(static_cast<std::int16_t>(body_->referenceCount() + 1));
    }
}

GTTFontFile::GTTFontFile(const GTTFontFile& other) : MPersistent(other), body_(other.body_) {
    if (body_ != nullptr) {
        body_->setReferenceCount(static_cast<std::int16_t>(body_->referenceCount() + 1));
    }
}

GTTFontFile::~GTTFontFile() {
    releaseBody();
}

void GTTFontFile::releaseBody() {
    if (body_ != nullptr) {
        GTTFontFilePool::release(body_);
        // Cleared so that a later release, such as the destructor's after a restore without a
        // pool, does not hand the same body back twice.
        body_ = nullptr;
    }
}

GTTFontFile* GTTFontFile::newSpecies() const {
    return new (std::nothrow) GTTFontFile;
}

GTTFontFile* GTTFontFile::copy() const {
    return new (std::nothrow) GTTFontFile(*this);
}

std::uint32_t GTTFontFile::glyphOutline(const platform::FontInfo* font, bool cache,
                                        std::uint16_t glyphKey, std::uint16_t code,
                                        std::unique_ptr<GDataBlock>& block, std::int16_t encoding,
                                        const GFontSignature* signature) {
    block.reset();
    return call(0u, [&](GTTFontFileImp& b) -> std::uint32_t {
        if (b.cachedGlyphOutline(glyphKey, block) != 0) {
            return block->length();
        }
        const std::uint32_t length =
            b.glyphOutline(font, cache, glyphKey, code, block, encoding, signature);
        std::unique_ptr<GDataBlock> cached;
        // The body may have entered the outline itself during the call above, so the cache is
        // asked again first. The block called cached only receives that answer and is dropped.
        if (cache && block != nullptr && b.cachedGlyphOutline(glyphKey, cached) == 0) {
            if (std::unique_ptr<GDataBlock> copy = block->ownedCopy()) {
                b.cacheGlyph(glyphKey, nullptr, copy.get());
            }
        }
        return length;
    });
}

std::int16_t GTTFontFile::registerForJob(std::uint32_t owner) {
    GTTFontFilePool* pool = GTTFontFilePool::instance();
    // Both are checked before the owner is added, so a missing pool leaves the body's owners as
    // they were.
    if (body_ == nullptr || pool == nullptr) {
        return 0;
    }
    body_->addOwner(owner);
    return pool->registerBody(body_);
}

std::uint32_t GTTFontFile::binaryStoreSize() const {
    return MPersistent::binaryStoreSize() + 4 + (body_ != nullptr ? 8 : 0);
}

template <class In> bool GTTFontFile::restoreHandle(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::uint32_t key = 0;
    std::uint32_t changeCount = 0;
    if (!stored::getU32(in, key) || !stored::getU32(in, changeCount)) {
        return false;
    }
    // Released only after both values are read, so a failed read leaves the handle on its present
    // body. Without a pool the handle ends up without a body and the restore still succeeds.
    releaseBody();
    if (GTTFontFilePool* pool = GTTFontFilePool::instance()) {
        body_ = pool->lookupRestored(key, changeCount);
    }
    return true;
}

template <class Out> void GTTFontFile::saveHandle(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    if (body_ != nullptr) {
        stored::putU32(out, body_->key());
        stored::putU32(out, body_->changeCount());
    }
}

bool GTTFontFile::restoreGuts(KitBinaryFile& file) {
    return restoreHandle(file);
}
bool GTTFontFile::restoreGuts(KitVIStream& stream) {
    return restoreHandle(stream);
}
void GTTFontFile::saveGuts(KitBinaryFile& file) const {
    saveHandle(file);
}
void GTTFontFile::saveGuts(KitVOStream& stream) const {
    saveHandle(stream);
}

bool GTTFontFile::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GTTFontFile::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const GTTFontFileImp* theirs = static_cast<const GTTFontFile&>(other).body_;
    // The pointer test also makes two handles without bodies equal; one with a body and one
    // without are not.
    return body_ == theirs || (body_ != nullptr && theirs != nullptr && body_->isEqualTo(*theirs));
}
