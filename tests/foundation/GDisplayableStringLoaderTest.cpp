/*
 * Looks up display texts through a loader and checks which source wins: the string table of the
 * named module, the table of the instance when no module is named, or the literal. The fixture
 * registers both modules, and the module counters show when a library was really loaded and freed.
 */
#include "foundation/GDisplayableStringLoader.h"

#include "foundation/GDisplayString.h"
#include "platform/win16/Modules.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

namespace {

class DisplayableString : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::ModuleImage own, resources;
        own.strings[12] = "Podajnik 1";
        resources.strings[12] = "Taca 1";
        // Longer than the 255 characters the loader returns, so the last test can see the cut.
        resources.strings[13] = std::string(300, 'r');
        instance = platform::registerModule("PRINTDRV.DRV", own);
        platform::registerModule("RESOURCE.DLL", resources);
    }
    HANDLE16 instance = 0;
};

TEST_F(DisplayableString, ResolvesFromItsModuleOrTheInstanceElseTheLiteral) {
    struct Case {
        int16_t id;
        const char* module;
        const char* expected;
    };
    const Case cases[] = {
        {12, "", "Podajnik 1"},          // the instance
        {12, "RESOURCE.DLL", "Taca 1"},  // its own module
        {14, "RESOURCE.DLL", "Literal"}, // no such string
        {12, "MISSING.DLL", "Literal"},  // the module cannot be loaded
        {0, "RESOURCE.DLL", "Literal"},  // no resource
    };
    for (const Case& c : cases) {
        const GDisplayString display(c.id, "Literal", c.module);
        EXPECT_EQ(GDisplayableStringLoader(instance, &display).text(), c.expected) << c.id;
    }
    // Only the second and third rows load a module: the first uses the instance, the fourth fails
    // to load, and id 0 asks for nothing.
    EXPECT_EQ(platform::moduleCounters().loads, 2);
    EXPECT_EQ(platform::moduleCounters().frees, 2);

    // With instance 0 and no module name there is no table to search, so the literal is the
    // answer.
    const GDisplayString fromInstance(12, "Literal", "");
    EXPECT_EQ(GDisplayableStringLoader(0, &fromInstance).text(), "Literal");
}

TEST_F(DisplayableString, IdZeroTouchesNoModuleAndLongStringsAreCut) {
    const GDisplayString plain(0, "Only text", "RESOURCE.DLL");
    GDisplayableStringLoader loader(instance, nullptr);
    EXPECT_EQ(loader.text(), "");
    EXPECT_EQ(loader.text(&plain), "Only text");
    EXPECT_EQ(platform::moduleCounters().loads, 0);

    const GDisplayString longOne(13, "", "RESOURCE.DLL");
    EXPECT_EQ(loader.text(&longOne), std::string(255, 'r'));
}

} // namespace
