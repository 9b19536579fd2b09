/*
 * Keeps one process-wide, unowned hook pointer, null until install sets it.
 */
#include "command/GAddOnHook.h"

namespace {
GAddOnHook* installedHook = nullptr;
} // namespace

GAddOnHook::~GAddOnHook() = default;

GAddOnHook* GAddOnHook::installed() {
    return installedHook;
}

void GAddOnHook::install(GAddOnHook* hook) {
    installedHook = hook;
}
