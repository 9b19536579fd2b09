// A listing of the PCL XL stream in a job: every operator with the attributes before it (id and
// numbers, or the bytes of a ubyte array) and the embedded data after it, grouped by page
// (BeginPage to EndPage; operators between pages go to no page). Other arrays are stepped over;
// a stream it cannot read ends the listing.
#pragma once

#include "tests/support/XLPages.h"

#include <bit>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct XLOperation {
    std::uint8_t code = 0;
    std::map<std::uint8_t, std::vector<double>> attributes;
    std::map<std::uint8_t, std::string> texts;
    std::string data;

    const std::vector<double>* attribute(std::uint8_t id) const {
        const auto found = attributes.find(id);
        return found != attributes.end() ? &found->second : nullptr;
    }
    const std::string* text(std::uint8_t id) const {
        const auto found = texts.find(id);
        return found != texts.end() ? &found->second : nullptr;
    }
};

struct XLListedPage {
    std::vector<XLOperation> operations;

    // The operations of the code, in order.
    std::vector<const XLOperation*> all(std::uint8_t code) const {
        std::vector<const XLOperation*> found;
        for (const XLOperation& operation : operations) {
            if (operation.code == code) {
                found.push_back(&operation);
            }
        }
        return found;
    }
};

namespace xllisting {

// The numbers of a single value or an xy or box value (tags 0xC0-0xC5, 0xD0-0xD5, 0xE0-0xE5).
inline std::vector<double> numbers(const std::string& s, std::size_t at) {
    const auto tag = static_cast<std::uint8_t>(s[at]);
    const std::size_t count = tag >= 0xE0 ? 4 : tag >= 0xD0 ? 2 : 1;
    const std::size_t width = xlpages::elementSize(tag);
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t raw = xlpages::little(s, at + 1 + i * width, width);
        switch (tag & 0x07) {
        case 3: // sint16
            values.push_back(static_cast<double>(static_cast<std::int16_t>(raw)));
            break;
        case 4: // sint32
            values.push_back(static_cast<double>(static_cast<std::int32_t>(raw)));
            break;
        case 5: // real32
            values.push_back(static_cast<double>(std::bit_cast<float>(raw)));
            break;
        default: // ubyte, uint16, uint32
            values.push_back(static_cast<double>(raw));
            break;
        }
    }
    return values;
}

} // namespace xllisting

inline std::vector<XLListedPage> xlListing(const std::string& job) {
    std::vector<XLListedPage> pages;
    std::size_t at = xlpages::streamStart(job);
    if (at == std::string::npos) {
        return pages;
    }
    XLOperation pending;
    std::vector<double> value;
    std::optional<std::string> text;
    XLListedPage* page = nullptr;
    while (at < job.size() && job[at] != '\x1B') {
        const auto tag = static_cast<std::uint8_t>(job[at]);
        if (xlpages::isSpace(tag)) {
            ++at;
            continue;
        }
        if (tag >= 0x41 && tag <= 0xBF) {
            pending.code = tag;
            if (tag == xlpages::kBeginPage) {
                pages.emplace_back();
                page = &pages.back();
            }
            if (page != nullptr) {
                page->operations.push_back(pending);
            }
            if (tag == xlpages::kEndPage) {
                page = nullptr;
            }
            pending = XLOperation();
            ++at;
            continue;
        }
        const std::size_t length = xlpages::itemLength(job, at);
        if (length == 0) {
            break;
        }
        if ((tag >= 0xC0 && tag <= 0xC5) || (tag >= 0xD0 && tag <= 0xD5) ||
            (tag >= 0xE0 && tag <= 0xE5)) {
            value = xllisting::numbers(job, at);
        } else if (tag == 0xC8) {
            const std::size_t width = job[at + 1] == '\xC0' ? 1 : 2;
            text = job.substr(at + 2 + width, length - 2 - width);
        } else if (tag == 0xF8) {
            const auto id = static_cast<std::uint8_t>(job[at + 1]);
            if (text) {
                pending.texts[id] = *text;
            } else {
                pending.attributes[id] = value;
            }
            value.clear();
            text.reset();
        } else if ((tag == 0xFA || tag == 0xFB) && page != nullptr && !page->operations.empty()) {
            const std::size_t header = tag == 0xFA ? 5 : 2;
            page->operations.back().data = job.substr(at + header, length - header);
        }
        at += length;
    }
    return pages;
}
