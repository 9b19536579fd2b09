/*
 * Answers property-sheet calls from a script and logs them. makeLauncher() hands out a
 * RecordingLauncher whose addPages() and show() log a line, let the script's onRequest work on the
 * request, then return the scripted answer. Script, log and last configuration block sit in one
 * static SheetState shared by the seam, its launchers and the free functions, so the script must
 * be set before the call it is to steer.
 */
#include "driver/PropertySheetSeam.h"

#include "driver/SheetRequest.h"

namespace {

struct SheetState {
    PropertySheetScript script;
    std::vector<std::string> log;
    std::vector<std::uint8_t> configBlock;
};

SheetState& state() {
    static SheetState sheets;
    return sheets;
}

void record(const std::string& line) {
    state().log.push_back(line);
}

// The launcher of this class's own body: each call recorded and answered by the script.
class RecordingLauncher : public PropertySheetLauncher {
public:
    ~RecordingLauncher() override { record("delete"); }

    std::int16_t addPages(SheetRequest& request) override {
        record("add " + std::to_string(request.kindBits()));
        if (state().script.onRequest) {
            state().script.onRequest(request);
        }
        // The callback is read after onRequest has run, so one that the script sets there is the
        // one called. It gets 1 as the page, whatever addPagesAnswer says.
        if (SheetRequest::AddPageCallback callback = request.addPageCallback()) {
            callback(1, request.callbackData());
        }
        return state().script.addPagesAnswer;
    }

    std::int16_t show(SheetRequest& request, std::int16_t code) override {
        record("show " + std::to_string(code) + " " + std::to_string(request.kindBits()));
        if (state().script.onRequest) {
            state().script.onRequest(request);
        }
        const std::int16_t answer = state().script.showAnswer;
        // Only 1 marks the request confirmed; with 2, say, the result field keeps what it already
        // held.
        if (answer == 1) {
            request.setResult(SheetRequest::kConfirmed);
        }
        return answer;
    }

    void releasePages() override { record("release pages"); }
};

const PropertySheetSeam defaultSeam;
const PropertySheetSeam* installedSeam = nullptr;

} // namespace

PropertySheetLauncher::~PropertySheetLauncher() = default;

PropertySheetSeam::~PropertySheetSeam() = default;

std::unique_ptr<PropertySheetLauncher> PropertySheetSeam::makeLauncher() const {
    // A scripted failure returns before the record, so the log shows no "make" for it.
    if (state().script.launcherFails) {
        return nullptr;
    }
    record("make");
    return std::make_unique<RecordingLauncher>();
}

std::int16_t PropertySheetSeam::configToSettings(const std::uint8_t* block,
                                                 std::size_t size) const {
    record("config " + std::to_string(size));
    state().configBlock.assign(block, block + size);
    return state().script.configToSettingsAnswer != 0 ? 1 : 0;
}

bool PropertySheetSeam::showsSheet() const {
    return false;
}

const PropertySheetSeam& PropertySheetSeam::installed() {
    return installedSeam != nullptr ? *installedSeam : defaultSeam;
}

void PropertySheetSeam::install(const PropertySheetSeam* seam) {
    installedSeam = seam;
}

PropertySheetScript& propertySheetScript() {
    return state().script;
}

const std::vector<std::string>& propertySheetLog() {
    return state().log;
}

const std::vector<std::uint8_t>& lastConfigToSettingsBlock() {
    return state().configBlock;
}

void resetPropertySheets() {
    // The state is assigned in place, so references handed out earlier stay usable and see the
    // cleared values. A launcher destroyed after this still adds its "delete" to the new log.
    state() = SheetState{};
}
