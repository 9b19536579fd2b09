/*
 * Keeps one sink for the process and sends each text to it, or to stderr with a line end while the
 * sink is empty.
 */
#include "platform/win16/PlatformDiagnostics.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

DiagnosticSink& installedSink() {
    static DiagnosticSink sink;
    return sink;
}

} // namespace

DiagnosticSink setDiagnosticSink(DiagnosticSink sink) {
    return std::exchange(installedSink(), std::move(sink));
}

void reportDiagnostic(const std::string& text) {
    if (const DiagnosticSink& sink = installedSink()) {
        sink(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

} // namespace platform
