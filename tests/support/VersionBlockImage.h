// Version blocks built for tests, in the 16-bit form (u16 length, u16 value length, key, value)
// and the 32-bit form (u16 length, u16 value length, u16 type, UTF-16 key, value), every part
// aligned to 4 bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct VersionNodeImage {
    std::string key;
    std::vector<std::uint8_t> value; // a text value: its characters and zero, 8-bit
    bool text = false;
    std::vector<VersionNodeImage> children;
};

inline void alignVersionImage(std::vector<std::uint8_t>& bytes) {
    while (bytes.size() % 4 != 0) {
        bytes.push_back(0);
    }
}

inline std::vector<std::uint8_t> versionNodeBytes(const VersionNodeImage& node, bool wide) {
    std::vector<std::uint8_t> bytes(wide ? 6 : 4, 0);
    for (char c : node.key + std::string(1, '\0')) {
        bytes.push_back(std::uint8_t(c));
        if (wide) {
            bytes.push_back(0);
        }
    }
    alignVersionImage(bytes);
    std::size_t valueLength = node.value.size();
    for (std::uint8_t b : node.value) {
        bytes.push_back(b);
        if (wide && node.text) {
            bytes.push_back(0);
        }
    }
    alignVersionImage(bytes);
    for (const VersionNodeImage& child : node.children) {
        std::vector<std::uint8_t> childBytes = versionNodeBytes(child, wide);
        bytes.insert(bytes.end(), childBytes.begin(), childBytes.end());
        alignVersionImage(bytes);
    }
    bytes[0] = std::uint8_t(bytes.size());
    bytes[1] = std::uint8_t(bytes.size() >> 8);
    bytes[2] = std::uint8_t(valueLength);
    bytes[3] = std::uint8_t(valueLength >> 8);
    if (wide) {
        bytes[4] = node.text ? 1 : 0;
    }
    return bytes;
}

inline std::vector<std::uint8_t> versionText(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// A block with a fixed part of 52 bytes (each byte its index), one translation per pair and
// the given strings for each. In the 32-bit form the root key is chosen so that the fixed part
// starts at 72, where the version reader looks for it.
inline std::vector<std::uint8_t>
versionBlockImage(bool wide, const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pairs,
                  const std::vector<std::pair<std::string, std::string>>& strings) {
    VersionNodeImage root{
        wide ? std::string("VS_VERSION_INFO_WITH_FIXED_AT_72") : "VS_VERSION_INFO", {}, false, {}};
    for (int i = 0; i < 52; ++i) {
        root.value.push_back(std::uint8_t(i));
    }
    VersionNodeImage stringInfo{"StringFileInfo", {}, false, {}};
    VersionNodeImage translation{"Translation", {}, false, {}};
    for (const auto& [language, codePage] : pairs) {
        char name[9];
        std::snprintf(name, sizeof name, "%04X%04X", unsigned(language), unsigned(codePage));
        VersionNodeImage table{name, {}, false, {}};
        for (const auto& [key, text] : strings) {
            table.children.push_back({key, versionText(text + " " + name), true, {}});
        }
        stringInfo.children.push_back(table);
        for (std::uint16_t word : {language, codePage}) {
            translation.value.push_back(std::uint8_t(word));
            translation.value.push_back(std::uint8_t(word >> 8));
        }
    }
    root.children.push_back(stringInfo);
    root.children.push_back({"VarFileInfo", {}, false, {translation}});
    return versionNodeBytes(root, wide);
}
