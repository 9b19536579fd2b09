/*
 * Owns an ordered list of colour objects and copies, compares, stores and restores it as a whole.
 * Copying a table or building one from a list goes through copyColors, which duplicates the
 * colours, so each table can destroy its own. The stored form is the root part, the version, a
 * 16-bit count and the colours in index order; sizing, saving and restoring must all keep to that
 * layout.
 */
#include "image/GPaletteTable.h"

#include <new>

#include "image/GRGBColor.h"
#include "image/StoredValues.h"
#include "platform/kit/KitRecursiveStore.h"

// A default table is not empty: it starts with opaque white, then opaque black.
GPaletteTable::GPaletteTable() {
    append(new (std::nothrow) GRGBColor(255, 255, 255, 255));
    append(new (std::nothrow) GRGBColor(0, 0, 0, 255));
}

GPaletteTable::GPaletteTable(const KitPtrOrderedVector<GColor>& colors) {
    copyColors(colors);
}

GPaletteTable::GPaletteTable(const GPaletteTable& other) : MPersistent(other) {
    copyColors(other.colors_);
}

GPaletteTable& GPaletteTable::operator=(const GPaletteTable& other) {
    // Without this test, self-assignment would destroy the colours before copying them.
    if (this != &other) {
        MPersistent::operator=(other);
        colors_.clearAndDestroy();
        copyColors(other.colors_);
    }
    return *this;
}

GPaletteTable::~GPaletteTable() {
    colors_.clearAndDestroy();
}

void GPaletteTable::copyColors(const KitPtrOrderedVector<GColor>& colors) {
    for (std::uint16_t i = 0; i < colors.entries(); ++i) {
        // Null entries are skipped, so later colours move down: A, null, B becomes A, B.
        if (const GColor* color = colors.at(i)) {
            GColor* copy = static_cast<GColor*>(color->copy());
            // A refused copy has no owner yet and is deleted here.
            if (!append(copy)) {
                delete copy;
            }
        }
    }
}

GPaletteTable* GPaletteTable::newSpecies() const {
    return new (std::nothrow) GPaletteTable();
}

GPaletteTable* GPaletteTable::copy() const {
    return new (std::nothrow) GPaletteTable(*this);
}

std::uint32_t GPaletteTable::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // Four bytes for the version and two for the count.
    std::uint32_t size = MPersistent::binaryStoreSize() + 4 + 2;
    for (std::uint16_t i = 0; i < colors_.entries(); ++i) {
        size += query.member(colors_.at(i));
    }
    return size;
}

// After the version: clear the table, read the count, then that many colours. Each colour
// must be a new object of this restore (a colour belongs to one table); anything else fails
// the stream, and the table keeps the colours read so far.
template <class In> bool GPaletteTable::restoreColors(In& in) {
    std::uint16_t count;
    // A failure up to here leaves the old colours in place; after the clear below they are gone.
    if (!restoreVersion(in)) {
        return false;
    }
    colors_.clearAndDestroy();
    if (!readValue(in, count)) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        bool created = false;
        KitCollectable* object = kitRestore(in, &created);
        auto* color = dynamic_cast<GColor*>(object);
        if (in.failed() || !created || color == nullptr || !append(color)) {
            // An object that this call did not create belongs to someone else, so it is only
            // rejected, not deleted.
            if (created) {
                delete object;
            }
            in.setFailed();
            return false;
        }
    }
    return true;
}

bool GPaletteTable::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreColors(file);
}

bool GPaletteTable::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreColors(stream);
}

void GPaletteTable::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    file.writeU32(version());
    file.writeU16(colors_.entries());
    for (std::uint16_t i = 0; i < colors_.entries(); ++i) {
        kitStore(file, colors_.at(i));
    }
}

void GPaletteTable::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stream.putU32(version());
    stream.putU16(colors_.entries());
    for (std::uint16_t i = 0; i < colors_.entries(); ++i) {
        kitStore(stream, colors_.at(i));
    }
}

bool GPaletteTable::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GPaletteTable::isEqualTo(const MPersistent& other) const {
    if (&other == this) {
        return true;
    }
    const auto* table = dynamic_cast<const GPaletteTable*>(&other);
    // The cast alone would accept a derived table; comparing isA also demands the same class.
    if (table == nullptr || other.isA() != isA() || !MPersistent::isEqualTo(other) ||
        table->entries() != entries()) {
        return false;
    }
    for (std::uint16_t i = 0; i < entries(); ++i) {
        // Colours are compared by position, so the same colours in another order are unequal.
        if (!at(i)->isEqual(table->at(i))) {
            return false;
        }
    }
    return true;
}

// Alpha is ignored, and an empty table counts as gray.
bool GPaletteTable::isGray() const {
    for (std::uint16_t i = 0; i < entries(); ++i) {
        const GRGBColor c = at(i)->rgb();
        if (c.red() != c.green() || c.green() != c.blue()) {
            return false;
        }
    }
    return true;
}
