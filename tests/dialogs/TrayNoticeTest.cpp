// The paper source's notice: shown while 926 is 1, for ten seconds, and ticked off for good.
#include "dialogs/TrayNotice.h"

#include <gtest/gtest.h>

#include "foundation/SettingIds.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Timers.h"
#include "tests/dialogs/DialogFixture.h"
#include "ui/GPaperTrayFeature.h"

#include <optional>
#include <string>

namespace {

using namespace platform;

// Adds to the dialog fixture a reader for the notice's own setting.
class TrayNoticeTest : public DialogTest {
protected:
    // Starts from -1 so that a setting that is not there cannot pass for 0 or 1.
    std::int32_t shown() {
        std::int32_t value = -1;
        guardian->settingsAccessor().getInt(kTrayNoticeId, value);
        return value;
    }
};

TEST_F(TrayNoticeTest, ShownForTenSecondsWhileTheSettingSaysSoAndTickedOffForGood) {
    GPaperTrayFeature feature(*guardian);
    // Asked before the setting exists: a missing setting counts as off.
    EXPECT_EQ(showTrayNotice(feature, 0), 0) << "no setting, no notice";
    ASSERT_TRUE(guardian->settingsAccessor().addIntIfMissing(kTrayNoticeId, 1));
    const DWORD start = GetTickCount();
    EXPECT_EQ(showTrayNotice(feature, 0), 1);
    // The difference is taken as an unsigned DWORD, so it stays right even if the tick count wraps
    // past zero between the two readings.
    EXPECT_EQ(DWORD(GetTickCount() - start), 10000u);
    EXPECT_EQ(shown(), 1);

    std::string error;
    std::optional<ScriptAction> tick = parseScriptAction("check 11530", error);
    ASSERT_TRUE(tick) << error;
    // The tick is queued before the call, because showTrayNotice returns only after the notice has
    // gone.
    addScriptActions({*tick});
    EXPECT_EQ(showTrayNotice(feature, 0), 1);
    EXPECT_EQ(shown(), 0);
    const DWORD before = GetTickCount();
    EXPECT_EQ(showTrayNotice(feature, 0), 0) << "not shown again";
    // An unchanged tick count proves that the notice did not open and close again, which would
    // have taken time.
    EXPECT_EQ(GetTickCount(), before);
}

} // namespace
