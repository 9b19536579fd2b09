/*
 * Checks how a driver identifier compares names and how a model name is derived from a printer
 * name. The tests set up printers, the reported Windows version or a failing lookup, and then read
 * the resulting name. The lookup behind the model name is remembered between calls, so the fixture
 * forgets it before and after a test; a test that changes the system midway has to forget it as
 * well.
 */
#include "win16/GWin16DriverIdentifier.h"

#include "tests/win16/ServicesFactoryFixture.h"

namespace {

class DriverIdentifier : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        forgetModelNameLookup();
    }
    void TearDown() override {
        forgetModelNameLookup();
        ServicesFactoryTest::TearDown();
    }
};

TEST_F(DriverIdentifier, NamesCompareExactly) {
    const GWin16DriverIdentifier a("Office", "Model", "LPT1:");
    EXPECT_TRUE(a.isSameDevice(GWin16DriverIdentifier("Office", "Model", "LPT1:")));
    EXPECT_FALSE(a.isSameDevice(GWin16DriverIdentifier("office", "Model", "LPT1:")));
    EXPECT_FALSE(a.isSameDevice(GWin16DriverIdentifier("Office", "Model", "LPT1")));
    // Printer and port play no part in the model comparison, but case and a trailing space in the
    // model do.
    EXPECT_TRUE(a.isSameModel(GWin16DriverIdentifier("Other", "Model", "COM1:")));
    EXPECT_FALSE(a.isSameModel(GWin16DriverIdentifier("Office", "model", "LPT1:")));
    EXPECT_FALSE(a.isSameModel(GWin16DriverIdentifier("Office", "Model ", "LPT1:")));
}

TEST_F(DriverIdentifier, TheModelComesFromThePrinterDataOnWindows95) {
    EXPECT_EQ(GWin16DriverIdentifier("Office", "LPT1:").modelName(), "Test Model");
    EXPECT_EQ(modelNameForPrinter("Not Installed"), "Not Installed");
    ASSERT_TRUE(platform::installPrinter("Empty", "", "LPT1:"));
    EXPECT_EQ(modelNameForPrinter("Empty"), "Empty");
    ASSERT_TRUE(platform::installPrinter("Long", std::string(40, 'M').c_str(), "LPT1:"));
    EXPECT_EQ(modelNameForPrinter("Long"), "Long") << "a model that does not fit in 32 bytes";
    // 32 characters fill the buffer and leave no room for a terminator, so both the whole model
    // and the fallback to the printer name pass.
    const std::string full(32, 'F');
    ASSERT_TRUE(platform::installPrinter("Full", full.c_str(), "LPT1:"));
    const std::string model = modelNameForPrinter("Full");
    EXPECT_TRUE(model == full || model == "Full") << "no terminator inside the buffer: " << model;
}

TEST_F(DriverIdentifier, OtherSystemsUseThePrinterName) {
    const struct {
        std::uint16_t type;
        const char* model;
    } table[] = {{OSVersion::kWindows3, "Office"},
                 {OSVersion::kWindowsNT, "Office"},
                 {0, "Office"},
                 {OSVersion::kWindows95, "Test Model"}};
    for (const auto& row : table) {
        forgetModelNameLookup();
        factory->setOSVersion(OSVersion{row.type, 0x0003005F, 0x00070000});
        EXPECT_EQ(modelNameForPrinter("Office"), row.model) << row.type;
    }
}

TEST_F(DriverIdentifier, WithoutThePrinterDataFunctionThePrinterNameIsTheModel) {
    platform::setPrinterDataLookupFails(true);
    EXPECT_EQ(modelNameForPrinter("Office"), "Office");
    // The lookup would work again now, but its failure is remembered until forgetModelNameLookup
    // runs.
    platform::setPrinterDataLookupFails(false);
    EXPECT_EQ(modelNameForPrinter("Office"), "Office") << "the function is looked up once";
}

} // namespace
