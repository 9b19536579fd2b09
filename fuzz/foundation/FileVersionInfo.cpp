// A version block from outside, served as a module's version resource and read with every
// query of the version reader: translations, the strings of each, the fixed part, a copy.
#include "foundation/GFileVersionInfo.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/win16/Modules.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ModuleImage image;
    image.versionBlock.assign(data, data + size);
    platform::registerModule("FUZZ.DLL", std::move(image));
    GFileVersionInfo info("FUZZ.DLL");
    const GFileVersionInfo copy = info;
    for (int index = -1; index < 4 && index < info.translationCount(); ++index) {
        GVersionStrings strings;
        info.allStrings(index, strings);
        copy.allStrings(index, strings);
    }
    GFileVersionInfo::FixedInfo fixed;
    info.fixedInfo(fixed);
    const void* value = nullptr;
    UINT length = 0;
    platform::VerQueryValue(data, DWORD(size), "\\", &value, &length);
    platform::VerQueryValue(data, DWORD(size), "\\StringFileInfo\\\\x", &value, &length);
    return 0;
}
