/*
 * Checks how the driver notifies its companion program: it searches for a window under the name in
 * the model's Driver registry value, sends that window a message if there is one and otherwise
 * starts the program. Tests file a name, call notifyCompanionProgram and compare the window log,
 * which records the calls in order. The name found is kept between calls, so the fixture drops it
 * around each test. The last test stands apart and covers the floating-point state around a driver
 * call.
 */
#include "win16/CompanionProgram.h"

#include "platform/win16/WindowFunctions.h"
#include "tests/win16/ServicesFactoryFixture.h"
#include "win16/DriverModule.h"
#include "win16/FloatingPointBracket.h"

#include <cfenv>

namespace {

class CompanionProgram : public ServicesFactoryTest {
protected:
    void SetUp() override {
        ServicesFactoryTest::SetUp();
        forgetCompanionProgram();
    }
    void TearDown() override {
        forgetCompanionProgram();
        ServicesFactoryTest::TearDown();
    }
    // Creating a key that exists opens it, so a second call in a test replaces the first name. The
    // size passed counts the terminating null.
    static void setDriverFile(const std::string& file) {
        platform::HKEY key = 0;
        ASSERT_EQ(platform::RegCreateKey(platform::HKEY_LOCAL_MACHINE,
                                         "System\\CurrentControlSet\\Control\\Print\\Environments\\"
                                         "Windows 4.0\\Drivers\\Test Model",
                                         &key),
                  0);
        ASSERT_EQ(platform::RegSetValueEx(key, "Driver", platform::REG_SZ,
                                          reinterpret_cast<const BYTE*>(file.c_str()),
                                          static_cast<DWORD>(file.size() + 1)),
                  0);
        platform::RegCloseKey(key);
    }
    const std::vector<std::string>& log() const { return platform::windowLog(); }
};

TEST_F(CompanionProgram, IsStartedWhenItHasNoWindow) {
    setDriverFile("D.DRV");
    notifyCompanionProgram(driver);
    EXPECT_EQ(log(), (std::vector<std::string>{"FindWindow D.DRV",
                                               "WinExec QXBFAB.DDU D.DRV D.DRV 2 0 5"}));
}

TEST_F(CompanionProgram, ARunningProgramGetsTheMessage) {
    setDriverFile("D.DRV");
    const platform::HWND window = platform::addWindow("D.DRV");
    notifyCompanionProgram(driver);
    EXPECT_EQ(log(),
              (std::vector<std::string>{"FindWindow D.DRV",
                                        "SendMessage " + std::to_string(window) + " 1024 2 0"}));
}

TEST_F(CompanionProgram, NothingHappensWhileADeviceContextIsEnabled) {
    setDriverFile("D.DRV");
    driverModule().enabledContextCount = 1;
    notifyCompanionProgram(driver);
    // The count goes back before the check. The log must be empty altogether: not even the window
    // search is made.
    driverModule().enabledContextCount = 0;
    EXPECT_TRUE(log().empty());
}

// An empty name is not kept, so the second call reads the registry again and finds D.DRV. From
// then on the kept name wins, and the third call ignores OTHER.DRV.
TEST_F(CompanionProgram, TheClassIsLookedUpUntilFoundAndThenKept) {
    notifyCompanionProgram(driver);
    EXPECT_EQ(log(), (std::vector<std::string>{"FindWindow "})) << "nothing to start yet";
    setDriverFile("D.DRV");
    notifyCompanionProgram(driver);
    setDriverFile("OTHER.DRV");
    notifyCompanionProgram(driver);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back(), "WinExec QXBFAB.DDU D.DRV D.DRV 2 0 5");
}

TEST_F(CompanionProgram, ACommandLineThatDoesNotFitIsNotStarted) {
    // The length is 16 + 2n for a name of n characters, so 36 gives 88 and 37 gives 90; 89 cannot
    // occur. The final 5 in the log is not part of the command line.
    const std::string longest(37, 'L'); // 10 + 1 + 37 + 1 + 37 + 4 = 90 characters: too long
    const std::string fits(36, 'F');
    setDriverFile(fits);
    notifyCompanionProgram(driver);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back(), "WinExec QXBFAB.DDU " + fits + " " + fits + " 2 0 5")
        << "88 characters fit";
    // Without this the name kept from the first half would be used again. Resetting the windows
    // empties the log for the exact comparison below.
    forgetCompanionProgram();
    platform::resetWindows();
    setDriverFile(longest);
    notifyCompanionProgram(driver);
    EXPECT_EQ(log(), (std::vector<std::string>{"FindWindow " + longest}));
}

// The bracket clears the caller's inexact flag on entry and restores only the rounding mode on
// exit: neither that flag nor the division by zero raised inside is left.
TEST(FloatingPointBracket, TheCallersStateComesBackWithoutPendingExceptions) {
    std::fesetround(FE_DOWNWARD);
    std::feraiseexcept(FE_INEXACT);
    {
        FloatingPointBracket bracket;
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
        std::fesetround(FE_UPWARD);
        std::feraiseexcept(FE_DIVBYZERO);
    }
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    // The rounding mode outlives the test and would change the arithmetic of those that follow.
    std::fesetround(FE_TONEAREST);
}

} // namespace
