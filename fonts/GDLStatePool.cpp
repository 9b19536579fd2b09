#include "fonts/GDLStatePool.h"

#include <utility>

GDLStatePool::~GDLStatePool() {
    for (Node& node : nodes_) {
        node.state->clearInUse();
        node.state.reset();
    }
}

std::uint32_t GDLStatePool::totalDownloadedBytes() const {
    std::uint32_t total = 0;
    for (const Node& node : nodes_) {
        total += node.state->downloadedBytes();
    }
    return total;
}

void GDLStatePool::addState(const GFontSignature& signature, const GFontTransform& transform,
                            std::unique_ptr<GDLState> state) {
    if (state == nullptr) {
        return;
    }
    nodes_.push_back(Node{std::move(state), signature, transform});
}

std::uint32_t GDLStatePool::evictOne() {
    GDLState* choice = nullptr;
    std::uint32_t best = 0xFFFFFFFFu;
    for (const Node& node : nodes_) {
        GDLState& state = *node.state;
        const std::int16_t type = state.type();
        if ((type == GDLStateImp::kDownloadedBitmapFont ||
             type == GDLStateImp::kDownloadedTrueTypeFont) &&
            state.downloadedBytes() > 0 && state.lastUse() < best) {
            choice = &state;
            best = state.lastUse();
        }
    }
    if (choice == nullptr) {
        return 0;
    }
    const std::uint32_t bytes = choice->downloadedBytes();
    choice->release();
    return bytes;
}

void GDLStatePool::releaseAll() {
    for (const Node& node : nodes_) {
        node.state->release();
    }
}
