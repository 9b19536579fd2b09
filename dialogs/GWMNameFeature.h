// The model of the page's watermark combo box: the stored names in collection order, and the
// selection of the job by name.
#pragma once

#include "ui/GFeature.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GWMNameFeature : public GFeature {
public:
    explicit GWMNameFeature(GGuardian& owner) : GFeature(owner) {}

    void restartIteration() { position_ = 0; }
    // The members of the collection (0 without one).
    std::int16_t count() const;
    // As the watermark feature's iteration.
    std::int16_t nextWatermark(std::string& name, std::int16_t& unmarked);
    bool selectionChanged() const;
    bool collectionChanged() const;
    // " (brak)" selects the empty name and prints none; a name selected while none printed
    // prints on every page.
    void selectByName(const std::string& text);
    void setFactoryKind(const std::string& name);
    // The selected name, once validated.
    void selectedName(std::string& name);
    // 1 when a stored entry has the name; else the empty name is selected and 0.
    std::int16_t validateSelection(const std::string& name);

private:
    std::size_t position_ = 0;
};
