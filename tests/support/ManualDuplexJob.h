// A printed manual-duplex job split into its two passes; the printer configuration's paper
// path and values as tests/support/PaperPathConfiguration.h makes them.
#pragma once

#include "tests/support/FilterChain.h"
#include "tests/support/PaperPathConfiguration.h"

#include <string>
#include <utility>
#include <vector>

namespace manualduplex {

// The page markers of each pass of a PCL XL job: the pages before the manual-duplex marker and
// those after it (none when the job has no marker).
inline std::pair<std::vector<int>, std::vector<int>> passes(const std::string& job) {
    const std::string marker = std::string(120, 'H') + "\xF8\x81\x47";
    const std::size_t at = job.find(marker);
    if (at == std::string::npos) {
        return {pageMarkers(job), {}};
    }
    std::vector<int> first = pageMarkers(job.substr(0, at + marker.size()));
    std::vector<int> all = pageMarkers(job);
    return {first,
            std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(first.size()), all.end())};
}

} // namespace manualduplex
