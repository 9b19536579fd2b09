/*
 * Runs the driver's property sheet from a script, without a user, and reports what came of it.
 * scriptActionOf turns each command-line option into a line of the script, checked by the
 * platform's own parser. runPropertiesCommand starts a printer session, hands the driver the
 * picture folder and the lines, and then calls EXTDEVICEMODE twice, for the size and for the
 * sheet. The lines have to be with the driver before that second call, because the sheet runs
 * inside it. The answer and the report go to standard output, errors to standard error.
 */
#include "host/PropertiesCommand.h"

#include "host/DeviceModeCommand.h"
#include "host/SampleJob.h"
#include "host/SamplePrinterSession.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/gdi/DevMode.h"
#include "platform/win16/gdi/DriverEntryPoints.h"
#include "platform/win16/gdi/HostInterface.h"

#include <cstdio>
#include <system_error>

namespace {

namespace devmode = gdi::devmode;

// Script text goes to the driver in this code page and its report comes back in it, while the
// command line and the printed output are UTF-8.
constexpr int kScriptCodePage = 1250;
// An exit status apart from the 1 of fail(), so that a caller can tell a driver with no sheet from
// a run that went wrong.
constexpr int kNoSheet = 3;

int fail(const std::string& why) {
    std::fprintf(stderr, "printhost: %s\n", why.c_str());
    return 1;
}

// The line of the action; nothing, with the reason, when it is no action.
std::optional<std::string> checkedAction(const std::string& line, std::string& problem) {
    if (!platform::parseScriptAction(line, problem)) {
        return std::nullopt;
    }
    return line;
}

// The driver's entry points for this command, looked up by name once. A name the library lacks
// leaves a null pointer, so complete() has to be true before any of them is called.
struct ScriptExports {
    decltype(&EXTDEVICEMODE) extDeviceMode = nullptr;
    decltype(&GDISCRIPTACTION) scriptAction = nullptr;
    decltype(&GDISETPICTUREFOLDER) setPictureFolder = nullptr;
    decltype(&GDISHOWSPROPERTYSHEET) showsPropertySheet = nullptr;
    decltype(&GDISCRIPTREPORT) scriptReport = nullptr;

    explicit ScriptExports(const DriverLibrary& library)
        : extDeviceMode(reinterpret_cast<decltype(extDeviceMode)>(library.entry("EXTDEVICEMODE"))),
          scriptAction(reinterpret_cast<decltype(scriptAction)>(library.entry("GDISCRIPTACTION"))),
          setPictureFolder(
              reinterpret_cast<decltype(setPictureFolder)>(library.entry("GDISETPICTUREFOLDER"))),
          showsPropertySheet(reinterpret_cast<decltype(showsPropertySheet)>(
              library.entry("GDISHOWSPROPERTYSHEET"))),
          scriptReport(reinterpret_cast<decltype(scriptReport)>(library.entry("GDISCRIPTREPORT"))) {
    }
    bool complete() const {
        return extDeviceMode != nullptr && scriptAction != nullptr && setPictureFolder != nullptr &&
               showsPropertySheet != nullptr && scriptReport != nullptr;
    }
};

// Prints the run's report in UTF-8; the number of its problems.
DWORD printReport(const ScriptExports& exports) {
    DWORD problems = 0;
    // The first call, without a buffer, asks for the length, and one byte is added for the
    // terminating zero: 40 gives a buffer of 41. The resize then cuts the text to the count the
    // second call returns.
    std::string report(exports.scriptReport(nullptr, 0, nullptr) + 1, '\0');
    report.resize(
        exports.scriptReport(report.data(), static_cast<DWORD>(report.size()), &problems));
    const std::optional<std::string> text = fromCodePage(report, kScriptCodePage);
    // A report that does not convert is printed in its raw bytes rather than lost.
    std::fputs(text.value_or(report).c_str(), stdout);
    return problems;
}

} // namespace

// Names the same four options that scriptActionOf handles; a new one has to be added in both
// places.
bool isScriptOption(const std::string& option) {
    return option == "--set" || option == "--click" || option == "--page" || option == "--answer";
}

