// The wrappers of a dialog, in the order they were added; the list owns them and deletes every
// one when it is cleared or destroyed.
#pragma once

#include "ui/GWrapper.h"

#include <cstddef>
#include <memory>
#include <vector>

class GWrapperList {
public:
    GWrapperList() = default;
    GWrapperList(const GWrapperList&) = delete;
    GWrapperList& operator=(const GWrapperList&) = delete;

    // Appends the wrapper (adopted; null is ignored).
    void add(GWrapper* wrapper) {
        if (wrapper != nullptr) {
            wrappers_.emplace_back(wrapper);
        }
    }
    // Deletes every wrapper.
    void clear() { wrappers_.clear(); }
    std::size_t size() const { return wrappers_.size(); }
    GWrapper& at(std::size_t index) const { return *wrappers_[index]; }
    auto begin() const { return wrappers_.begin(); }
    auto end() const { return wrappers_.end(); }

private:
    std::vector<std::unique_ptr<GWrapper>> wrappers_;
};
