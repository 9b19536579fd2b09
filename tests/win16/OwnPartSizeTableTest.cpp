// The size of a stored object's own part, for every class the driver registers: asked
// directly, asked while a size query of an enclosing object runs, and asked while a store
// runs, it is the number of bytes the store writes for that part.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/GBrush.h"
#include "command/GClipToPath.h"
#include "command/GColorPaint.h"
#include "command/GCommandComposite.h"
#include "command/GDashedPen.h"
#include "command/GErrorCommand.h"
#include "command/GPageEnd.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GPeripheral.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterPaint.h"
#include "command/GState.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "image/GBitmap.h"
#include "image/GRGBColor.h"
#include "media/GMedia.h"
#include "media/GTray.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitRecursiveStore.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/TestBitmaps.h"
#include "win16/ClassStartupTable.h"

namespace {

// Holds the object under test as its one member and measures it while a size query of its own
// runs and while a store of its own runs.
class Holder : public KitCollectable {
public:
    explicit Holder(const KitCollectable& held) : held_(held) {}

    std::uint32_t binaryStoreSize() const override {
        const KitSizeQuery query(*this);
        const std::uint32_t member = query.member(&held_);
        sizedInQuery = member - 2; // its class id
        return member;
    }
    void saveGuts(KitBinaryFile& file) const override {
        askedInStore = held_.binaryStoreSize();
        const std::int32_t start = file.position();
        kitStore(file, &held_);
        writtenInStore = static_cast<std::uint32_t>(file.position() - start - 2);
    }

    mutable std::uint32_t sizedInQuery = 0;
    mutable std::uint32_t askedInStore = 0;
    mutable std::uint32_t writtenInStore = 0;

private:
    const KitCollectable& held_;
};

void expectOwnPartSize(const KitCollectable& object, const std::string& name) {
    KitBinaryFile stored;
    kitStore(stored, &object);
    ASSERT_FALSE(stored.failed()) << name;
    const std::uint32_t own = static_cast<std::uint32_t>(ownPartInStore(object).size());
    EXPECT_EQ(object.binaryStoreSize(), own) << name << ", asked directly";

    Holder holder(object);
    EXPECT_EQ(kitRecursiveStoreSize(&holder), 4 + 2 + 2 + own) << name;
    EXPECT_EQ(holder.sizedInQuery, own) << name << ", inside a size query";
    KitBinaryFile file;
    kitStore(file, &holder);
    EXPECT_EQ(holder.writtenInStore, own) << name << ", the bytes inside a store";
    EXPECT_EQ(holder.askedInStore, own) << name << ", asked inside a store";
}

class OwnPartSizeTable : public ::testing::Test {
protected:
    OwnPartSizeTable() { registerStartupClasses(registry); }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

// Every registered class as the registry makes it (its references null or empty); a
// composite also holding one member twice.
TEST_F(OwnPartSizeTable, EveryRegisteredClass) {
    int checked = 0;
    for (std::uint32_t id = 0; id <= 0xFFFF; ++id) {
        std::unique_ptr<KitCollectable> made(registry.create(static_cast<std::uint16_t>(id)));
        if (made == nullptr) {
            continue;
        }
        ++checked;
        const std::string name = "class " + std::to_string(id);
        expectOwnPartSize(*made, name);
        auto* object = dynamic_cast<MPersistent*>(made.get());
        if (object != nullptr && (object->isKindOf(752) || object->isKindOf(757))) {
            const GCountedSmrtPtr<MPersistent> member(new GValueAttribute(3, 940));
            object->insert(member.get());
            object->insert(member.get());
            expectOwnPartSize(*object, name + " holding a member twice");
        }
    }
    EXPECT_GE(checked, 150) << "the classes of every library";
}

// A 16 x 2 one-bit bitmap with a body of its own.
GBitmap fourByteBitmap() {
    return bitmapOf({0xF0, 0x0F, 0xAA, 0x55}, 16, 2, 1);
}

GPaint* colourPaint() {
    return new GColorPaint(new GRGBColor(1, 2, 3, 0));
}

// The classes whose own part holds a reference, built with the reference set, some of them
// sharing one object between two references.
TEST_F(OwnPartSizeTable, ClassesBuiltWithNestedReferences) {
    const std::int16_t dashes[2] = {5, 7};
    struct Case {
        const char* name;
        std::function<MPersistent*()> make;
    };
    const std::vector<Case> cases = {
        {"pen with a paint", [] { return new GPen(1, colourPaint(), 160); }},
        {"dashed pen with a paint",
         [&] { return new GDashedPen(dashes, 2, 1, colourPaint(), 0, 160); }},
        {"brush with a paint", [] { return new GBrush(colourPaint(), 154); }},
        {"raster paint", [] { return new GRasterPaint(fourByteBitmap(), 0, 0); }},
        {"clip to a path", [] { return new GClipToPath(new GPathGraphic(3), 1, 2, 500); }},
        {"page end with a state set", [] { return new GPageEnd(new GState(205), 0); }},
        {"error command with the failed command",
         [] { return new GErrorCommand(3, new GPageEnd(new GState(205), 0), 0); }},
        {"raster command with two bodies",
         [] {
             return new GRasterGraphic(fourByteBitmap(), {0, 0, 16, 2}, {0, 0, 16, 2},
                                       fourByteBitmap(), nullptr, 6);
         }},
        {"raster command whose bitmaps share a body",
         [] {
             const GBitmap shared = fourByteBitmap();
             return new GRasterGraphic(shared, {0, 0, 16, 2}, {0, 0, 16, 2}, shared, nullptr, 6);
         }},
        {"command composite holding a command twice",
         [] {
             auto* composite = new GCommandComposite(new GState(205), 0);
             auto* end = new GPageEnd(0);
             composite->insert(end);
             composite->insert(end);
             return composite;
         }},
        {"association",
         [] {
             return new MPersistentAssociation(new GValueAttribute(1, 2),
                                               new GValueAttribute(3, 4));
         }},
        {"peripheral whose default and current sets are one",
         [this] {
             auto* peripheral = dynamic_cast<GPeripheral*>(registry.create(761));
             auto* set = new GState(205);
             set->insert(new GValueAttribute(2, 940));
             peripheral->setDefaultState(set);
             peripheral->setCurrentState(set);
             return static_cast<MPersistent*>(peripheral);
         }},
        {"tray with a medium",
         [] { return new GTray("Upper", 1, 0, 0, 100, -1, std::make_unique<GMedia>(), 1001); }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<MPersistent> object(c.make());
        expectOwnPartSize(*object, c.name);
    }
}

} // namespace
