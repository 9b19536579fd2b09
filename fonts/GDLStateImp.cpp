/*
 * Keeps a font's byte charge in step with its owner's printer memory budget, charging as bytes are
 * added and crediting the whole sum on release.
 */
#include "fonts/GDLStateImp.h"

#include "fonts/MDownloadOwner.h"

GDLStateImp::GDLStateImp(MDownloadOwner* owner) : owner_(owner) {}

void GDLStateImp::clearInUse() {
    inUse_ = 0;
    owner_ = nullptr;
}

void GDLStateImp::addDownloadedBytes(std::uint32_t bytes) {
    downloadedBytes_ += bytes;
    if (owner_ != nullptr) {
        owner_->reservePrinterMemory(bytes);
    }
}

void GDLStateImp::release() {
    if (downloadedBytes_ == 0) {
        return;
    }
    if (owner_ != nullptr) {
        if (type_ != kResidentFont) {
            owner_->deleteFont(name_);
        }
        owner_->releasePrinterMemory(downloadedBytes_);
    }
    // With the bytes at zero a second release returns early and credits nothing.
    downloadedBytes_ = 0;
    characterCount_ = 0;
    downloadedCharacters_.clear();
}
