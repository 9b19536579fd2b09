// The media type of the page part that the paper page edits. A type is stored as text: the
// English name of a built-in type (which the page-language writers pass on), the empty text
// for an unspecified type, or the name of one of the user's own types; the list shows the
// built-in types by their string-table names. The form-to-tray table, when it assigns
// anything, narrows the list to the types it associates with the current paper size.
#pragma once

#include "ui/GFeature.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class MPersistentIterator;

class GMediaTypeFeature : public GFeature {
public:
    // The unspecified type (stored as the empty text), and the first id of the user's types.
    static constexpr std::int32_t kUnspecifiedId = 11101;
    static constexpr std::int32_t kFirstUserTypeId = 11385;
    // The most user types listed.
    static constexpr int kMaxUserTypes = 5;

    struct BuiltInType {
        std::int32_t stringId;
        const char* storedName;
    };
    // The built-in types in ascending string id.
    static const std::array<BuiltInType, 20>& builtInTypes();
    static bool isBuiltIn(std::int32_t stringId);

    explicit GMediaTypeFeature(GGuardian& owner);
    ~GMediaTypeFeature() override;

    std::int16_t uiState() override;

    // The stored name of a built-in id: an id above 11384 (as unsigned) keeps the text, any
    // other becomes the table's name (the empty text for one not in it).
    static void mediaTypeName(std::int32_t stringId, std::string& text);
    // The string id of a stored name, compared exactly; 11385 for any other name.
    static std::int32_t mediaTypeStringId(const std::string& name);
    // The text the list shows for the current part's type: a user type's own name, a built-in
    // type's string-table name.
    std::string currentMediaText() const;
    // The type (the list's text and item data) becomes the current part's.
    void setMediaType(std::string text, std::int32_t stringId);
    bool wasChanged() const;
    // A walk over the user's types (none without the setting); each name in the system form.
    void beginCustomNames();
    bool nextCustomName(std::string& name);
    std::int16_t hasFormAssignments() const;
    // 1 when the form-to-tray table associates the type with the current paper size.
    std::int16_t isOfferedForPaper(std::int32_t stringId) const;

private:
    std::unique_ptr<MPersistentIterator> customNames_;
};
