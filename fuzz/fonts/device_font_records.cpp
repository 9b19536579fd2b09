// Reads stored device fonts: the first byte chooses the input (0 the binary file, 1 to 3 the
// portable, binary and endian-tagged streams, 4 and 5 an attribute-tree stream in compact or
// full mode), the rest is the data. A description, list or composite read is stored again,
// searched, looked up and merged into a composite of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/DeviceFontNodeTypes.h"
#include "fonts/FontsClasses.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitStreamKind.h"
#include "platform/kit/KitVIStream.h"

namespace {
class Defaults : public GAttributeTreeDefaultsSource {
public:
    MPersistent* createBaseSettings() override { return new GAttributeComposite(0); }
    const MPersistent* printerConfiguration() const override { return nullptr; }
};

// Despite its name it turns down a description with an empty face name: that gives 0, any other
// gives 1. The second argument is unused, so the caller passes null.
int acceptsAny(const GDeviceFontDescription* description, void*) {
    return description->faceName().empty() ? 0 : 1;
}

// Takes the keys for both lookups from the list's own descriptions, so each lookup asks for
// something the list holds. The results are dropped; only the calls matter.
void exercise(const GDeviceFontList& list) {
    const GDeviceFontDescription* found = nullptr;
    list.findFirst(acceptsAny, nullptr, found);
    for (const GDeviceFontDescription& description : list.descriptions()) {
        list.lookupByFontKey(description.tableKey());
        list.lookupByEncoding(description.primaryEncoding());
    }
}

// Expects a choice of 0 to 5, which the caller ensures with its modulo. The caller owns the result
// and must check it for null.
std::unique_ptr<MPersistent> read(std::uint8_t choice, const std::uint8_t* data, std::size_t size) {
    if (choice == 0) {
        KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
        return std::unique_ptr<MPersistent>(restorePersistent(file));
    }
    if (choice <= 3) {
        KitBufferSource source(data, size);
        // Choices 1 to 3 become stream kinds 0 to 2.
        auto stream = KitVIStream::make(static_cast<short>(choice - 1), source);
        return std::unique_ptr<MPersistent>(restorePersistent(*stream));
    }
    // Both are built on the first tree input and then shared by all later ones in the process.
    static Defaults defaults;
    static GAttributeTreeCodec codec;
    const short mode =
        choice == 4 ? GAttributeTreeCodec::kCompactMode : GAttributeTreeCodec::kFullMode;
    GBasicIStreamManager in(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size),
                            kKitBinaryStream);
    std::unique_ptr<MPersistent> tree(codec.read(*in.stream(), in, defaults, mode));
    // Writes the tree in the mode it was read in. The bytes written are not read back; the caller
    // gets the tree that was read.
    if (tree != nullptr) {
        static char buffer[0xFFFF];
        GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
        codec.write(tree.get(), *out.stream(), out, mode);
    }
    return tree;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows()});
    addDeviceFontNodeTypes(GAttributeTreeNodeTable::shared());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The limit counts the choice byte, so at most 32767 bytes of data reach the reader.
    if (size == 0 || size > 0x8000) {
        return 0;
    }
    // A first byte of 9, for example, gives choice 3 and so stream kind 2.
    std::unique_ptr<MPersistent> object = read(data[0] % 6, data + 1, size - 1);
    if (object == nullptr) {
        return 0;
    }
    fuzz::storeRoundTrip(object.get());
    std::unique_ptr<MPersistent> copy(object->deepCopy());
    GDeviceFontListComposite merged;
    if (const auto* list = dynamic_cast<const GDeviceFontList*>(object.get())) {
        exercise(*list);
        // A copy goes in because object still owns the list it read.
        merged.insert(list->copy());
    } else if (const auto* composite =
                   dynamic_cast<const GDeviceFontListComposite*>(object.get())) {
        for (auto it = composite->createIterator(); it->advance();) {
            exercise(static_cast<const GDeviceFontList&>(*it->current()));
        }
        merged.mergeFrom(*composite);
        // The second merge brings the same lists again, so it runs against a composite that
        // already has their contents.
        merged.mergeFrom(*composite);
    }
    // For an object that is neither a list nor a composite, merged is still empty here and is
    // stored that way.
    fuzz::storeRoundTrip(&merged);
    return 0;
}
