/*
 * Holds the current services as a plain pointer and never deletes them.
 */
#include "fonts/MFontServices.h"

namespace {
MFontServices* installed = nullptr;
} // namespace

MFontServices::~MFontServices() {
    // Destroying another services object leaves the current one in place.
    if (installed == this) {
        installed = nullptr;
    }
}

MFontServices* MFontServices::currentServices() {
    return installed;
}

void MFontServices::makeCurrent(MFontServices* services) {
    installed = services;
}
