/*
 * Shows the driver's property sheet through an extension UI manager. A launcher holds one manager
 * for its lifetime and remembers the last request as a far reference, which is resolved again when
 * its pages are released. The configuration call needs no launcher: it lends a private copy of the
 * block to a temporary manager through the far reference table.
 */
#include "dialogs/GPropertySheetSeam.h"

#include "driver/SheetRequest.h"
#include "driver/UiHostBlock.h"
#include "platform/win16/FarReferenceTable.h"
#include "ui/GExtensionUIManager.h"

#include <algorithm>
#include <array>

namespace {

// A launcher of the seam: the manager's sheet over the request last shown, released by
// releasePages (or at the end, when the caller did not).
class ExtensionSheetLauncher : public PropertySheetLauncher {
public:
    ~ExtensionSheetLauncher() override {
        // The pages go first, because releasing them needs the manager that the next call
        // destroys.
        releasePages();
        manager_->destroy(1);
    }

    std::int16_t addPages(SheetRequest& request) override { return show(request, 0); }

    std::int16_t show(SheetRequest& request, std::int16_t code) override {
        request_ = request.reference();
        return manager_->showPropertySheet(request, WORD(code));
    }

    void releasePages() override {
        if (SheetRequest* request = SheetRequest::fromReference(request_)) {
            manager_->releasePages(*request);
        }
    }

private:
    GExtensionUIManager* manager_ = GExtensionUIManager::create();
    FARREF request_ = 0;
};

} // namespace

std::unique_ptr<PropertySheetLauncher> GPropertySheetSeam::makeLauncher() const {
    return std::make_unique<ExtensionSheetLauncher>();
}

std::int16_t GPropertySheetSeam::configToSettings(const std::uint8_t* block,
                                                  std::size_t size) const {
    if (block == nullptr || size < uihost::kSize) {
        return 0;
    }
    std::array<std::uint8_t, uihost::kSize> copy{};
    // A longer block is accepted, but no more than its first kSize bytes are passed on.
    std::copy_n(block, copy.size(), copy.begin());
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    const FARREF host = table.add(copy.data(), uihost::kBlockKind, copy.size());
    const std::int16_t answer = GExtensionUIManager().configToSettings(host);
    // The reference names a local array, so it must leave the table before this function returns.
    table.remove(host);
    return answer != 0 ? 1 : 0;
}
