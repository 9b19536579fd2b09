// A record file image from outside, opened in memory with the keyed index of each shape in use
// (record store: 16-byte string keys; settings file: 48-byte binary keys), then a script of
// allocations, frees, index operations and body reads taken from the rest of the input.
//
// Input: u16 image length, the image, then the script.
#include "foundation/FoundationClasses.h"
#include "foundation/GDiskBTree.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

void run(const std::vector<uint8_t>& image, fuzz::FuzzInput script, bool settingsShape) {
    GFileSpaceManager manager(std::make_unique<KitBinaryFile>(image), true);
    const uint16_t keyLength = settingsShape ? 48 : 16;
    GDiskBTree tree(manager, 10, keyLength, settingsShape, -1, 10, 10);
    std::vector<int32_t> chunks;
    const auto someOffset = [&](fuzz::FuzzInput& s) {
        const uint8_t pick = s.byte();
        return pick < chunks.size() ? chunks[pick] : int32_t(s.word());
    };
    for (int step = 0; step < 512 && !script.done(); ++step) {
        switch (script.byte() % 6) {
        case 0:
            chunks.push_back(manager.allocate(script.word() % 4096));
            break;
        case 1:
            manager.deallocate(someOffset(script));
            break;
        case 2: {
            std::vector<uint8_t> key = script.bytes(keyLength);
            key.push_back(0);
            tree.insert(key.data(), someOffset(script));
            break;
        }
        case 3:
        case 4: {
            std::vector<uint8_t> key = script.bytes(keyLength);
            key.push_back(0);
            uint8_t stored[48];
            int32_t value;
            if (script.byte() & 1) {
                tree.find(key.data(), stored, &value);
            } else {
                tree.remove(key.data(), stored, &value);
            }
            break;
        }
        default:
            if (manager.seekTo(someOffset(script))) {
                delete manager.readObjectBody();
            }
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    fuzz::FuzzInput in(data, size);
    const size_t stated = in.word();
    const size_t length = std::min(stated, in.remaining());
    const std::vector<uint8_t> image(in.rest(), in.rest() + length);
    in.skip(length);
    run(image, in, false);
    run(image, in, true);
    return 0;
}
