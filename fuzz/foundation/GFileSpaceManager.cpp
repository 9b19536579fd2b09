// A record file image from outside, opened in memory with the keyed index of each shape in use
// (record store: 16-byte string keys; settings file: 48-byte binary keys), then a script of
// allocations, frees, index operations and body reads taken from the rest of the input.
//
// Input: u16 image length, the image, then the script.
#include "foundation/FoundationClasses.h"
#include "foundation/GDiskBTree.h"
#include "foundation/MPersistent.h"
#include "platform/win16/PlatformDiagnostics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
    std::vector<uint8_t> bytes(size_t count) {
        std::vector<uint8_t> out(count, 0);
        for (uint8_t& b : out)
            b = byte();
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void run(const std::vector<uint8_t>& image, Script script, bool settingsShape) {
    GFileSpaceManager manager(std::make_unique<KitBinaryFile>(image), true);
    const uint16_t keyLength = settingsShape ? 48 : 16;
    GDiskBTree tree(manager, 10, keyLength, settingsShape, -1, 10, 10);
    std::vector<int32_t> chunks;
    const auto someOffset = [&](Script& s) {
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
            if (script.byte() & 1)
                tree.find(key.data(), stored, &value);
            else
                tree.remove(key.data(), stored, &value);
            break;
        }
        default:
            if (manager.seekTo(someOffset(script)))
                delete manager.readObjectBody();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KitClassRegistry registry;
    static bool ready = [] {
        registry.addRows(foundationClassRows());
        KitClassRegistry::setActive(&registry);
        platform::setDiagnosticSink([](const std::string&) {});
        return true;
    }();
    (void)ready;
    if (size < 2)
        return 0;
    const size_t length = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
    const std::vector<uint8_t> image(data + 2, data + 2 + length);
    const Script script(data + 2 + length, size - 2 - length);
    run(image, script, false);
    run(image, script, true);
    return 0;
}
