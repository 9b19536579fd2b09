// Where the UI tests write their pictures: $PD_UI_PICTURES when set, else the test's temporary
// folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path uiPictureFolder() {
    const char* folder = std::getenv("PD_UI_PICTURES");
    return folder != nullptr ? std::filesystem::path(folder)
                             : std::filesystem::path(::testing::TempDir());
}
