// The lists of printer-resident fonts of a writer, one per source, kept in the writer's
// configuration under object id 414 and in the printer's "AddedFonts" value. The lists are
// held through counted pointers, so copies of a composite share them; anything but a device
// font list is refused.
//
// Stored form after the root part: version 1, then the member composite through the
// recursive store. Another version leaves the object as it was; members read that are not
// device font lists are dropped.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GDeviceFontList.h"
#include "foundation/MPersistent.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"

class GDeviceFontListComposite : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 873;
    static constexpr std::uint16_t kKindId = kClassId;

    GDeviceFontListComposite() : MPersistent(kDeviceFontListId) {}
    // Shares the other's lists.
    GDeviceFontListComposite(const GDeviceFontListComposite& other);
    GDeviceFontListComposite& operator=(const GDeviceFontListComposite& other);

    GDeviceFontListComposite* newSpecies() const override;
    GDeviceFontListComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The lists pairwise equal in order.
    bool isEqualTo(const MPersistent& other) const override;

    // The member composite's operations; insert and prepend adopt a list and discard anything
    // else (unless a counted pointer still holds it).
    void insert(MPersistent* object) override;
    void prepend(MPersistent* object) override;
    MPersistent* removeById(std::int32_t id) override;
    bool replaceById(std::int32_t id, const MPersistent* replacement) override;
    void clear() override;
    MPersistent* findById(std::int32_t id) const override;
    bool isComposite() const override { return true; }
    std::uint16_t entries() const override { return members_.entries(); }
    std::uint16_t totalEntries() const override { return members_.totalEntries(); }
    std::unique_ptr<MPersistentIterator> createIterator() const override;

    std::uint16_t count() const { return members_.entries(); }
    // Each list of the other, in order, replaces the member of its object id (as a deep
    // copy); a list with a new id is put in front as a deep copy.
    void mergeFrom(const GDeviceFontListComposite& other);

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    static bool isList(const MPersistent* object);

    MPersistentComposite members_{0};
};
