// A page of the driver's resources over the sample sheet, for the tests of the option
// wrappers: the resource module registered (its strings changeable first) and loaded, the
// dialog made from its template, and the messages the page would hand a wrapper.
#pragma once

#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "ui/GWrapper.h"
#include "ui/UIHelpers.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

// Gives the option tests a dialog page over a sample sheet and lets them send a wrapper the
// messages a page would pass on. A test calls openPage first, binds its wrapper to the returned
// window, changes controls and then calls one of the notify helpers, which go straight to
// onMessage. Settings can be written and read before a page exists. The module is freed before the
// platform's own teardown.
class OptionPageTest : public PlatformTest {
protected:
    static constexpr char kModule[] = "PRINTRES.DLL";

    void TearDown() override {
        if (loaded_) {
            freeResourceModule();
        }
        PlatformTest::TearDown();
    }

    // Registers and loads the module with the strings changed, then makes the page.
    platform::HWND openPage(UINT templateId, const std::map<UINT, std::string>& strings = {}) {
        // Strings are replaced by id in a local image before it is registered; ids not named keep
        // their text.
        platform::ModuleImage image = resources::resourceModuleImage();
        for (const auto& [id, text] : strings) {
            image.strings[id] = text;
        }
        const HANDLE16 instance = platform::registerModule(kModule, image);
        loaded_ = loadResourceModule(kModule) == 1;
        EXPECT_TRUE(loaded_);
        page_ = platform::CreateDialogParam(instance, templateId, 0, pageProcedure, 0);
        EXPECT_NE(page_, 0);
        // IsWindowVisible also looks at the parent windows, so isVisible would be false for each
        // control of a page left hidden.
        platform::ShowWindow(page_, platform::SW_SHOW);
        return page_;
    }

    // A value attribute of the settings root (added or set).
    void setSetting(std::int32_t key, std::int16_t value) {
        // A missing key and an attribute of another type both give null here, and then a new value
        // attribute is added. Its constructor takes the value first and the key second.
        if (auto* found = dynamic_cast<GValueAttribute*>(findSetting(&sheet.settings(), key))) {
            found->setValue(value);
        } else {
            sheet.settings().insert(new GValueAttribute(value, key));
        }
    }
    // -99 stands for a key that cannot be read, so tests should not store that number themselves.
    std::int32_t setting(std::int32_t key) {
        std::int32_t value = -99;
        if (!sheet.guardian().settingsAccessor().getInt(key, value)) {
            return -99;
        }
        return value;
    }

    // Packs lParam the 16-bit way, with the notice code in the high word and the control's handle
    // in the low word: code 1 and handle 0x20 give 0x00010020.
    static LONG command(WORD code, platform::HWND control) {
        return static_cast<LONG>((static_cast<std::uint32_t>(code) << 16) |
                                 static_cast<std::uint16_t>(control));
    }
    // A click or selection change of the control handed to the wrapper.
    std::int16_t notifyCommand(GWrapper& wrapper, INT16 id, WORD code) {
        return wrapper.onMessage(platform::WM_COMMAND, static_cast<WORD>(id),
                                 command(code, platform::GetDlgItem(page_, id)));
    }
    std::int16_t notifyHeader(GWrapper& wrapper, WORD from, WORD code) {
        const platform::NotifyHeader header{platform::GetDlgItem(page_, INT16(from)), from, code};
        // The far reference points into this local array, so the array is declared first and
        // outlives it. The lParam is valid just for the duration of the call.
        std::array<BYTE, platform::kNotifyHeaderSize> bytes = platform::notifyHeaderBytes(header);
        const platform::ScopedFarReference reference(bytes.data(), platform::kNotifyHeaderKind,
                                                     bytes.size());
        return wrapper.onMessage(platform::WM_NOTIFY, from, reference.lParam());
    }
    std::int16_t notifyUpDown(GWrapper& wrapper, WORD from, INT16 delta) {
        platform::UpDownNotify notify;
        notify.header = {platform::GetDlgItem(page_, INT16(from)), from, platform::UDN_DELTAPOS};
        notify.delta = delta;
        std::array<BYTE, platform::kUpDownNotifySize> bytes = platform::upDownNotifyBytes(notify);
        const platform::ScopedFarReference reference(bytes.data(), platform::kNotifyHeaderKind,
                                                     bytes.size());
        return wrapper.onMessage(platform::WM_NOTIFY, from, reference.lParam());
    }
    bool isEnabled(INT16 id) const {
        return platform::IsWindowEnabled(platform::GetDlgItem(page_, id)) != 0;
    }
    bool isVisible(INT16 id) const {
        return platform::IsWindowVisible(platform::GetDlgItem(page_, id)) != 0;
    }
    bool isChecked(INT16 id) const { return platform::IsDlgButtonChecked(page_, id) != 0; }

    SheetFixture sheet;
    platform::HWND page_ = 0;

private:
    // Notices from the page's own controls are ignored here, so a wrapper sees nothing but what a
    // test hands it.
    static BOOL pageProcedure(platform::HWND, UINT message, WORD, LONG) {
        return message == platform::WM_INITDIALOG ? TRUE16 : FALSE16;
    }

    bool loaded_ = false;
};
