#include "driver/GJobFontStore.h"

#include "platform/win16/FileSystem.h"

#include <cstdio>

namespace {
// The save that is to fail, and the saves counted since the switch was set.
std::uint32_t failingSave = 0;
std::uint32_t savesCounted = 0;
} // namespace

GJobFontStore::~GJobFontStore() {
    deleteSavedFiles();
}

void GJobFontStore::release() {
    ++releases_;
    deleteSavedFiles();
}

bool GJobFontStore::saveToFile(const std::string& path) {
    if (failingSave != 0 && ++savesCounted == failingSave) {
        return false;
    }
    const auto host = platform::hostPath(path);
    std::FILE* file = host ? std::fopen(host->c_str(), "wb") : nullptr;
    if (file == nullptr) {
        return false;
    }
    // No fonts are realised yet: the file holds only its count of fonts, 0.
    const unsigned char empty[2] = {0, 0};
    const bool written = std::fwrite(empty, 1, sizeof empty, file) == sizeof empty;
    const bool closed = std::fclose(file) == 0;
    savedFiles_.push_back(host->string());
    return written && closed;
}

void GJobFontStore::failSave(std::uint32_t k) {
    failingSave = k;
    savesCounted = 0;
}

void GJobFontStore::deleteSavedFiles() {
    for (const std::string& path : savedFiles_) {
        std::remove(path.c_str());
    }
    savedFiles_.clear();
}
