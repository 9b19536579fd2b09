// A page or dialog template of the driver's resources over the sample sheet, as the sheet
// shows it: the resource module registered with the sample's strings and loaded (and the
// driver instance set), the printer "Office" of the sample driver installed with the stand-in
// services factory current, and a page whose controls' messages (owner drawing included) go to
// the wrappers of `forwarded()`. Tests edit the settings before the guardian is first used.
#pragma once

#include "driver/GOSServicesFactory.h"
#include "foundation/GValueAttribute.h"
#include "host/SampleModelData.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "tests/support/TestServicesFactory.h"
#include "ui/GWrapper.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class WrapperPage : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(platform::installPrinter("Office", "Test Model", "LPT1:"));
        services = new TestServicesFactory; // current; the holder owns it
        module_ = registerDriverResourceModule();
        ASSERT_EQ(loadResourceModule(sample::kConfigurationString), 1);
        setDriverInstance(module_);
    }
    void TearDown() override {
        forwarded().clear();
        freeResourceModule();
        setDriverInstance(0);
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    // The template made and shown, the wrappers attached and refreshed.
    platform::HWND open(UINT templateId, const std::vector<GWrapper*>& wrappers) {
        page_ = platform::CreateDialogParam(module_, templateId, 0, procedure, 0);
        EXPECT_NE(page_, 0);
        platform::ShowWindow(page_, platform::SW_SHOW);
        forwarded() = wrappers;
        for (GWrapper* wrapper : wrappers) {
            wrapper->setDialog(page_);
            wrapper->refresh(1);
        }
        return page_;
    }
    // A value attribute of the settings root (replacing one there) and a UI-state entry.
    void set(std::int32_t key, std::int16_t value) {
        delete sheet.settings().removeById(key);
        sheet.settings().insert(new GValueAttribute(value, key));
    }
    void setState(std::int32_t key, std::int16_t value) {
        ASSERT_TRUE(sheet.guardian().uiStateAccessor().setInt(key, value)) << key;
    }
    void setPrinterText(const char* name, const char* text) {
        ASSERT_TRUE(services->setPrinterString(sheet.driver(), name, text)) << name;
    }
    // A click of the control handed to the wrapper, as the page hands it.
    static std::int16_t click(GWrapper& wrapper, platform::HWND page, INT16 id) {
        return wrapper.onMessage(
            platform::WM_COMMAND, static_cast<WORD>(id),
            static_cast<LONG>(static_cast<std::uint16_t>(platform::GetDlgItem(page, id))));
    }

    static std::vector<GWrapper*>& forwarded() {
        static std::vector<GWrapper*> wrappers;
        return wrappers;
    }

    TestServicesFactory* services = nullptr;
    SheetFixture sheet;
    platform::HWND page_ = 0;

private:
    static BOOL procedure(platform::HWND, UINT message, WORD wParam, LONG lParam) {
        if (message == platform::WM_INITDIALOG) {
            return TRUE16;
        }
        if (message == platform::WM_DRAWITEM || message == platform::WM_COMMAND) {
            for (GWrapper* wrapper : forwarded()) {
                if (wrapper->hasControlId(static_cast<std::int16_t>(wParam))) {
                    wrapper->onMessage(message, wParam, lParam);
                    return TRUE16;
                }
            }
        }
        return FALSE16;
    }

    HANDLE16 module_ = 0;
};
