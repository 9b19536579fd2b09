// The resource manager of the Windows drivers: a font is filed under its key plus its
// qualifier (32-bit addition, wrapping).
#pragma once

#include "foundation/GResourceMgr.h"

class GWin16ResourceMgr : public GResourceMgr {
public:
    using GResourceMgr::GResourceMgr;

protected:
    std::uint32_t fontKey(std::uint32_t key, std::uint32_t qualifier) const override {
        return key + qualifier;
    }
};
