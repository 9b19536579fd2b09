// The printer-resident fonts of one source (a storage device, the printer's own fonts), in
// order, with the modification stamp of the font data file they were read from and two
// optional lookup tables from a number to a text: by a description's table key, and by an
// encoding. The object id says which source the list describes.
//
// Stored form after the root part: version 3, the 16-bit description count and each
// description through the recursive store, the 32-bit stamp, then the font-key table and the
// encoding table through the recursive store (null allowed). Version 0 leaves the list as it
// was; version 1 ends after the descriptions (stamp 0) and versions 1 and 2 have no tables.
// A stored object of another class in place of a description is skipped, in place of a table
// it leaves no table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GDeviceFontDescription.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistent.h"

class GDeviceFontList : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 856;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::uint32_t kVersion = 3;

    // Answers non-zero for a description that matches what the caller looks for.
    using MatchFunction = int (*)(const GDeviceFontDescription* description, void* userData);

    explicit GDeviceFontList(std::int32_t objectId = 0) : MPersistent(objectId) {}
    // Copies of the descriptions and deep copies of the tables.
    GDeviceFontList(const GDeviceFontList& other);
    GDeviceFontList& operator=(const GDeviceFontList& other);

    GDeviceFontList* newSpecies() const override;
    GDeviceFontList* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The tables both absent or equal, and the descriptions pairwise equal in order.
    bool isEqualTo(const MPersistent& other) const override;

    // Appends a copy.
    void addDescription(const GDeviceFontDescription& description);
    // True, with the first description the function accepts stored through found; false, and
    // found left as it was, when none matches.
    virtual bool findFirst(MatchFunction match, void* userData,
                           const GDeviceFontDescription*& found) const;
    // The text stored under the number, or null without a table or an entry. The list keeps it.
    const std::string* lookupByFontKey(std::uint16_t key) const;
    const std::string* lookupByEncoding(ETextEncoding encoding) const;

    const std::vector<GDeviceFontDescription>& descriptions() const { return descriptions_; }
    std::uint32_t stamp() const { return stamp_; }
    void setStamp(std::uint32_t stamp) { stamp_ = stamp; }
    // The tables map GPersistableULong keys to GStringAttribute values; set adopts (null: none).
    const MAssociationList* fontKeyTable() const { return fontKeys_.get(); }
    const MAssociationList* encodingTable() const { return encodings_.get(); }
    void setFontKeyTable(MAssociationList* table) { fontKeys_.reset(table); }
    void setEncodingTable(MAssociationList* table) { encodings_.reset(table); }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::vector<GDeviceFontDescription> descriptions_;
    std::uint32_t stamp_ = 0;
    std::unique_ptr<MAssociationList> fontKeys_;
    std::unique_ptr<MAssociationList> encodings_;
};
