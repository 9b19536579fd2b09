// A wrapper for tests of the dialogs: it records what its dialog asks of it ("message 273 1",
// "refresh 1", "attached"), answers onMessage with a chosen value and may run an action on
// each message (a write to the settings, say).
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecordingWrapper : public GWrapper {
public:
    RecordingWrapper(GFeature* feature, const ControlEntry* controls)
        : GWrapper(feature, controls) {}

    std::int16_t refresh(std::int16_t force) override {
        calls.push_back("refresh " + std::to_string(force));
        return 0;
    }
    std::int16_t onMessage(UINT message, WORD wParam, LONG) override {
        calls.push_back("message " + std::to_string(message) + " " + std::to_string(wParam));
        if (onEachMessage) {
            onEachMessage(message, wParam);
        }
        return answer;
    }
    void onAttached() override { calls.push_back("attached"); }
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override {}

    // The calls whose text starts with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls) {
            if (call.rfind(prefix, 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::int16_t answer = 0;
    std::function<void(UINT message, WORD wParam)> onEachMessage;
    std::vector<std::string> calls;
};
