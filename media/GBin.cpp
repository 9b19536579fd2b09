/*
 * Builds, copies, compares and stores a paper path attribute that adds two 16-bit words to the
 * shared part. Each pair of saveGuts and restoreGuts overloads forwards to one template, so the
 * binary file and the stream use the same field order. A change to that order or to the fields has
 * to be made in saveFields, restoreFields and binaryStoreSize together.
 */
#include "media/GBin.h"

#include <new>

#include "platform/kit/KitRecursiveStore.h"

// Capacity and level start at -1, and the two words keep their member default of 0.
GBin::GBin(std::string name, std::int16_t id, std::int32_t attributeId)
    : GPaperPathAttribute(attributeId, std::move(name), id, 0, 0, -1, -1, GDisplayString()) {}

GBin::GBin(std::string name, std::int16_t id, std::int16_t firstWord, std::int16_t secondWord,
           std::int32_t capacity, std::int32_t level, std::int16_t binKind, std::int16_t fourthWord,
           std::int32_t attributeId)
    : GPaperPathAttribute(attributeId, std::move(name), id, firstWord, secondWord, capacity, level,
                          GDisplayString()),
      binKind_(binKind), fourthWord_(fourthWord) {}

GBin::GBin(std::int16_t displayResourceId, std::string name, std::int16_t id,
           std::int16_t firstWord, std::int16_t secondWord, std::int32_t capacity,
           std::int32_t level, std::int16_t binKind, std::int16_t fourthWord, const char* text,
           const char* moduleName, std::int32_t attributeId)
    : GPaperPathAttribute(attributeId, std::move(name), id, firstWord, secondWord, capacity, level,
                          GDisplayString(displayResourceId, text, moduleName)),
      binKind_(binKind), fourthWord_(fourthWord) {}

GBin* GBin::newSpecies() const {
    // Gives null when memory runs out, as copy does; otherwise the caller receives a new object to
    // own.
    return new (std::nothrow) GBin;
}

GBin* GBin::copy() const {
    return new (std::nothrow) GBin(*this);
}

std::uint32_t GBin::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 bytes are the bin kind and the fourth word, 2 each.
    return sharedStoreSize() + 4 + displayStoreSize(query);
}

template <class In> bool GBin::restoreFields(In& in) {
    std::uint32_t version;
    std::int16_t binKind, fourthWord;
    // The words are read into locals, so a failure up to here leaves both members unchanged,
    // though the shared part may already have been read. The version obtained with the shared part
    // is needed again for the display string.
    if (!restoreSharedPart(in, version) || !stored::getI16(in, binKind) ||
        !stored::getI16(in, fourthWord)) {
        return false;
    }
    binKind_ = binKind;
    fourthWord_ = fourthWord;
    return restoreDisplayString(in, version);
}

template <class Out> void GBin::saveFields(Out& out) const {
    saveSharedPart(out);
    stored::putI16(out, binKind_);
    stored::putI16(out, fourthWord_);
    saveDisplayString(out);
}

bool GBin::restoreGuts(KitBinaryFile& file) {
    return restoreFields(file);
}

bool GBin::restoreGuts(KitVIStream& stream) {
    return restoreFields(stream);
}

void GBin::saveGuts(KitBinaryFile& file) const {
    saveFields(file);
}

void GBin::saveGuts(KitVOStream& stream) const {
    saveFields(stream);
}

bool GBin::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GBin::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (!sharedPartEquals(other)) {
        return false;
    }
    // The cast itself checks nothing, so it has to stay behind the sharedPartEquals test.
    const auto& bin = static_cast<const GBin&>(other);
    return binKind_ == bin.binKind_ && fourthWord_ == bin.fourthWord_;
}
