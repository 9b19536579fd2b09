// Small TrueType fonts built from table descriptions, for tests, fuzz seeds and benchmarks:
// every table is made by a helper of its own, or set raw (a hostile variant overrides any
// table with bytes of its own choosing). bytes() lays the tables out behind a table directory,
// in tag order, each at a 4-byte boundary.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace truetype_test {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}
inline void put32(Bytes& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}
inline void set16(Bytes& out, std::size_t at, std::uint32_t value) {
    out.at(at) = static_cast<std::uint8_t>(value >> 8);
    out.at(at + 1) = static_cast<std::uint8_t>(value);
}

// The tag as the font engine takes it: the characters in memory order.
inline std::uint32_t tagOf(const std::string& tag) {
    return static_cast<std::uint8_t>(tag.at(0)) | static_cast<std::uint8_t>(tag.at(1)) << 8 |
           static_cast<std::uint8_t>(tag.at(2)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(tag.at(3))) << 24;
}

// A simple glyph: the header (contour count, box) and, for each contour, its points as on-curve
// (x, y) pairs, with word coordinates and no instructions.
inline Bytes
simpleGlyph(const std::vector<std::vector<std::pair<std::int16_t, std::int16_t>>>& contours) {
    Bytes out;
    std::int16_t xMin = 0x7FFF, yMin = 0x7FFF, xMax = -0x8000, yMax = -0x8000;
    std::size_t points = 0;
    for (const auto& contour : contours) {
        for (auto [x, y] : contour) {
            xMin = std::min(xMin, x), yMin = std::min(yMin, y);
            xMax = std::max(xMax, x), yMax = std::max(yMax, y);
            ++points;
        }
    }
    if (points == 0) {
        xMin = yMin = xMax = yMax = 0;
    }
    put16(out, static_cast<std::uint16_t>(contours.size()));
    for (std::int16_t value : {xMin, yMin, xMax, yMax}) {
        put16(out, static_cast<std::uint16_t>(value));
    }
    std::size_t last = 0;
    for (const auto& contour : contours) {
        last += contour.size();
        put16(out, static_cast<std::uint16_t>(last - 1));
    }
    put16(out, 0); // no instructions
    for (std::size_t i = 0; i < points; ++i) {
        out.push_back(0x01); // on curve, word coordinates
    }
    std::int16_t previous = 0;
    for (const auto& contour : contours) {
        for (auto [x, y] : contour) {
            put16(out, static_cast<std::uint16_t>(x - previous));
            previous = x;
        }
    }
    previous = 0;
    for (const auto& contour : contours) {
        for (auto [x, y] : contour) {
            put16(out, static_cast<std::uint16_t>(y - previous));
            previous = y;
        }
    }
    return out;
}

inline Bytes rectangleGlyph(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
    return simpleGlyph({{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}});
}

// A format 4 segment: codes start..end map to code + delta, or, with glyphs, to the glyph
// word of the code's place in them (0: none) + delta.
struct Segment {
    std::uint16_t start;
    std::uint16_t end;
    std::uint16_t delta;
    std::vector<std::uint16_t> glyphs = {};
};

// A format 4 subtable of the segments as given (the caller closes them with 0xFFFF), the
// glyph words of all segments behind the range offsets.
inline Bytes format4(const std::vector<Segment>& segments) {
    const auto count = static_cast<std::uint16_t>(segments.size());
    std::size_t words = 0;
    for (const Segment& segment : segments) {
        words += segment.glyphs.size();
    }
    Bytes out;
    put16(out, 4), put16(out, 16 + 8u * count + 2u * words), put16(out, 0);
    put16(out, count * 2u), put16(out, 0), put16(out, 0), put16(out, 0);
    for (const Segment& segment : segments) {
        put16(out, segment.end);
    }
    put16(out, 0);
    for (const Segment& segment : segments) {
        put16(out, segment.start);
    }
    for (const Segment& segment : segments) {
        put16(out, segment.delta);
    }
    std::size_t behind = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::size_t fromEntry = 2 * (count - i) + 2 * behind;
        put16(out, segments[i].glyphs.empty() ? 0 : static_cast<std::uint32_t>(fromEntry));
        behind += segments[i].glyphs.size();
    }
    for (const Segment& segment : segments) {
        for (std::uint16_t glyph : segment.glyphs) {
            put16(out, glyph);
        }
    }
    return out;
}

