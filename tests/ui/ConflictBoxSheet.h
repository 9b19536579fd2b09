// The constraint sheet for the rules that show conflict boxes: the driver's resource module
// loaded (the boxes show its texts), the boxes recorded and answered by a script, the user's
// changes made in a batch of a window of their own.
#pragma once

#include "platform/win16/MessageBoxes.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/ui/ConstraintSheet.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <string>

class ConflictBoxSheet : public ConstraintSheet {
protected:
    static constexpr std::uint16_t kBatchWindow = 0x2345;

    void SetUp() override {
        platform::resetMessageBoxes();
        registerDriverResourceModule();
        ASSERT_EQ(loadResourceModule(sample::kConfigurationString), 1);
    }
    void TearDown() override {
        freeResourceModule();
        platform::resetMessageBoxes();
    }

    std::string text(std::int32_t key) {
        std::string value;
        guardian().settingsAccessor().getString(key, value);
        return value;
    }
    void writeText(std::int32_t key, const char* value) {
        ASSERT_TRUE(guardian().settingsAccessor().setString(key, std::string(value))) << key;
    }
    // A user's change in a batch of the window, and the propagation it runs.
    template <class Change> void batch(Change change) {
        guardian().beginChanges(kBatchWindow);
        change();
        guardian().propagate(0);
        guardian().endChanges();
    }
    // The box over the batch window with the text, the conflict caption, the information icon
    // and the buttons.
    void expectBox(std::size_t index, const char* message, UINT buttons) {
        const std::vector<platform::MessageBoxRecord>& boxes = platform::messageBoxes();
        ASSERT_GT(boxes.size(), index);
        EXPECT_EQ(boxes[index].owner, kBatchWindow);
        EXPECT_EQ(boxes[index].text, message);
        EXPECT_EQ(boxes[index].caption, "Niezgodne opcje ");
        EXPECT_EQ(boxes[index].style, platform::MB_ICONINFORMATION | buttons);
    }
};
