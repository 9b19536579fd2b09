// Where the driver's diagnostic texts go: the messages of inconsistencies that the driver
// survives (a damaged record or settings file, for example). The driver runs inside other
// programs, so such a message never stops the process; a host or a test may install a sink.
#pragma once

#include <functional>
#include <string>

namespace platform {

using DiagnosticSink = std::function<void(const std::string& text)>;

// Installs a sink (an empty one restores the default, which prints the text on stderr) and
// returns the previous one.
DiagnosticSink setDiagnosticSink(DiagnosticSink sink);
// Hands one text to the installed sink.
void reportDiagnostic(const std::string& text);

} // namespace platform
