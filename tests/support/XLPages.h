// The pages of the PCL XL stream in a job (binary, low byte first): for each BeginPage ...
// EndPage, its operator codes in order and its bytes from BeginPage's attribute list to EndPage.
// Attributes and embedded data are stepped over by their tags; a stream it cannot read ends the
// reading (the pages found so far are answered).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XLPage {
    std::vector<std::uint8_t> operators;
    std::string bytes;
};

namespace xlpages {

constexpr std::uint8_t kBeginPage = 0x43;
constexpr std::uint8_t kEndPage = 0x44;

inline std::size_t elementSize(std::uint8_t tag) {
    static constexpr std::size_t kSizes[8] = {1, 2, 4, 2, 4, 4, 0, 0};
    return kSizes[tag & 0x07];
}

inline std::uint32_t little(const std::string& s, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) {
        value = value << 8 | static_cast<std::uint8_t>(s[at + i]);
    }
    return value;
}

// The length of the value or data item at `at`, 0 when it cannot be read.
inline std::size_t itemLength(const std::string& s, std::size_t at) {
    const auto tag = static_cast<std::uint8_t>(s[at]);
    const std::size_t left = s.size() - at;
    std::size_t length = 0;
    if (tag >= 0xC0 && tag <= 0xC5) {
        length = 1 + elementSize(tag);
    } else if (tag >= 0xC8 && tag <= 0xCD && left >= 3) {
        const auto lengthTag = static_cast<std::uint8_t>(s[at + 1]);
        const std::size_t width = lengthTag == 0xC0 ? 1 : lengthTag == 0xC1 ? 2 : 0;
        if (width == 0 || left < 2 + width) {
            return 0;
        }
        length = 2 + width + little(s, at + 2, width) * elementSize(tag);
    } else if (tag >= 0xD0 && tag <= 0xD5) {
        length = 1 + 2 * elementSize(tag);
    } else if (tag >= 0xE0 && tag <= 0xE5) {
        length = 1 + 4 * elementSize(tag);
    } else if (tag == 0xF8 || tag == 0xF9) {
        length = tag == 0xF8 ? 2 : 3;
    } else if (tag == 0xFA && left >= 5) {
        length = 5 + little(s, at + 1, 4);
    } else if (tag == 0xFB && left >= 2) {
        length = 2 + static_cast<std::uint8_t>(s[at + 1]);
    }
    return length <= left ? length : 0;
}

// Where the stream's operators begin, after its header line; npos without one.
inline std::size_t streamStart(const std::string& job) {
    const std::size_t header = job.find("-PCL XL;");
    const std::size_t end =
        header == std::string::npos ? std::string::npos : job.find('\n', header);
    return end == std::string::npos ? std::string::npos : end + 1;
}

// White space between the items of the stream.
inline bool isSpace(std::uint8_t tag) {
    return tag == 0x00 || (tag >= 0x09 && tag <= 0x0D) || tag == 0x20;
}

} // namespace xlpages

inline std::vector<XLPage> xlPages(const std::string& job) {
    std::vector<XLPage> pages;
    std::size_t at = xlpages::streamStart(job);
    if (at == std::string::npos) {
        return pages;
    }
    std::size_t itemStart = at; // where the current operator's attribute list began
    XLPage* page = nullptr;
    while (at < job.size() && job[at] != '\x1B') {
        const auto tag = static_cast<std::uint8_t>(job[at]);
        if (xlpages::isSpace(tag)) {
            ++at;
            continue;
        }
        if (tag >= 0x41 && tag <= 0xBF) {
            if (tag == xlpages::kBeginPage) {
                pages.emplace_back();
                page = &pages.back();
            }
            if (page != nullptr) {
                page->operators.push_back(tag);
                page->bytes.append(job, itemStart, at + 1 - itemStart);
            }
            if (tag == xlpages::kEndPage) {
                page = nullptr;
            }
            itemStart = ++at;
            continue;
        }
        const std::size_t length = xlpages::itemLength(job, at);
        if (length == 0) {
            break;
        }
        at += length;
        if (tag == 0xFA || tag == 0xFB) {
            // Embedded data belongs to the operator before it.
            if (page != nullptr) {
                page->bytes.append(job, itemStart, at - itemStart);
            }
            itemStart = at;
        }
    }
    return pages;
}