std::optional<std::string> scriptActionOf(const std::string& option, const std::string& value,
                                          std::string& problem) {
    if (option == "--answer") {
        // The comparison is exact, so "ok" is refused. These words are plain ASCII and need no
        // conversion.
        for (const char* answer : {"OK", "CANCEL", "YES", "NO"}) {
            if (value == answer) {
                return "answer " + value;
            }
        }
        problem = "--answer takes OK, CANCEL, YES or NO";
        return std::nullopt;
    }
    const std::optional<std::string> text = inCodePage(value, kScriptCodePage);
    if (!text) {
        problem = option + " takes UTF-8 text that code page 1250 holds";
        return std::nullopt;
    }
    std::optional<std::string> line;
    if (option == "--set") {
        // Only the first "=" becomes a space: "1001=A=B" gives the line "set 1001 A=B".
        const std::size_t equals = text->find('=');
        line =
            equals == std::string::npos
                ? std::nullopt
                : checkedAction("set " + text->substr(0, equals) + " " + text->substr(equals + 1),
                                problem);
        if (!line) {
            // Without an "=" the parser has not run and has given no reason, so the expected form
            // of the control id is named instead.
            problem = "--set takes CONTROL=VALUE" +
                      (problem.empty() ? ", CONTROL a control id from 0 to 65535" : ": " + problem);
        }
    } else if (option == "--click") {
        line = checkedAction("click " + *text, problem);
        if (!line) {
            problem = "--click takes ID[@X,Y]: " + problem;
        }
    } else if (option == "--page") {
        line = checkedAction("page " + *text, problem);
        if (!line) {
            problem = "--page takes the title of a page: " + problem;
        }
    }
    return line;
}

int runPropertiesCommand(const DriverLibrary& library, const PropertiesOptions& options) {
    const ScriptExports exports(library);
    if (!exports.complete()) {
        return fail("the driver library does not export EXTDEVICEMODE and the script's "
                    "GDISCRIPTACTION, GDISETPICTUREFOLDER, GDISHOWSPROPERTYSHEET, "
                    "GDISCRIPTREPORT");
    }
    SamplePrinterSession session(library, options.printer, options.port, options.state,
                                 options.language);
    if (!session.started()) {
        return fail(session.problem());
    }
    // Asked before the render folder is made or a script line handed over, so a driver without a
    // sheet leaves nothing behind in that folder.
    if (exports.showsPropertySheet() == 0) {
        std::fprintf(stderr, "printhost: properties is not available in this driver yet: it "
                             "shows no property sheet\n");
        return kNoSheet;
    }
    if (!options.renderFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.renderFolder, error);
        // The error of create_directories is not looked at; what counts is that a folder is there
        // now, whether new or from before.
        if (!std::filesystem::is_directory(options.renderFolder, error)) {
            return fail("cannot make the folder " + options.renderFolder);
        }
        exports.setPictureFolder(options.renderFolder.c_str());
    }
    for (const std::string& line : options.script) {
        // Lines are handed over in order, and the first one refused ends the run before the sheet
        // opens.
        if (exports.scriptAction(line.c_str()) == 0) {
            return fail("the driver does not take the script action \"" + line + "\"");
        }
    }
    const char* device = session.printer().c_str();
    const char* port = options.port.c_str();
    // Mode 0 with no output buffer asks only for the size of the device mode.
    const INT16 size = exports.extDeviceMode(0, SamplePrinterSession::kInstance, nullptr, 0, device,
                                             port, nullptr, 0, nullptr, 0);
    // A size of zero or less gives an empty buffer, which keeps a negative answer from turning
    // into a huge count.
    std::vector<BYTE> out(size > 0 ? static_cast<std::size_t>(size) : 0);
    // Prompt shows the sheet, and copy has the driver put the resulting device mode into the
    // buffer.
    const INT16 answer = exports.extDeviceMode(
        0, SamplePrinterSession::kInstance, out.data(), static_cast<DWORD>(out.size()), device,
        port, nullptr, 0, nullptr, devmode::kModePrompt | devmode::kModeCopy);
    std::printf("answer %d\n", answer);
    // Printed before the answer is judged, so that a sheet that failed still shows its report.
    const DWORD problems = printReport(exports);
    // 1 is OK and 2 is Cancel. Both count as a sheet that ran, and the device mode is written
    // after either.
    if (answer != 1 && answer != 2) {
        return fail("the property sheet failed (EXTDEVICEMODE answered " + std::to_string(answer) +
                    ")");
    }
    if (!options.outputFile.empty() && !writeFile(options.outputFile, out)) {
        return fail("cannot write " + options.outputFile);
    }
    // Looked at last, so the output file is already written when script problems make the exit
    // status 1.
    if (problems != 0) {
        return fail(std::to_string(problems) + " error(s) in the script's run");
    }
    return 0;
}
