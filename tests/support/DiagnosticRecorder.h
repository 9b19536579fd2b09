// Records the texts passed to the platform's diagnostic sink while it lives.
#pragma once

#include "platform/win16/PlatformDiagnostics.h"

#include <string>
#include <vector>

class DiagnosticRecorder {
public:
    DiagnosticRecorder()
        : previous_(platform::setDiagnosticSink(
              [this](const std::string& text) { texts.push_back(text); })) {}
    ~DiagnosticRecorder() { platform::setDiagnosticSink(previous_); }
    DiagnosticRecorder(const DiagnosticRecorder&) = delete;
    DiagnosticRecorder& operator=(const DiagnosticRecorder&) = delete;

    // True when some recorded text starts with the prefix.
    bool saw(const std::string& prefix) const {
        for (const std::string& text : texts) {
            if (text.compare(0, prefix.size(), prefix) == 0) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> texts;

private:
    platform::DiagnosticSink previous_;
};
