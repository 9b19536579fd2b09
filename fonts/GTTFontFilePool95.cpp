/*
 * Finds or makes the body for a realised font. Opening searches the pool's nodes for the same
 * face, italic state and weight, and calls the body creator, which all pools share, only when none
 * matches. A new body gets its own node, so the next open of that font shares it.
 */
#include "fonts/GTTFontFilePool95.h"

#include <new>

#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFile95.h"
#include "fonts/GTTFontFileImp.h"

namespace {
GTTFontFilePool95::BodyCreator creator = GTTFontFile95::create;
} // namespace

GTTFontFileNode95::GTTFontFileNode95(GTTFontFileImp* body, const platform::FontInfo& font)
    : GTTFontFileNode(body), face_(font.faceName()), italic_(font.italic() != 0 ? 1 : 0),
      weight_(font.weight()) {}

bool GTTFontFileNode95::matches(const platform::FontInfo& font) const {
    return face_ == font.faceName() && italic_ == (font.italic() != 0 ? 1 : 0) &&
           weight_ == font.weight();
}

void GTTFontFilePool95::setBodyCreator(BodyCreator bodyCreator) {
    creator = bodyCreator;
}

GTTFontFilePool95::BodyCreator GTTFontFilePool95::bodyCreator() {
    return creator;
}

std::unique_ptr<GTTFontFile> GTTFontFilePool95::open(const platform::FontInfo& font) {
    GTTFontFileImp* body = nullptr;
    for (const auto& node : nodes()) {
        // The cast relies on every node in this pool being a GTTFontFileNode95, the kind that open
        // adds.
        if (static_cast<const GTTFontFileNode95&>(*node).matches(font)) {
            body = node->body();
            break;
        }
    }
    if (body == nullptr && creator != nullptr) {
        // The key is only read here and is taken once a body exists: if creation fails at key 4,
        // the next attempt uses 4 again.
        body = creator(nextKey());
        if (body != nullptr) {
            takeKey();
            std::unique_ptr<GTTFontFileNode> node(new (std::nothrow) GTTFontFileNode95(body, font));
            if (node == nullptr) {
                delete body;
                return nullptr;
            }
            addNode(std::move(node));
        }
    }
    return std::unique_ptr<GTTFontFile>(new (std::nothrow) GTTFontFile(body));
}
