// The strict PCL 5 reader's raster layer, over a read job: raster images (ESC*r#s, #t, #A to
// ESC*rC, with ESC*b#M methods 0, 2, 3 and 5 decoded to rows of the announced width at the
// depth of the last Configure Image Data, 1 bit without one) and user-defined patterns (ESC*c#W
// holding exactly a format-1 or format-20 header and its rows); the depth is the one configured
// for the palette selected last (ESC&p#S). A transfer above 32767 bytes,
// data that does not decode, a row wider than announced or a pattern of another size fails.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Pcl5Reader.h"
#include "tests/support/RowDecoders.h"

struct Pcl5Raster {
    std::uint32_t width = 0;
    std::uint32_t depth = 1;
    std::vector<int> methods;
    std::vector<std::vector<std::uint8_t>> rows;
};

struct Pcl5Pattern {
    int id = 0;
    int format = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::vector<std::uint8_t> rows; // top row first, each padded to a byte
};

struct Pcl5Rasters {
    std::vector<Pcl5Raster> images;
    std::vector<Pcl5Pattern> patterns;
    std::uint32_t largestTransfer = 0;
    std::string error;
    bool ok() const { return error.empty(); }
};

inline Pcl5Rasters readPcl5Rasters(const Pcl5Job& job) {
    Pcl5Rasters out;
    // The depth of each palette's Configure Image Data, and the palette in use.
    std::map<long, std::uint32_t> depths;
    long palette = 0;
    int method = 0;
    int patternId = 0;
    std::uint32_t width = 0;
    std::optional<Pcl5Raster> raster;
    std::vector<std::uint8_t> seed;
    const auto number = [](const Pcl5Item& item) {
        return item.value.empty() ? 0L : std::stol(item.value);
    };
    for (const Pcl5Item& item : job.items) {
        if (item.kind != Pcl5Item::Kind::Command) {
            continue;
        }
        const std::string& n = item.name;
        if (!item.data.empty() || n.back() == 'W') {
            out.largestTransfer =
                std::max<std::uint32_t>(out.largestTransfer, std::uint32_t(item.data.size()));
            if (item.data.size() > 32767) {
                out.error = "a transfer of " + std::to_string(item.data.size()) + " bytes";
                return out;
            }
        }
        if (n == "&pS") {
            palette = number(item);
        } else if (n == "*vW" && item.data.size() == 6) {
            depths[palette] =
                item.data[1] == 3 ? item.data[3] + item.data[4] + item.data[5] : item.data[2];
        } else if (n == "*rS") {
            width = std::uint32_t(number(item));
        } else if (n == "*rA") {
            const std::uint32_t depth = depths.count(palette) != 0 ? depths[palette] : 1;
            raster = Pcl5Raster{width, depth, {}, {}};
            seed.assign((width * depth + 7) / 8, 0);
            method = 0;
        } else if (n == "*bM") {
            method = int(number(item));
            if (raster) {
                raster->methods.push_back(method);
            }
        } else if (n == "*bW") {
            if (!raster) {
                out.error = "raster data outside a raster";
                return out;
            }
            const std::size_t length = seed.size();
            if (method == 5) {
                AdaptiveDecoder decoder(length);
                auto rows = decoder.decode(item.data);
                if (!rows) {
                    out.error = "adaptive data that does not decode";
                    return out;
                }
                raster->rows.insert(raster->rows.end(), rows->begin(), rows->end());
                continue;
            }
            std::optional<std::vector<std::uint8_t>> row;
            if (method == 0) {
                row = item.data;
            } else if (method == 2) {
                row = decodePackBits(item.data);
            } else if (method == 3) {
                if (!applyDeltaRow(item.data, seed)) {
                    out.error = "delta-row data that does not decode";
                    return out;
                }
                row = seed;
            }
            if (!row || row->size() > length) {
                out.error = "a raster row that does not decode to the announced width";
                return out;
            }
            row->resize(length, 0);
            seed = *row;
            raster->rows.push_back(*row);
        } else if (n == "*rC" || n == "*rB") {
            if (raster) {
                out.images.push_back(*raster);
                raster.reset();
            }
        } else if (n == "*cG") {
            patternId = int(number(item));
        } else if (n == "*cW") {
            const std::vector<std::uint8_t>& d = item.data;
            Pcl5Pattern p;
            p.id = patternId;
            std::size_t header = 0;
            if (d.size() >= 8 && d[0] == 1) {
                header = 8;
                p.depth = d[2];
            } else if (d.size() >= 12 && d[0] == 20) {
                header = 12;
            } else {
                out.error = "pattern data without a format-1 or format-20 header";
                return out;
            }
            p.format = d[0];
            p.height = std::uint32_t(d[4]) << 8 | d[5];
            p.width = std::uint32_t(d[6]) << 8 | d[7];
            if (d.size() != header + p.height * ((p.width * p.depth + 7) / 8)) {
                out.error = "pattern data of another size than its header gives";
                return out;
            }
            p.rows.assign(d.begin() + std::ptrdiff_t(header), d.end());
            out.patterns.push_back(p);
        }
    }
    if (raster) {
        out.error = "a raster without its end";
    }
    return out;
}
