// The script's actions from lines of its text form, queued; a line that is no action fails the
// test and is left out.
#pragma once

#include "platform/win16/DialogScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

inline void queueScript(const std::vector<std::string>& lines) {
    std::vector<platform::ScriptAction> actions;
    for (const std::string& line : lines) {
        std::string error;
        const std::optional<platform::ScriptAction> action =
            platform::parseScriptAction(line, error);
        EXPECT_TRUE(action) << line << ": " << error;
        if (action) {
            actions.push_back(*action);
        }
    }
    platform::addScriptActions(actions);
}
