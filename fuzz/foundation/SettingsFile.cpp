// A settings file image from outside, opened in memory and read with every getter under a few
// names and number keys, then written once and read again.
#include "foundation/FoundationClasses.h"
#include "foundation/GFileSettingsManager.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GFileSettingsManager settings;
    if (!settings.openImage(std::vector<uint8_t>(data, data + size))) {
        return 0;
    }
    const char* names[] = {"Port", "Copies", "365", "", "aaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* name : names) {
            settings.getNumber(name, 0);
            settings.getString(name, "");
            uint32_t length = 0;
            uint8_t buffer[64];
            settings.getBinary(name, buffer, sizeof buffer, length);
            settings.getBinary(name, nullptr, 0, length);
            delete settings.getObject(name);
        }
        for (uint32_t key : {0u, 365u, 0x16Du}) {
            delete settings.getObject(key);
        }
        settings.setNumber("Copies", 4);
    }
    return 0;
}