struct CmapRecord {
    std::uint16_t platform;
    std::uint16_t encoding;
    Bytes subtable;
};

struct Component {
    std::uint16_t flags; // 0x0020 (more components) is set for all but the last
    std::uint16_t glyph;
};

// A composite glyph of the components, each with the argument and transform bytes its flags
// ask for (zeros).
inline Bytes compositeGlyph(const std::vector<Component>& components) {
    Bytes out;
    put16(out, 0xFFFF);
    for (int i = 0; i < 4; ++i) {
        put16(out, 0);
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::uint16_t flags = components[i].flags & ~0x0020;
        if (i + 1 < components.size()) {
            flags |= 0x0020;
        }
        put16(out, flags);
        put16(out, components[i].glyph);
        out.resize(out.size() + ((flags & 0x0001) ? 4 : 2));
        out.resize(out.size() + ((flags & 0x0080)   ? 8
                                 : (flags & 0x0040) ? 4
                                 : (flags & 0x0008) ? 2
                                                    : 0));
    }
    return out;
}

class TrueTypeBuilder {
public:
    // Sets a table's bytes as given.
    TrueTypeBuilder& raw(const std::string& tag, Bytes bytes) {
        tables_[tag] = std::move(bytes);
        return *this;
    }
    TrueTypeBuilder& drop(const std::string& tag) {
        tables_.erase(tag);
        return *this;
    }
    const Bytes& table(const std::string& tag) const { return tables_.at(tag); }

