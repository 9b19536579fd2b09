#include "ui/GPrinterLightsWrapper.h"

#include "driver/GOSServicesFactory.h"
#include "ui/GPrinterLightsFeature.h"
#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

namespace {

constexpr UINT kNotStartedText = 15004;
constexpr UINT kNotStartedCaption = 15006;
// At or below this the shell could not open the file.
constexpr HANDLE16 kShellFailureLimit = 32;

} // namespace

GPrinterLightsWrapper::GPrinterLightsWrapper(GPrinterLightsFeature* feature,
                                             const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GPrinterLightsWrapper::~GPrinterLightsWrapper() {
    delete feature_;
}

std::int16_t GPrinterLightsWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_COMMAND && wParam == static_cast<WORD>(controlId(0)) &&
        static_cast<WORD>(static_cast<std::uint32_t>(lParam) >> 16) == BN_CLICKED) {
        // Without a services factory there is no module directory: the page is looked for
        // under the root, and the shell's failure is shown as for any missing page.
        GOSServicesFactory* services = GOSServicesFactory::instance();
        const std::string page =
            (services != nullptr ? services->moduleDirectory() : std::string()) + kHelpPage;
        if (ShellExecute(dialogWindow(), "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL) <=
            kShellFailureLimit) {
            messageBox(resourceString(kNotStartedText).c_str(),
                       resourceString(kNotStartedCaption).c_str(), MB_ICONEXCLAMATION);
        }
    }
    return 1;
}

void GPrinterLightsWrapper::updateState() {
    applyState(feature_->uiState());
}
