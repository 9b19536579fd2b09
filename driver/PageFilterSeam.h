// The page filters as the driver core asks about them: a filter is found in the device tree by
// its class id, and the rectangle-reducing filter tells whether it still holds rectangles it
// has not emitted. The filter layer, which is built on top of the driver core, installs its
// implementation when its library starts; until then this class's own answers stand.
#pragma once

#include <cstdint>

class MPersistent;

constexpr std::uint16_t kRectangleReducingFilterClassId = 1112;
constexpr std::uint16_t kManualDuplexFilterClassId = 1110;

class PageFilterSeam {
public:
    virtual ~PageFilterSeam();

    // The first member of the device tree with the class id (depth-first), or null.
    virtual MPersistent* findFilter(const MPersistent* deviceTree, std::uint16_t classId) const;
    // TRUE while the rectangle-reducing filter holds rectangles for merging. By default no
    // filter holds any.
    virtual bool hasPendingRectangles(const MPersistent& filter) const;

    // The installed seam, this class's own when none is.
    static const PageFilterSeam& installed();
    // Installs a seam (null: back to this class's own); it must outlive its installation.
    static void install(const PageFilterSeam* seam);
};
