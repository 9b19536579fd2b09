// The assignment of paper forms to trays and media types in the form-to-tray table (510): the
// tray being set up (511) among the trays of the input devices, the forms the driver names and
// the media types a tray may take.
#pragma once

#include "ui/GFeature.h"
#include "ui/GMediaTypeFeature.h"

#include <cstdint>
#include <string>
#include <vector>

class GFormToTrayDatabase;

class GFormToTrayLinkFeature : public GFeature {
public:
    static constexpr std::int16_t kNoForm = 0;
    // The tray a stored tray that is not offered becomes.
    static constexpr std::int16_t kFallbackTray = 6;

    explicit GFormToTrayLinkFeature(GGuardian& owner);

    // The trays of the input devices in walking order, each once (by the name it first has),
    // without 18 and 19.
    void trayList(std::vector<std::int16_t>& trays, std::vector<std::string>& names);
    std::int16_t editedTray();
    void setEditedTray(std::int16_t tray);
    // The driver's paper forms with their names.
    void formList(std::vector<std::int16_t>& forms, std::vector<std::string>& names);
    // The unspecified type, the built-in types whose strings load (without those a tray 1 or 3
    // cannot take while it is set up), then at most five of the user's types from 11385 up.
    void mediaList(std::vector<std::int16_t>& ids, std::vector<std::string>& texts);
    // The form the table assigns to the tray (kNoForm for none) and its media type.
    std::int16_t formForTray(std::int16_t tray);
    std::int16_t mediaTypeForTray(std::int16_t tray);
    // No form takes the tray out of the table (its media type reads unspecified again); a
    // media type without a form takes the table's first form, else nothing is stored.
    void assign(std::int16_t tray, std::int16_t form, std::int16_t mediaType);
    // Empties the table.
    void resetTable();
    bool wasChanged();

private:
    // The table of the settings; null when absent or of another class.
    GFormToTrayDatabase* database();
    void reportTable();

    GMediaTypeFeature media_;
};