    // "head" of 54 bytes: units per em, the font box and the location format.
    TrueTypeBuilder& head(std::int16_t locationFormat, std::int16_t xMin = 0, std::int16_t yMin = 0,
                          std::int16_t xMax = 0, std::int16_t yMax = 0,
                          std::uint16_t unitsPerEm = 2048) {
        Bytes out(54, 0);
        set16(out, 0, 1);
        set16(out, 12, 0x5F0F), set16(out, 14, 0x3CF5); // magic
        set16(out, 18, unitsPerEm);
        set16(out, 36, static_cast<std::uint16_t>(xMin));
        set16(out, 38, static_cast<std::uint16_t>(yMin));
        set16(out, 40, static_cast<std::uint16_t>(xMax));
        set16(out, 42, static_cast<std::uint16_t>(yMax));
        set16(out, 50, static_cast<std::uint16_t>(locationFormat));
        return raw("head", out);
    }
    // "hhea" or "vhea" of 36 bytes with the metric count at 34.
    TrueTypeBuilder& metricHeader(const std::string& tag, std::uint16_t metricCount) {
        Bytes out(36, 0);
        set16(out, 0, 1);
        set16(out, 34, metricCount);
        return raw(tag, out);
    }
    // "hmtx" or "vmtx": (advance, bearing) pairs, then the extra bearings.
    TrueTypeBuilder& metrics(const std::string& tag,
                             const std::vector<std::pair<std::uint16_t, std::int16_t>>& pairs,
                             const std::vector<std::int16_t>& extraBearings = {}) {
        Bytes out;
        for (auto [advance, bearing] : pairs) {
            put16(out, advance);
            put16(out, static_cast<std::uint16_t>(bearing));
        }
        for (std::int16_t bearing : extraBearings) {
            put16(out, static_cast<std::uint16_t>(bearing));
        }
        return raw(tag, out);
    }
    TrueTypeBuilder& maxp(std::uint16_t glyphCount) {
        Bytes out(32, 0);
        set16(out, 0, 1);
        set16(out, 4, glyphCount);
        return raw("maxp", out);
    }
    // "OS/2" of 96 bytes with the typographic descender at 70.
    TrueTypeBuilder& os2(std::int16_t descender) {
        Bytes out(96, 0);
        set16(out, 0, 4);
        set16(out, 70, static_cast<std::uint16_t>(descender));
        return raw("OS/2", out);
    }
    TrueTypeBuilder& post() {
        Bytes out(32, 0);
        set16(out, 0, 3);
        return raw("post", out);
    }
    // "name" holding one record: the family name in the Windows Unicode encoding.
    TrueTypeBuilder& name(const std::string& family) {
        Bytes out;
        put16(out, 0), put16(out, 1), put16(out, 6 + 12);
        put16(out, 3), put16(out, 1), put16(out, 0x409), put16(out, 1);
        put16(out, static_cast<std::uint16_t>(family.size() * 2)), put16(out, 0);
        for (char c : family) {
            put16(out, static_cast<std::uint8_t>(c));
        }
        return raw("name", out);
    }
    // "cmap" with one (3, 1) subtable of format 0, 2 (single bytes only), 4 or 6 mapping codes
    // to glyphs.
    TrueTypeBuilder& cmap(int format, const std::map<std::uint16_t, std::uint16_t>& map) {
        Bytes sub;
        if (format == 0) {
            put16(sub, 0), put16(sub, 262), put16(sub, 0);
            Bytes glyphs(256, 0);
            for (auto [code, glyph] : map) {
                if (code < 256) {
                    glyphs[code] = static_cast<std::uint8_t>(glyph);
                }
            }
            sub.insert(sub.end(), glyphs.begin(), glyphs.end());
        } else if (format == 2) {
            // Every high byte takes subheader 0, which covers the 256 single-byte codes.
            put16(sub, 2), put16(sub, 6 + 512 + 8 + 512), put16(sub, 0);
            sub.resize(sub.size() + 512, 0);
            put16(sub, 0), put16(sub, 256), put16(sub, 0), put16(sub, 2);
            for (std::uint16_t code = 0; code < 256; ++code) {
                auto found = map.find(code);
                put16(sub, found != map.end() ? found->second : 0);
            }
        } else if (format == 6) {
            const std::uint16_t first = map.empty() ? 0 : map.begin()->first;
            const std::uint16_t count =
                map.empty() ? 0 : static_cast<std::uint16_t>(map.rbegin()->first - first + 1);
            put16(sub, 6), put16(sub, 10 + 2u * count), put16(sub, 0);
            put16(sub, first), put16(sub, count);
            for (std::uint16_t i = 0; i < count; ++i) {
                auto found = map.find(static_cast<std::uint16_t>(first + i));
                put16(sub, found != map.end() ? found->second : 0);
            }
        } else {
            // Format 4: one segment per code, each with its delta, and the closing segment.
            const std::uint16_t segments = static_cast<std::uint16_t>(map.size() + 1);
            put16(sub, 4), put16(sub, 16 + 8u * segments), put16(sub, 0);
            put16(sub, segments * 2u), put16(sub, 2), put16(sub, 0), put16(sub, 0);
            for (auto [code, glyph] : map) {
                put16(sub, code);
            }
            put16(sub, 0xFFFF);
            put16(sub, 0);
            for (auto [code, glyph] : map) {
                put16(sub, code);
            }
            put16(sub, 0xFFFF);
            for (auto [code, glyph] : map) {
                put16(sub, static_cast<std::uint16_t>(glyph - code));
            }
            put16(sub, 1);
            for (std::uint16_t i = 0; i < segments; ++i) {
                put16(sub, 0);
            }
        }
        Bytes out;
        put16(out, 0), put16(out, 1);
        put16(out, 3), put16(out, 1), put32(out, 12);
        out.insert(out.end(), sub.begin(), sub.end());
        return raw("cmap", out);
    }
    // "cmap" of the records in order, their subtables behind the records.
    TrueTypeBuilder& cmapRecords(const std::vector<CmapRecord>& records) {
        Bytes out;
        put16(out, 0), put16(out, static_cast<std::uint16_t>(records.size()));
        std::size_t at = 4 + 8 * records.size();
        for (const CmapRecord& record : records) {
            put16(out, record.platform), put16(out, record.encoding);
            put32(out, static_cast<std::uint32_t>(at));
            at += record.subtable.size();
        }
        for (const CmapRecord& record : records) {
            out.insert(out.end(), record.subtable.begin(), record.subtable.end());
        }
        return raw("cmap", out);
    }
    // "GSUB" with one "vert" single substitution feature of the pairs (format 2 lookup).
    TrueTypeBuilder& gsubVert(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pairs) {
        Bytes out;
        put32(out, 0x00010000);
        put16(out, 10), put16(out, 12), put16(out, 26);
        put16(out, 0); // script list: none
        put16(out, 1), out.insert(out.end(), {'v', 'e', 'r', 't'}), put16(out, 8);
        put16(out, 0), put16(out, 1), put16(out, 0); // feature: lookup 0
        put16(out, 1), put16(out, 4);                // lookup list
        put16(out, 1), put16(out, 0), put16(out, 1), put16(out, 8);
        put16(out, 2), put16(out, 6 + 2u * static_cast<std::uint32_t>(pairs.size()));
        put16(out, static_cast<std::uint16_t>(pairs.size()));
        for (auto [from, to] : pairs) {
            put16(out, to);
        }
        put16(out, 1), put16(out, static_cast<std::uint16_t>(pairs.size()));
        for (auto [from, to] : pairs) {
            put16(out, from);
        }
        return raw("GSUB", out);
    }
    // "loca" and "glyf" of the glyphs, short (offsets halved, glyphs padded to even lengths)
    // or long.
    TrueTypeBuilder& glyphs(const std::vector<Bytes>& glyphs, bool longFormat) {
        Bytes glyf;
        Bytes loca;
        for (const Bytes& glyph : glyphs) {
            longFormat ? put32(loca, glyf.size()) : put16(loca, glyf.size() / 2);
            glyf.insert(glyf.end(), glyph.begin(), glyph.end());
            if (glyf.size() % 2 != 0) {
                glyf.push_back(0);
            }
        }
        longFormat ? put32(loca, glyf.size()) : put16(loca, glyf.size() / 2);
        raw("glyf", glyf);
        return raw("loca", loca);
    }
    // A short "loca" of the offsets as given (already halved).
    TrueTypeBuilder& shortLoca(const std::vector<std::uint16_t>& offsets) {
        Bytes out;
        for (std::uint16_t offset : offsets) {
            put16(out, offset);
        }
        return raw("loca", out);
    }

