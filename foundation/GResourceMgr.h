// The realised brushes, fonts and pens of one print driver, each filed under the 32-bit
// address of the block the graphics interface gave for it. Each kind is a dictionary of 64
// buckets chosen by bits 3 to 8 of the key (the low three bits of a block address carry
// nothing). The manager holds one counted reference to each object.
//
// Lookups never add entries: a kind answers "has" only for keys that were added.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/GCountedPtr.h"

class GPrintDriver;

class GResourceMgr {
public:
    static constexpr std::size_t kBuckets = 64;
    static constexpr std::uint16_t kNoBrushClassId = 252;
    static constexpr std::uint16_t kNoPenClassId = 202;

    explicit GResourceMgr(GPrintDriver* owner);
    virtual ~GResourceMgr();
    GResourceMgr(const GResourceMgr&) = delete;
    GResourceMgr& operator=(const GResourceMgr&) = delete;

    static std::size_t bucketOf(std::uint32_t key) { return ((key >> 3) & 0xFFFF) % kBuckets; }

    // Files the object under the key, releasing the one filed there before unless it is the
    // same object. A null object takes the key's entry away.
    virtual void addBrush(std::uint32_t key, MPersistent* object);
    // Sets the font's number to 0 first. Every font that leaves the manager (replaced, taken,
    // released, cleared or with the manager) is untied from its physical font.
    virtual void addFont(std::uint32_t key, MPersistent* font, std::uint32_t qualifier);
    virtual void addPen(std::uint32_t key, MPersistent* object);

    // Take the entry away (releasing its object); true when there was one.
    virtual bool releaseBrush(std::uint32_t key);
    // False when the key holds no font.
    virtual bool releaseFont(std::uint32_t key, std::uint32_t qualifier);
    virtual bool releasePen(std::uint32_t key);
    virtual bool takeBrush(std::uint32_t key);
    virtual bool takeFont(std::uint32_t key, std::uint32_t qualifier);
    virtual bool takePen(std::uint32_t key);

    // A copy of the filed object that the caller owns, or null.
    virtual MPersistent* copyBrush(std::uint32_t key) const;
    virtual MPersistent* copyFont(std::uint32_t key, std::uint32_t qualifier) const;
    virtual MPersistent* copyPen(std::uint32_t key) const;
    // The filed object itself, or null.
    virtual MPersistent* penAt(std::uint32_t key) const;
    virtual MPersistent* brushAt(std::uint32_t key) const;

    // New empty brush and pen objects from the class registry (null when not registered).
    virtual MPersistent* makeNoBrush() const;
    virtual MPersistent* makeNoPen() const;

    virtual void clearAll();
    virtual bool hasFont(std::uint32_t key, std::uint32_t qualifier) const;
    virtual bool hasBrush(std::uint32_t key) const;
    virtual bool hasPen(std::uint32_t key) const;

    // Moves this manager's state to another: the other receives the pens and brushes and
    // exchanges font dictionaries with this one; then this manager is cleared.
    virtual void handOverTo(GResourceMgr& other);
    virtual std::uint16_t fontNumber() const { return fontNumber_; }
    virtual void advanceFontNumber() { ++fontNumber_; }
    virtual void resetFontNumber() { fontNumber_ = 1; }
    virtual void copyBrushesTo(GResourceMgr& other) const;
    // Exchanges the font dictionaries; the fonts now in the other's get the other's owner.
    virtual void swapFontsWith(GResourceMgr& other);
    virtual void copyPensTo(GResourceMgr& other) const;

    GPrintDriver* owner() const { return owner_; }
    std::uint32_t realisationCounter() const { return realisationCounter_; }
    // Raises the counter by 1 and answers its new value.
    std::uint32_t advanceRealisationCounter() { return ++realisationCounter_; }

protected:
    // The dictionary key of a font; this class ignores the qualifier.
    virtual std::uint32_t fontKey(std::uint32_t key, std::uint32_t qualifier) const;

private:
    struct Entry {
        std::uint32_t key;
        GCountedPtr object;
    };
    using Dictionary = std::array<std::vector<Entry>, kBuckets>;

    template <class D> static auto locate(D& dictionary, std::uint32_t key);
    static const Entry* find(const Dictionary& dictionary, std::uint32_t key);
    static void store(Dictionary& dictionary, std::uint32_t key, MPersistent* object);
    static bool take(Dictionary& dictionary, std::uint32_t key);
    static void clear(Dictionary& dictionary);
    static MPersistent* objectAt(const Dictionary& dictionary, std::uint32_t key);
    static MPersistent* copyAt(const Dictionary& dictionary, std::uint32_t key);
    static void copyInto(const Dictionary& from, Dictionary& to);

    Dictionary brushes_;
    Dictionary fonts_;
    Dictionary pens_;
    GPrintDriver* owner_;
    std::uint16_t fontNumber_ = 1;
    std::uint32_t realisationCounter_ = 0;
};
