/*
 * Numbers downloaded fonts on demand and deletes them through the writer when their state is
 * released.
 */
#include "pcl5/GP5DLStateImp.h"

#include "pcl5/GPcl5e.h"

namespace {
// One below the first id, because nextFontId adds 1 before it answers: the first call gives 1001.
std::uint32_t fontIdCounter = GP5DLStateImp::kFirstFontId - 1;

std::uint32_t nextFontId() {
    fontIdCounter = fontIdCounter >= GP5DLStateImp::kLastFontId ? GP5DLStateImp::kFirstFontId
                                                                : fontIdCounter + 1;
    return fontIdCounter;
}
} // namespace

GP5DLStateImp::GP5DLStateImp(GPcl5e* owner) : GDLStateImp(owner) {}

GP5DLStateImp::~GP5DLStateImp() = default;

// The owner is always the writer that made the body (null once the pool is gone).
GPcl5e* GP5DLStateImp::writer() const {
    return static_cast<GPcl5e*>(owner());
}

void GP5DLStateImp::release() {
    if (downloadedBytes() == 0) {
        return;
    }
    if (GPcl5e* pcl = writer(); pcl != nullptr && type() != kResidentFont) {
        // A whole-font id takes precedence: when it is set, the block ids are not looked at.
        if (fontId_ != 0) {
            pcl->deleteSoftFont(fontId_);
            fontId_ = 0;
        } else {
            for (Block& block : blocks_) {
                if (block.fontId != 0) {
                    pcl->deleteSoftFont(block.fontId);
                    // Only the loaded flag is cleared, so blockFontId answers the same id if the
                    // block is sent again.
                    block.loaded = 0;
                }
            }
        }
    }
    GDLStateImp::release();
}

std::uint32_t GP5DLStateImp::fontId() {
    if (fontId_ == 0) {
        fontId_ = nextFontId();
    }
    return fontId_;
}

std::uint32_t GP5DLStateImp::blockFontId(std::uint16_t code) {
    Block& block = blocks_[code >> 8];
    if (block.fontId == 0) {
        block.fontId = nextFontId();
    }
    return block.fontId;
}

void GP5DLStateImp::setResidentDescription(const GDeviceFontDescription& description) {
    // The copy is owned here and the reference is its address, so it must be made first and the
    // reference renewed with each new description.
    resident_ = std::make_unique<GDeviceFontDescription>(description);
    setFontReference(reinterpret_cast<std::uintptr_t>(resident_.get()));
}

std::int16_t GP5DLStateImp::resetFontIds() {
    fontIdCounter = kFirstFontId - 1;
    return 1;
}
