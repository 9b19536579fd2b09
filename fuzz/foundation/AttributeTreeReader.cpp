// Reads an attribute-tree stream merged with a fixed set of defaults; the first input byte
// chooses the mode (even: compact, odd: full), the rest is the stream. A tree read is written
// back, which must succeed. The colour settings' node types are plugged in, as at start-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitStreamKind.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/pipeline/RasterClasses.h"
#include "tests/support/AttributeBuilders.h"

namespace {
// Defaults with every composite the merge treats apart.
class Defaults : public GAttributeTreeDefaultsSource {
public:
    MPersistent* createBaseSettings() override {
        auto* choices = new GEnumAttribute(40);
        choices->insert(value(41, 1));
        choices->insert(value(42, 2));
        return node(
            0x200,
            {value(0x10, 1), value(0x11, 2), new GStringAttribute("A4", 5), node(63, {value(1, 1)}),
             node(360, {value(kInstalledOptionsId, 1), value(kDriverSettingsId, 1),
                        value(kFurtherSettingsId, 1), value(kUIStateId, 1), value(2, 2)}),
             node(701, {}), node(314, {}), node(378, {}), node(276, {}), choices,
             node(0x20, {node(0x21, {value(0x22, 3)})}),
             new GTintwiseAttribute(kTintwiseAlternateId), new GTintwiseEnhancedAttribute(294),
             new GTintwiseEnhancedAttributeVer2(kTintwiseSettingsId)});
    }
    const MPersistent* printerConfiguration() const override { return &configuration_; }

private:
    GAttributeComposite configuration_{1};
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), rasterClassRows()});
    addColorNodeTypes(GAttributeTreeNodeTable::shared());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The device mode's buffer holds 4096 bytes; larger trees are not written back.
    if (size == 0 || size > 4097) {
        return 0;
    }
    static Defaults defaults;
    static GAttributeTreeCodec codec;
    short mode =
        data[0] % 2 == 0 ? GAttributeTreeCodec::kCompactMode : GAttributeTreeCodec::kFullMode;
    GBasicIStreamManager in(reinterpret_cast<const char*>(data + 1),
                            static_cast<std::uint32_t>(size - 1), kKitBinaryStream);
    std::unique_ptr<MPersistent> tree(codec.read(*in.stream(), in, defaults, mode));
    if (tree != nullptr) {
        static char buffer[0xFFFF];
        GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
        if (codec.write(tree.get(), *out.stream(), out, mode) != 1) {
            std::abort();
        }
    }
    return 0;
}
