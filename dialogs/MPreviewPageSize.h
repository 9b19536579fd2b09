// The page the preview shows, as the watermark direction controls ask it: its width and height
// in dots (the diagonal's angle follows them).
#pragma once

#include <cstdint>

class MPreviewPageSize {
public:
    virtual ~MPreviewPageSize() = default;
    virtual std::int32_t previewPageWidth() = 0;
    virtual std::int32_t previewPageHeight() = 0;
};
