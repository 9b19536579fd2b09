// A PCL XL writer with a started document on a recording channel, and the bytes it writes
// from one mark to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/pclxl/WriterJobFixture.h"

class WriterPageTest : public WriterJobTest {
protected:
    // A writer of the configuration settings (adopted) whose document has started; the bytes
    // written so far are taken.
    void startWriter(std::vector<MPersistent*> configuration = {},
                     std::vector<MPersistent*> documentSettings = {}) {
        writer = makeWriter(std::move(configuration));
        ASSERT_EQ(send(*writer, documentStart(std::move(documentSettings), &channel)), 0);
        written();
    }

    // Everything the writer wrote since the last call.
    std::vector<std::uint8_t> written() {
        outputBufferFlush(writer->stream());
        std::vector<std::uint8_t> bytes(channel.bytes.begin() + static_cast<long>(mark_),
                                        channel.bytes.end());
        mark_ = channel.bytes.size();
        return bytes;
    }

    StandInChannel channel;
    std::unique_ptr<GSaltor> writer;

private:
    std::size_t mark_ = 0;
};
