/*
 * Frees the module of a configuration object destroyed while active.
 */
#include "config/GEac.h"

#include "platform/win16/Modules.h"

GEac::~GEac() {
    if (active_ != 0) {
        platform::FreeLibrary(module_);
        module_ = 0;
    }
    active_ = 0;
}
