// One entry of the form-to-tray database: a paper form (the key), the input tray that holds
// it, the media type loaded with it (a string-table id) and a free name. Each of the three
// ids is a value attribute with attribute id 0.
//
// Stored form after the attribute part: version 1, the tray, form and media-type values as
// objects through the object store, the name.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GAttribute.h"
#include "foundation/GValueAttribute.h"

class GFormToTrayAssociation : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 1013;
    static constexpr std::uint16_t kKindId = kClassId;

    GFormToTrayAssociation() = default;
    GFormToTrayAssociation(std::int16_t form, std::int16_t tray, std::int16_t mediaType,
                           std::string name = {});
    GFormToTrayAssociation(const GFormToTrayAssociation&) = default;
    GFormToTrayAssociation& operator=(const GFormToTrayAssociation&) = default;

    GFormToTrayAssociation* newSpecies() const override;
    GFormToTrayAssociation* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    // Nothing is sent; answers 1.
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 1; }

    std::int16_t form() const { return form_.value(); }
    std::int16_t tray() const { return tray_.value(); }
    std::int16_t mediaType() const { return mediaType_.value(); }
    const std::string& name() const { return name_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    GValueAttribute tray_{0, 0};
    GValueAttribute form_{0, 0};
    GValueAttribute mediaType_{0, 0};
    std::string name_;
};
