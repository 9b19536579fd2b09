// For each paper form the user has assigned, the input tray that holds it and the media type
// loaded with it. Lookups scan the associations in insertion order and take the first hit;
// what is not assigned answers the defaults, tray 0 and media type 11913 (the unspecified
// type), which are constants and not stored.
//
// Stored form after the attribute part: version 1, the associations composite in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/GAttribute.h"
#include "foundation/GAttributeComposite.h"

class GFormToTrayAssociation;

class GFormToTrayDatabase : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 1012;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::int16_t kUnspecifiedMediaType = 11913;
    static constexpr std::int16_t kNoTray = 0;

    explicit GFormToTrayDatabase(std::int32_t attributeId = 0) : GAttribute(attributeId) {}
    // The associations are shared: nothing changes an association once it is made.
    GFormToTrayDatabase(const GFormToTrayDatabase&) = default;
    GFormToTrayDatabase& operator=(const GFormToTrayDatabase&) = default;

    GFormToTrayDatabase* newSpecies() const override;
    GFormToTrayDatabase* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The attribute part and equal compositions; the defaults are not compared.
    bool isEqualTo(const MPersistent& other) const override;
    // Nothing is sent; answers 1.
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 1; }

    std::int16_t defaultMediaType() const { return kUnspecifiedMediaType; }
    std::int16_t defaultTray() const { return kNoTray; }
    const GAttributeComposite& associations() const { return associations_; }

    // The first association with that value, or null.
    const GFormToTrayAssociation* associationForForm(std::int16_t form) const;
    const GFormToTrayAssociation* associationForTray(std::int16_t tray) const;
    const GFormToTrayAssociation* associationForMediaType(std::int16_t mediaType) const;

    std::int16_t trayForForm(std::int16_t form) const;
    std::int16_t mediaTypeForForm(std::int16_t form) const;
    std::int16_t mediaTypeForTray(std::int16_t tray) const;
    std::int16_t trayForMediaType(std::int16_t mediaType) const;
    // The first value that differs from the default, else the default.
    std::int16_t firstAssignedTray() const;
    std::int16_t firstAssignedMediaType() const;

    int hasForm(std::int16_t form) const;
    int isTrayUsed(std::int16_t tray) const;
    int isMediaTypeUsed(std::int16_t mediaType) const;
    int isTrayMediaTypeUsed(std::int16_t tray, std::int16_t mediaType) const;
    int isTrayUsedByName(std::int16_t tray, const std::string& name) const;
    // 1 when some association's tray or media type differs from the default.
    int hasAssignments() const;
    // Appends the form of every association, in order.
    void collectForms(std::vector<std::int16_t>& forms) const;

    // Each replaces the form's association, if any, by a new one at the end.
    void assign(std::int16_t form, std::int16_t tray, std::int16_t mediaType);
    void assignNamed(std::int16_t form, std::int16_t tray, std::int16_t mediaType,
                     const std::string& name);
    void assignDefault(std::int16_t form);
    void removeForm(std::int16_t form);
    void clear() override;

private:
    template <class Test> const GFormToTrayAssociation* firstWhere(Test test) const;
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    GAttributeComposite associations_;
};