    // The font file.
    Bytes bytes() const {
        Bytes out;
        const auto count = static_cast<std::uint16_t>(tables_.size());
        std::uint16_t power = 1;
        std::uint16_t log = 0;
        while (power * 2 <= count) {
            power *= 2, ++log;
        }
        put32(out, 0x00010000);
        put16(out, count), put16(out, power * 16u), put16(out, log);
        put16(out, count * 16u - power * 16u);
        std::size_t at = 12 + 16u * count;
        for (const auto& [tag, bytes] : tables_) {
            out.insert(out.end(), tag.begin(), tag.end());
            put32(out, 0);
            put32(out, static_cast<std::uint32_t>(at));
            put32(out, static_cast<std::uint32_t>(bytes.size()));
            at += (bytes.size() + 3) & ~std::size_t{3};
        }
        for (const auto& [tag, bytes] : tables_) {
            out.insert(out.end(), bytes.begin(), bytes.end());
            out.resize((out.size() + 3) & ~std::size_t{3});
        }
        return out;
    }

    // A complete small font: four glyphs (empty, two rectangles, a composite of both), a
    // format 4 map of "A" to "C", and every required table.
    static TrueTypeBuilder sample(bool longFormat = false) {
        TrueTypeBuilder font;
        font.head(longFormat ? 1 : 0, 0, -200, 1000, 800)
            .metricHeader("hhea", 4)
            .metrics("hmtx", {{500, 0}, {600, 10}, {600, 20}, {1200, 10}})
            .maxp(4)
            .os2(-200)
            .post()
            .name("Sample")
            .cmap(4, {{0x41, 1}, {0x42, 2}, {0x43, 3}})
            .glyphs({{},
                     rectangleGlyph(10, 0, 500, 700),
                     rectangleGlyph(20, -200, 580, 800),
                     compositeGlyph({{0x0003, 1}, {0x0003, 2}})},
                    longFormat);
        return font;
    }

private:
    std::map<std::string, Bytes> tables_;
};

} // namespace truetype_test
