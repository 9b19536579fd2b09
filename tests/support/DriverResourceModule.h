// Registers the driver's resource module as printhost does: the driver's compiled resources
// under the sample configuration's module name, the host's sample strings laid over them.
#pragma once

#include "host/SampleModelData.h"
#include "platform/win16/gdi/HostInterface.h"

#include <vector>

inline HANDLE16 registerDriverResourceModule() {
    std::vector<UINT> ids;
    std::vector<const char*> texts;
    for (const sample::ResourceString& string : sample::kResourceStrings) {
        ids.push_back(string.id);
        texts.push_back(string.text);
    }
    return GDIREGISTERSTRINGMODULE(sample::kConfigurationString, ids.data(), texts.data(),
                                   static_cast<WORD>(ids.size()));
}
