/*
 * Checks the data that a driver keeps for a printer in the registry, set and read by printer name
 * and value name. An integer in place of the value name reaches special items instead: the model,
 * which can only be read, and the default device mode, which is kept outside the driver's own
 * data. The numbers compared are Win32 error codes: 234 more data, 2 not found, 87 invalid
 * parameter, 1801 invalid printer name.
 */
#include "platform/win16/PrinterData.h"

#include "tests/support/PlatformTest.h"

#include <cstring>
#include <string>

using namespace platform;

namespace {

class PrinterDataTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can count on the
        // printer Office being there.
        ASSERT_TRUE(installPrinter("Office", "Test Model", "LPT1:"));
    }
};

TEST_F(PrinterDataTest, ValuesLiveBelowThePrinterKey) {
    const BYTE bytes[] = {7, 8, 9};
    ASSERT_EQ(DrvSetPrinterData("Office", "Blob", REG_BINARY, bytes, 3), 0u);

    HKEY key = 0;
    // Goes through the plain registry calls to pin down where the value lies. Printer, subkey and
    // value are spelled in another case than when they were written, since key and value names
    // ignore it.
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE,
                         "System\\CurrentControlSet\\Control\\Print\\Printers\\OFFICE\\"
                         "printerdriverdata",
                         &key),
              ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "blob", nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    RegCloseKey(key);
}

TEST_F(PrinterDataTest, ReadAnswersSizesAndCodes) {
    const BYTE bytes[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(DrvSetPrinterData("Office", "Blob", REG_BINARY, bytes, 6), 0u);

    DWORD type = 0;
    DWORD needed = 0;
    // A null buffer asks for the size: the code is 234, yet type and needed size are filled in.
    EXPECT_EQ(DrvGetPrinterData("Office", "blob", &type, nullptr, 0, &needed), 234u);
    EXPECT_EQ(needed, 6u);
    EXPECT_EQ(type, REG_BINARY);
    BYTE small[4] = {};
    // Four bytes are too few for six; needed gives the whole size, not the part that would fit.
    EXPECT_EQ(DrvGetPrinterData("Office", "Blob", &type, small, 4, &needed), 234u);
    EXPECT_EQ(needed, 6u);
    BYTE room[10] = {};
    // With room for 10 the count is still the 6 bytes of the value.
    EXPECT_EQ(DrvGetPrinterData("Office", "Blob", &type, room, 10, &needed), 0u);
    EXPECT_EQ(needed, 6u);
    EXPECT_EQ(room[5], 6);

    EXPECT_EQ(DrvGetPrinterData("Office", "Missing", &type, room, 10, &needed), 2u);
    // A missing value sets the count back to 0, so the 6 of the call before does not linger.
    EXPECT_EQ(needed, 0u);
}

TEST_F(PrinterDataTest, EmptyValueReadsWithoutBuffer) {
    ASSERT_EQ(DrvSetPrinterData("Office", "Empty", REG_BINARY, nullptr, 0), 0u);
    DWORD type = 0;
    // Starts at 9 so that the 0 below must come from the call. As there is nothing to copy, no
    // buffer is too small and the code is 0 rather than 234.
    DWORD needed = 9;
    EXPECT_EQ(DrvGetPrinterData("Office", "Empty", &type, nullptr, 0, &needed), 0u);
    EXPECT_EQ(needed, 0u);
}

TEST_F(PrinterDataTest, UnknownOrMalformedPrinterNamesAreRefused) {
    const BYTE byte = 1;
    DWORD needed = 0;
    // The last two names hold a backslash, which separates keys in a registry path and would lead
    // to another key than a printer's.
    for (const char* printer : {"Other", "", "Office\\PrinterDriverData", "..\\Office"}) {
        EXPECT_EQ(DrvSetPrinterData(printer, "X", REG_BINARY, &byte, 1), 1801u) << printer;
        EXPECT_EQ(DrvGetPrinterData(printer, "X", nullptr, nullptr, 0, &needed), 1801u) << printer;
    }
    EXPECT_EQ(DrvSetPrinterData(nullptr, "X", REG_BINARY, &byte, 1), 1801u);
    EXPECT_FALSE(installPrinter("A\\B", "Model", "LPT1:"));
}

TEST_F(PrinterDataTest, PrinterModelItemAnswersTheDriverName) {
    char text[32] = {};
    DWORD type = 0;
    DWORD needed = 0;
    ASSERT_EQ(DrvGetPrinterData("Office", integerItem(kPrinterModelItem), &type,
                                reinterpret_cast<BYTE*>(text), sizeof text, &needed),
              0u);
    EXPECT_EQ(type, REG_SZ);
    // The count takes in the closing zero: 10 characters and 1 make 11.
    EXPECT_EQ(needed, std::strlen("Test Model") + 1);
    EXPECT_STREQ(text, "Test Model");
    EXPECT_EQ(DrvGetPrinterData("Office", integerItem(7), &type, nullptr, 0, &needed), 87u);
    const BYTE byte = 0;
    EXPECT_EQ(DrvSetPrinterData("Office", integerItem(kPrinterModelItem), REG_SZ, &byte, 1), 87u);
}

TEST_F(PrinterDataTest, DefaultDevModeItemIsKeptInThePrinterKey) {
    const BYTE image[3] = {1, 2, 3};
    ASSERT_EQ(DrvSetPrinterData("Office", integerItem(kDefaultDevModeItem), REG_BINARY, image, 3),
              0u);
    BYTE read[3] = {};
    DWORD type = 0;
    DWORD needed = 0;
    ASSERT_EQ(
        DrvGetPrinterData("Office", integerItem(kDefaultDevModeItem), &type, read, 3, &needed), 0u);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(needed, 3u);
    EXPECT_EQ(read[2], 3);
    // Not a value of the driver's own data.
    EXPECT_EQ(DrvGetPrinterData("Office", kDefaultDevModeValue, &type, read, 3, &needed), 2u);
}

TEST_F(PrinterDataTest, LookupOfTheFunctionsCanFail) {
    PrinterDataFunctions functions = printerDataFunctions();
    EXPECT_EQ(functions.set, &DrvSetPrinterData);
    EXPECT_EQ(functions.get, &DrvGetPrinterData);
    setPrinterDataLookupFails(true);
    functions = printerDataFunctions();
    // Both functions are missing together, so a caller has to look for null before it calls
    // either.
    EXPECT_EQ(functions.set, nullptr);
    EXPECT_EQ(functions.get, nullptr);
}

} // namespace
