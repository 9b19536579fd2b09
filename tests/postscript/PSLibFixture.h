// A library context over a recording client; output() flushes and answers everything written.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "postscript/PSLibContext.h"
#include "postscript/PSLibOutput.h"
#include "tests/support/RecordingPSLibClient.h"

class PSLibFixture : public ::testing::Test {
protected:
    PSLibFixture() { psLibCreate(&context, &client); }

    std::string output() {
        EXPECT_EQ(psLibFlush(&context), kPSLibOk);
        return client.text();
    }

    RecordingPSLibClient client;
    PSLibContext context;
};
