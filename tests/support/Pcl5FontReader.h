// The strict PCL 5 reader's soft-font layer, over a read job: font headers (ESC )s#W) of format
// 20 (68 bytes), 15 and 16 (72 bytes, then segments that fill the header up to the reserved
// byte and the checksum, ended by the null segment; a "GT" directory whose entries lie at the
// padded lengths of the tables before them and fill the segment; the checksum), characters
// (ESC (s#W) of format 4 class 1 holding ((width + 7) / 8) x height bytes across their
// continuation blocks and of format 15 class 15 with their size and checksum, each after a
// font id (ESC *c#D) of a font with a header and a character code (ESC *c#E), and deletions
// (ESC *c#D then ESC *c2F) of known ids only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Pcl5Reader.h"

struct Pcl5SoftFont {
    std::vector<std::uint8_t> header;
    int format = 0;
    // Each character's data as sent (a bitmap's continuations joined after its descriptor).
    std::map<std::uint32_t, std::vector<std::uint8_t>> characters;
    // The codes in the order their characters came.
    std::vector<std::uint32_t> codes;
};

struct Pcl5Fonts {
    std::map<std::int64_t, Pcl5SoftFont> fonts;
    std::vector<std::int64_t> deleted;
    std::string error;
    bool ok() const { return error.empty(); }
};

namespace pcl5fontreader {

inline std::uint32_t be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 8 | b[at + 1];
}
inline std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}
inline unsigned byteSum(const std::vector<std::uint8_t>& b, std::size_t from) {
    unsigned sum = 0;
    for (std::size_t i = from; i < b.size(); ++i) {
        sum += b[i];
    }
    return sum & 0xFF;
}

// The GT segment's directory against its size; empty when it agrees.
inline std::string checkDirectory(const std::vector<std::uint8_t>& h, std::size_t at,
                                  std::uint32_t size) {
    if (size < 12 || be32(h, at) != 0x00010000) {
        return "a GT segment without a directory";
    }
    const std::uint32_t n = be16(h, at + 4);
    if (12u + 16u * n > size) {
        return "GT entries past the segment";
    }
    std::uint32_t expected = 12 + 16 * n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t entry = at + 12 + 16 * i;
        const std::string tag(h.begin() + long(entry), h.begin() + long(entry + 4));
        const std::uint32_t offset = be32(h, entry + 8);
        const std::uint32_t length = be32(h, entry + 12);
        if (tag == "gdir") {
            continue;
        }
        if (offset != expected || std::uint64_t(offset) + length > size) {
            return "the GT entry " + tag + " is not where the tables before it end";
        }
        expected += (length + 3) & ~3u;
    }
    return expected == size ? "" : "the GT tables do not fill the segment";
}

inline std::string checkHeader(const std::vector<std::uint8_t>& h) {
    if (h.size() < 64) {
        return "a font header shorter than 64 bytes";
    }
    const int format = h[2];
    if (format == 20) {
        return h.size() == 68 && be16(h, 0) == 68 ? "" : "a format 20 header of another size";
    }
    if ((format != 15 && format != 16) || be16(h, 0) != 72 || h.size() < 74) {
        return "a font header of unknown format " + std::to_string(format);
    }
    const std::size_t width = format == 16 ? 4 : 2;
    const std::size_t end = h.size() - 2;
    std::size_t at = 72;
    bool closed = false;
    while (at < end && !closed) {
        if (end - at < 2 + width) {
            return "a segment cut by the header's end";
        }
        const std::uint32_t id = be16(h, at);
        const std::uint32_t size = width == 4 ? be32(h, at + 2) : be16(h, at + 2);
        at += 2 + width;
        if (size > end - at) {
            return "a segment larger than the header";
        }
        if (id == 0xFFFF) {
            closed = size == 0;
        } else if (id == ('G' << 8 | 'T')) {
            if (std::string error = checkDirectory(h, at, size); !error.empty()) {
                return error;
            }
        }
        at += size;
    }
    if (!closed || at != end) {
        return "the segments do not end with the null segment at the reserved byte";
    }
    if (h[end] != 0 || byteSum(h, 64) != 0) {
        return "a font header whose checksum does not add up";
    }
    return "";
}

// A command's value as a whole number; -1 when it is none.
inline std::int64_t number(const std::string& value) {
    if (value.empty() || value.size() > 12 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::stoll(value);
}

} // namespace pcl5fontreader

inline Pcl5Fonts readPcl5Fonts(const Pcl5Job& job) {
    using namespace pcl5fontreader;
    Pcl5Fonts out;
    std::int64_t fontId = -1;
    std::int64_t code = -1;
    // The bitmap bytes still owed by continuation blocks, and the character they belong to.
    std::uint64_t owed = 0;
    std::vector<std::uint8_t>* owing = nullptr;
    auto fail = [&](const std::string& message) {
        if (out.error.empty()) {
            out.error = message;
        }
    };
    for (const Pcl5Item& item : job.items) {
        if (!out.ok()) {
            break;
        }
        if (item.kind != Pcl5Item::Kind::Command) {
            continue;
        }
        const bool continuation = item.name == "(sW" && !item.data.empty() && item.data[0] == 4 &&
                                  item.data.size() >= 2 && item.data[1] == 1;
        if (owed != 0 && !continuation) {
            fail("a bitmap character without all of its continuations");
            break;
        }
        if (item.name == "*cD") {
            fontId = number(item.value);
        } else if (item.name == "*cE") {
            code = number(item.value);
        } else if (item.name == "*cF" && item.value == "2") {
            if (out.fonts.erase(fontId) == 0) {
                fail("a deletion of the unknown font " + std::to_string(fontId));
            }
            out.deleted.push_back(fontId);
        } else if (item.name == ")sW") {
            if (fontId < 0) {
                fail("a font header without a font id");
            } else if (std::string error = checkHeader(item.data); !error.empty()) {
                fail(error);
            } else {
                out.fonts[fontId] = Pcl5SoftFont{item.data, item.data[2], {}, {}};
            }
        } else if (item.name == "(sW") {
            const std::vector<std::uint8_t>& d = item.data;
            if (continuation) {
                if (owing == nullptr || d.size() - 2 > owed) {
                    fail("a continuation block nobody asked for");
                    break;
                }
                owing->insert(owing->end(), d.begin() + 2, d.end());
                owed -= d.size() - 2;
                continue;
            }
            auto font = out.fonts.find(fontId);
            if (font == out.fonts.end() || code < 0) {
                fail("a character without a known font id and a code");
                break;
            }
            std::vector<std::uint8_t>& stored = font->second.characters[std::uint32_t(code)];
            font->second.codes.push_back(std::uint32_t(code));
            stored = d;
            if (d.size() >= 16 && d[0] == 4 && d[1] == 0 && d[2] == 14 && d[3] == 1) {
                const std::uint64_t expected = std::uint64_t((be16(d, 10) + 7) / 8) * be16(d, 12);
                if (d.size() - 16 > expected) {
                    fail("a bitmap character longer than its rows");
                }
                owed = expected - (d.size() - 16);
                owing = &stored;
            } else if (d.size() >= 8 && d[0] == 15 && d[1] == 0 && d[2] == 2 && d[3] == 15) {
                if (be16(d, 4) != d.size() - 6 || d[d.size() - 2] != 0 || byteSum(d, 4) != 0) {
                    fail("a TrueType glyph whose size or checksum does not agree");
                }
            } else {
                fail("a character of unknown format");
            }
        }
    }
    if (out.ok() && owed != 0) {
        fail("the job ends inside a bitmap character");
    }
    return out;
}
