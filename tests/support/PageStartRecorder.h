// A peripheral that records what each page start passing it carries: tray (258), orientation
// (265) and the media type of its media (259); -1 and an empty text for what a page lacks.
#pragma once

#include "command/GPageStart.h"
#include "command/GPeripheral.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "job/media/GMedia.h"

#include <cstdint>
#include <string>
#include <vector>

class PageStartRecorder : public GPeripheral {
public:
    struct Seen {
        std::int16_t tray;
        std::int16_t orientation;
        std::string mediaType;
    };
    std::vector<Seen> seen;

    PageStartRecorder* newSpecies() const override { return new PageStartRecorder; }
    PageStartRecorder* copy() const override { return new PageStartRecorder(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        if (command->isA() == GPageStart::kClassId) {
            const GState* set = command->state();
            const auto* media = findSettingAs<GMedia>(set, kDefaultMediaId);
            seen.push_back({plainSettingValue(set, kPaperSourceId).value_or(-1),
                            plainSettingValue(set, kOrientationId).value_or(-1),
                            media != nullptr ? media->mediaType() : std::string()});
        }
        return GPeripheral::filterCommand(std::move(command));
    }
};
