// The user's own paper sizes: the named sizes of the custom size list (276), the working size
// the custom paper dialog edits (kept in the UI state, so that a cancelled dialog gets it
// back), the smallest and largest size the printer takes, and the unit they are shown in.
// Sizes are added, renamed and deleted through the host driver, which gives them their ids.
#pragma once

#include "driver/GDriver.h"
#include "media/GCustomMediaSize.h"
#include "ui/GValueFeature.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GGuardian;
class MPersistent;

class GCustomFeature : public GValueFeature {
public:
    // The limits come from the media of the optional unit's pseudo sizes when the custom size
    // tray (977) is not one of the main input device's trays.
    explicit GCustomFeature(GGuardian& owner);

    // 2 (hidden) while the paper size's UI state is non-zero.
    std::int16_t uiState() override;
    // The paper size through the paper size feature's rules.
    bool setValue(std::int16_t id) override;
    // Paper size, custom list, different first page or the working size changed.
    bool wasChanged() override;

    bool isEnabled();
    bool listChanged();
    // The paper size without the rules.
    bool applyPaperSize(std::int16_t id);

    // The list (a composite or choice list), or null; listed members of another class are
    // passed over everywhere.
    MPersistent* customSizeList() const;
    GCustomMediaSize* findById(std::int16_t id) const;
    // The exact name (case counts).
    GCustomMediaSize* findByName(const std::string& name) const;
    void resetIterator() { next_ = 0; }
    // The next listed size's name and id; false at the end.
    bool nextSize(std::string& name, std::int16_t& id);

    // The working size's fields (dimensions in its unit); empty and 0 without one.
    std::string workingName() const;
    std::int16_t workingSizeId() const;
    std::uint32_t workingWidth() const;
    std::uint32_t workingHeight() const;
    // Each change is reported first; nothing happens without a working size.
    void setWorkingName(const std::string& name);
    void setWorkingWidth(std::uint32_t width);
    void setWorkingHeight(std::uint32_t height);
    // The working size's size id, set in place without a change report.
    void setWorkingSizeId(std::int16_t id);

    std::uint32_t minWidth() const { return smallest_.dimensions().width; }
    std::uint32_t minHeight() const { return smallest_.dimensions().height; }
    std::uint32_t maxWidth() const { return largest_.dimensions().width; }
    std::uint32_t maxHeight() const { return largest_.dimensions().height; }

    // The unit code of the chosen unit (285; unset: the system's), applied with setUnit.
    std::uint16_t currentUnit();
    // Converts the working size, the limits and every listed size; 285 follows.
    void setUnit(std::uint16_t code);
    // A new working size: a copy of the listed custom size, or an unnamed one of the paper's
    // dimensions (paper 1 for a custom id not listed). Nothing for a custom id without list.
    void loadWorkingSize(std::int16_t paperId);
    // Stored upright under an id the host gives, replacing a listed size of its name; 0 when
    // the host has no id left (the working size stays as it was).
    std::int16_t saveWorkingSize();
    // Removes the listed size of the working size's name; the paper size and the fit target
    // fall back to the defaults' paper when they named it.
    void deleteWorkingSize();
    bool isWorkingSizeSaved();
    // The host's check of the working size against the printer's limits.
    std::int16_t checkWorkingSize();
    // The host's standard paper names, each to the callback (flag 1 while 915 is 0).
    std::int16_t enumerateStandardSizes(GDriver::MediaNameCallback callback, void* data);
    // The name, or the name followed by " #2", " #3" ... so that no listed size has it.
    void makeUniqueName(std::string& name);

private:
    bool isMainUnitTray(std::int16_t tray) const;
    // The size becomes the media's paper at orientation 0 (in its own unit); unchanged without
    // media or with a media resolution of 0.
    void setLimitFromMedia(GCustomMediaSize& size, std::int16_t paperId) const;
    // The working size, or null when the UI state holds none of its class.
    GCustomMediaSize* workingSize() const;
    // Takes the working size out and reports it; null (nothing taken) without one.
    GCustomMediaSize* takeWorkingSize();
    void putBack(GCustomMediaSize* size);
    void reportList();

    std::size_t next_ = 0;
    GCustomMediaSize smallest_;
    GCustomMediaSize largest_;
};
