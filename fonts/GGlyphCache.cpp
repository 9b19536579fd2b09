/*
 * Keeps glyph nodes in a sparse two-level table and owns them through raw pointers. Pages come
 * into being through pageAt, whether a node is inserted, merged, copied or restored, and
 * clearPages is what frees them with their nodes. A slot holds at most one node, so a second
 * insert under a key merges into the first. Saving and restoring walk pages and slots in the same
 * ascending order, which is what gives each stored node its key.
 */
#include "fonts/GGlyphCache.h"

#include <new>

#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GGlyphCache::~GGlyphCache() {
    clearPages();
}

// The unique_ptr frees only the array of pointers, so the nodes must be deleted before the page is
// reset. The inserted count is left alone.
void GGlyphCache::clearPages() {
    for (auto& page : pages_) {
        if (page != nullptr) {
            for (GGlyphCacheNode* node : *page) {
                delete node;
            }
            page.reset();
        }
    }
}

GGlyphCache::Page* GGlyphCache::pageAt(std::uint16_t index) {
    if (pages_[index] == nullptr) {
        pages_[index].reset(new (std::nothrow) Page{});
    }
    return pages_[index].get();
}

// Ownership passes with the call: the node is stored, absorbed, or deleted when no page can be
// made, so the caller must not use it afterwards. Key 0x1234 goes to page 0x12, slot 0x34. A null
// node is not counted.
void GGlyphCache::insert(std::uint16_t key, GGlyphCacheNode* node) {
    if (node == nullptr) {
        return;
    }
    ++inserted_;
    Page* page = pageAt(key >> 8);
    if (page == nullptr) {
        delete node;
        return;
    }
    GGlyphCacheNode*& slot = (*page)[key & 0xFF];
    if (slot != nullptr) {
        slot->absorb(node);
    } else {
        slot = node;
    }
}

// A node whose slot is taken here stays with the other cache, which still owns it. If a page
// cannot be made, the merge stops and the remaining nodes also stay there.
void GGlyphCache::mergeFrom(GGlyphCache& other) {
    if (&other == this) {
        return;
    }
    for (std::uint16_t p = 0; p < kPages; ++p) {
        Page* from = other.pages_[p].get();
        if (from == nullptr) {
            continue;
        }
        Page* into = pageAt(p);
        if (into == nullptr) {
            return;
        }
        for (std::uint16_t s = 0; s < kSlots; ++s) {
            // The source slot is cleared after the move; otherwise both caches would delete the
            // node.
            if ((*from)[s] != nullptr && (*into)[s] == nullptr) {
                (*into)[s] = (*from)[s];
                (*from)[s] = nullptr;
            }
        }
    }
}

GGlyphCache* GGlyphCache::newSpecies() const {
    return new (std::nothrow) GGlyphCache;
}

GGlyphCache* GGlyphCache::copy() const {
    auto* cache = new (std::nothrow) GGlyphCache;
    if (cache == nullptr) {
        return nullptr;
    }
    static_cast<MPersistent&>(*cache) = *this;
    cache->inserted_ = inserted_;
    for (std::uint16_t p = 0; p < kPages; ++p) {
        if (pages_[p] == nullptr) {
            continue;
        }
        for (std::uint16_t s = 0; s < kSlots; ++s) {
            // A page is made only once a node needs it, so an empty page is not carried into the
            // copy.
            if (const GGlyphCacheNode* node = (*pages_[p])[s]) {
                Page* page = cache->pageAt(p);
                if (page != nullptr) {
                    (*page)[s] = node->copy();
                }
            }
        }
    }
    return cache;
}

std::uint32_t GGlyphCache::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 12 bytes are the version (4), the two counts (2 + 2) and the inserted count (4); each
    // page adds a 2-byte presence. An empty cache thus takes 12 + 512 = 524 bytes beyond the root
    // part.
    std::uint32_t size = MPersistent::binaryStoreSize() + 12 + 2u * kPages;
    for (const auto& page : pages_) {
        if (page == nullptr) {
            continue;
        }
        size += 2u * kSlots;
        for (const GGlyphCacheNode* node : *page) {
            if (node != nullptr) {
                size += query.member(node);
            }
        }
    }
    return size;
}

template <class In> bool GGlyphCache::restoreCache(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::uint16_t pages = 0;
    std::uint16_t slots = 0;
    std::uint32_t inserted = 0;
    if (!stored::getU16(in, pages) || !stored::getU16(in, slots) || !stored::getU32(in, inserted)) {
        return false;
    }
    // The counts index the fixed arrays below, so larger ones must be refused before the loops
    // run. Smaller ones are accepted, and the remaining pages or slots stay empty.
    if (pages > kPages || slots > kSlots) {
        in.setFailed();
        return false;
    }
    // The old nodes go only after the header has been accepted. A failure further on leaves the
    // nodes read so far in the cache.
    clearPages();
    inserted_ = inserted;
    for (std::uint16_t p = 0; p < pages; ++p) {
        std::uint16_t present = 0;
        if (!stored::getU16(in, present)) {
            return false;
        }
        // An absent page has no slot entries in the stream, so nothing is read for it.
        for (std::uint16_t s = 0; present == 1 && s < slots; ++s) {
            std::uint16_t hasNode = 0;
            if (!stored::getU16(in, hasNode)) {
                return false;
            }
            if (hasNode != 1) {
                continue;
            }
            GGlyphCacheNode* node = restorePersistentAs<GGlyphCacheNode>(in);
            if (in.failed()) {
                delete node;
                return false;
            }
            // When there is no node or no page for it, reading goes on with the next slot, because
            // the stream already stands behind this entry.
            Page* page = node != nullptr ? pageAt(p) : nullptr;
            if (page == nullptr) {
                delete node;
                continue;
            }
            (*page)[s] = node;
        }
    }
    return true;
}

template <class Out> void GGlyphCache::saveCache(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    stored::putU16(out, kPages);
    stored::putU16(out, kSlots);
    stored::putU32(out, inserted_);
    for (const auto& page : pages_) {
        stored::putU16(out, page != nullptr ? 1 : 0);
        if (page == nullptr) {
            continue;
        }
        for (const GGlyphCacheNode* node : *page) {
            stored::putU16(out, node != nullptr ? 1 : 0);
            if (node != nullptr) {
                kitStore(out, node);
            }
        }
    }
}

bool GGlyphCache::restoreGuts(KitBinaryFile& file) {
    return restoreCache(file);
}
bool GGlyphCache::restoreGuts(KitVIStream& stream) {
    return restoreCache(stream);
}
void GGlyphCache::saveGuts(KitBinaryFile& file) const {
    saveCache(file);
}
void GGlyphCache::saveGuts(KitVOStream& stream) const {
    saveCache(stream);
}

bool GGlyphCache::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GGlyphCache::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class must match before the cast below.
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& cache = static_cast<const GGlyphCache&>(other);
    for (std::uint16_t p = 0; p < kPages; ++p) {
        const Page* mine = pages_[p].get();
        const Page* theirs = cache.pages_[p].get();
        if (mine == theirs) {
            continue;
        }
        // A page that exists but holds no nodes differs from an absent one. The inserted count is
        // not compared.
        if (mine == nullptr || theirs == nullptr) {
            return false;
        }
        for (std::uint16_t s = 0; s < kSlots; ++s) {
            const GGlyphCacheNode* a = (*mine)[s];
            const GGlyphCacheNode* b = (*theirs)[s];
            if (a == b) {
                continue;
            }
            if (a == nullptr || b == nullptr || !a->isEqualTo(*b)) {
                return false;
            }
        }
    }
    return true;
}
