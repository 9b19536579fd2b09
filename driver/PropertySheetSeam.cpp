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

} // namespace

PropertySheetLauncher::~PropertySheetLauncher() {
    record("delete");
}

std::int16_t PropertySheetLauncher::addPages(SheetRequest& request) {
    record("add " + std::to_string(request.kindBits()));
    if (state().script.onRequest) {
        state().script.onRequest(request);
    }
    if (SheetRequest::AddPageCallback callback = request.addPageCallback()) {
        callback(1, request.callbackData());
    }
    return state().script.addPagesAnswer;
}

std::int16_t PropertySheetLauncher::show(SheetRequest& request, std::int16_t code) {
    record("show " + std::to_string(code) + " " + std::to_string(request.kindBits()));
    if (state().script.onRequest) {
        state().script.onRequest(request);
    }
    const std::int16_t answer = state().script.showAnswer;
    if (answer == 1) {
        request.setResult(SheetRequest::kConfirmed);
    }
    return answer;
}

void PropertySheetLauncher::releasePages() {
    record("release pages");
}

std::unique_ptr<PropertySheetLauncher> makePropertySheetLauncher() {
    if (state().script.launcherFails) {
        return nullptr;
    }
    record("make");
    return std::make_unique<PropertySheetLauncher>();
}

std::int16_t runConfigToSettings(const std::uint8_t* block, std::size_t size) {
    record("config " + std::to_string(size));
    state().configBlock.assign(block, block + size);
    return state().script.configToSettingsAnswer != 0 ? 1 : 0;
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
    state() = SheetState{};
}
