// Two peripherals for page filter tests, one before the filters and one after them: the first
// changes the settings of chosen page starts as a print driver would send them (tray 258, media
// type and paper size, further values such as 1246), the second records what every page start that
// reaches it carries.
#pragma once

#include "command/GPageStart.h"
#include "command/GPeripheral.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PageSettingsSetter : public GPeripheral {
public:
    struct Change {
        std::optional<std::int16_t> tray;
        std::string mediaType;
        // The paper size id of the page's media.
        std::optional<std::int16_t> sizeId;
        // Values put in place of (or beside) the page's own.
        std::vector<std::pair<std::int32_t, std::int16_t>> values;
    };
    // By page number, from 1.
    std::map<int, Change> changes;

    PageSettingsSetter* newSpecies() const override { return new PageSettingsSetter; }
    PageSettingsSetter* copy() const override { return new PageSettingsSetter(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        if (command->isA() == GPageStart::kClassId && command->state() != nullptr) {
            const auto change = changes.find(++page_);
            if (change != changes.end()) {
                apply(*command->state(), change->second);
            }
        }
        return GPeripheral::filterCommand(std::move(command));
    }

private:
    static void apply(GState& set, const Change& change) {
        if (change.tray) {
            setAttributeValue(findSetting(&set, kPaperSourceId), *change.tray);
        }
        if (auto* media = findSettingAs<GMedia>(&set, kDefaultMediaId);
            media != nullptr && !change.mediaType.empty()) {
            media->setMediaType(change.mediaType);
        }
        if (auto* media = findSettingAs<GMedia>(&set, kDefaultMediaId); media && change.sizeId) {
            media->setSizeId(*change.sizeId);
        }
        for (const auto& [id, value] : change.values) {
            delete set.removeById(id);
            set.insert(new GValueAttribute(value, id));
        }
    }
    int page_ = 0;
};

class PageStartRecorder : public GPeripheral {
public:
    struct Seen {
        std::int16_t tray;
        std::string mediaType;
        std::int16_t duplex;
        std::int16_t sizeId;
        std::int16_t orientation;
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
                            media != nullptr ? media->mediaType() : std::string(),
                            plainSettingValue(set, kDuplexId).value_or(-1),
                            media != nullptr ? media->sizeId() : std::int16_t{-1},
                            plainSettingValue(set, kOrientationId).value_or(-1)});
        }
        return GPeripheral::filterCommand(std::move(command));
    }
};
