#include "win16/GWin16Driver.h"

#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "tests/win16/ServicesFactoryFixture.h"

#include <gtest/gtest.h>

namespace {

// The Windows driver base with names and no job of its own.
class Win16TestDriver : public GWin16Driver {
public:
    Win16TestDriver() { setNames("Office", "QX Lumotype K4410 Series PCL6", "LPT1:"); }
    GPrintDriver* asPrintDriver() override { return nullptr; }
    GQueryDriver* asQueryDriver() override { return nullptr; }
    void releaseJobResources() override {}
};

class GWin16DriverTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        auto* mappings = new GResourceMappingList(191);
        mappings->add(new GResourceMapping(1001, 9, 23, 0));
        mappings->add(new GResourceMapping(1003, 0x43E8 - 0x3F00, 0x1234, 0));
        win16.setIdMappings(mappings);
    }

    Win16TestDriver win16;
};

TEST_F(GWin16DriverTest, CustomPaperIdsMapBothWaysBeyondTheMappingList) {
    struct Case {
        std::int16_t from;
        bool mapped;
        std::int16_t to;
    };
    std::int16_t id = 0;
    for (const Case& c : {Case{300, true, 0x402C}, Case{9, true, 23}, Case{255, false, 0},
                          Case{static_cast<std::int16_t>(0xC0FF), true, -1},
                          Case{static_cast<std::int16_t>(0xC100), false, 0}}) {
        id = 0;
        EXPECT_EQ(win16.mapSystemToDriverId(c.from, id), c.mapped) << c.from;
        if (c.mapped) {
            EXPECT_EQ(id, c.to) << c.from;
        }
    }
    for (const Case& c : {Case{0x402C, true, 300}, Case{0x4000, true, 256},
                          Case{0x43E7, true, 1255}, Case{23, true, 9}, Case{0x43E8, false, 0},
                          Case{0x1234, true, 0x43E8 - 0x3F00}}) {
        id = 0;
        EXPECT_EQ(win16.mapDriverToSystemId(c.from, id), c.mapped) << c.from;
        if (c.mapped) {
            EXPECT_EQ(id, c.to) << c.from;
        }
    }
}

} // namespace
