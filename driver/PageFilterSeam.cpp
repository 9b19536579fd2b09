/*
 * Filter lookups go through one process-wide pointer: installed() gives the seam last passed to
 * install(), or a stateless default that searches the device tree by class id (null for a null
 * tree) and reports no pending rectangles.
 */
#include "driver/PageFilterSeam.h"

#include "foundation/MPersistent.h"

namespace {
const PageFilterSeam defaultSeam;
const PageFilterSeam* installedSeam = nullptr;
} // namespace

PageFilterSeam::~PageFilterSeam() = default;

MPersistent* PageFilterSeam::findFilter(const MPersistent* deviceTree,
                                        std::uint16_t classId) const {
    return deviceTree != nullptr ? deviceTree->findByClassId(classId) : nullptr;
}

bool PageFilterSeam::hasPendingRectangles(const MPersistent&) const {
    return false;
}

const PageFilterSeam& PageFilterSeam::installed() {
    return installedSeam != nullptr ? *installedSeam : defaultSeam;
}

void PageFilterSeam::install(const PageFilterSeam* seam) {
    installedSeam = seam;
}
