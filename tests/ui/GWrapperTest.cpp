/*
 * Checks how a wrapper ties a feature to a group of dialog controls: it copies a table of control
 * ids, is attached to a page, and then passes enabled and visible states on to the windows. A test
 * subclass logs the virtual calls, so their order can be compared. Tests that touch windows call
 * open() first, which builds the sheet, the feature, the wrapper and the page and attaches them;
 * the others use wrappers without a feature. The wrapper remembers the state it last applied, so
 * several tests change the windows behind its back to see whether a call really sends anything.
 * The last test covers the list that owns wrappers.
 */
#include "ui/GWrapper.h"

#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "ui/GFeature.h"
#include "ui/GWrapperList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The format combo, its size button and its label on the page "Papier".
constexpr GWrapper::ControlEntry kControls[] = {{2015, 202}, {2014, 215}, {2013, 202}, {0, 0}};

class TestWrapper : public GWrapper {
public:
    TestWrapper(GFeature* feature, const ControlEntry* controls, int* deleted = nullptr)
        : GWrapper(feature, controls), deleted_(deleted) {}
    ~TestWrapper() override {
        if (deleted_ != nullptr) {
            ++*deleted_;
        }
    }
    // Returns 7, a value with no meaning of its own, so that a test can see refresh() hand it on.
    std::int16_t updateControls(std::int16_t force) override {
        calls.push_back("update " + std::to_string(force));
        return 7;
    }
    void readControls() override { calls.push_back("read"); }
    void updateState() override { calls.push_back("state"); }
    void onAttached() override { calls.push_back("attached"); }

    std::vector<std::string> calls;

private:
    int* deleted_;
};

BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    // TRUE for WM_INITDIALOG lets the dialog manager set the default focus; FALSE for the rest
    // leaves the messages to its default handling.
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

class WrapperTest : public PlatformTest {
protected:
    // Builds everything in the order of dependence: the module must be registered before the page
    // can be created from its template, and the page must exist before the wrapper is attached.
    void open(DWORD sheetFlags = 0) {
        sheet = std::make_unique<SheetFixture>(sheetFlags);
        feature = std::make_unique<GFeature>(sheet->guardian());
        wrapper = std::make_unique<TestWrapper>(feature.get(), kControls);
        const HANDLE16 instance = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
        page = CreateDialogParam(instance, 2000, 0, pageProcedure, 0);
        // A fatal assertion here leaves only open(), not the calling test, which would go on
        // without a page.
        ASSERT_NE(page, 0);
        ShowWindow(page, SW_SHOW);
        wrapper->setDialog(page);
    }
    HWND control(std::size_t index) { return GetDlgItem(page, INT16(kControls[index].controlId)); }
    // Goes straight to the windows, so the wrapper's remembered state no longer matches what is on
    // screen. The loop stops at 3 to leave out the terminator.
    void disableAll() {
        for (std::size_t i = 0; i < 3; ++i) {
            EnableWindow(control(i), FALSE16);
        }
    }
    bool anyEnabled() {
        return IsWindowEnabled(control(0)) || IsWindowEnabled(control(1)) ||
               IsWindowEnabled(control(2));
    }

    // Destroyed in reverse order: the wrapper goes before the feature it points to, and the
    // feature before its sheet.
    std::unique_ptr<SheetFixture> sheet;
    std::unique_ptr<GFeature> feature;
    std::unique_ptr<TestWrapper> wrapper;
    HWND page = 0;
};

TEST_F(WrapperTest, StartsShownAndEnabledWithItsOwnCopyOfTheTable) {
    // The entry after the terminator must be ignored, and the change to the first id below must
    // not reach the wrapper.
    GWrapper::ControlEntry table[] = {{2015, 202}, {0, 0}, {77, 1}};
    TestWrapper copied(nullptr, table);
    table[0].controlId = 3000;
    EXPECT_EQ(copied.controlCount(), 1u) << "up to and including the terminator";
    EXPECT_EQ(copied.controlId(0), 2015);
    EXPECT_EQ(copied.controlTable()[1].controlId, 0);
    // An index past the table gives 0 and reads nothing beyond its end.
    EXPECT_EQ(copied.controlId(5), 0);
    EXPECT_EQ(copied.visible(), 1);
    EXPECT_EQ(copied.enabled(), 1);
    EXPECT_EQ(copied.dialogWindow(), 0);
    EXPECT_TRUE(copied.isSame(copied));

    // The id -1 becomes 0xFFFF and matches the second entry; widened with its sign it would be
    // 0xFFFFFFFF and match neither. The terminator's 0 does not count as a control id.
    const GWrapper::ControlEntry wide[] = {{0x1FFFF, 0}, {0xFFFF, 0}, {0, 0}};
    TestWrapper ids(nullptr, wide);
    EXPECT_TRUE(ids.hasControlId(-1)) << "the 16-bit id zero-extended";
    EXPECT_FALSE(ids.hasControlId(0));
}

TEST_F(WrapperTest, RefreshAndTheBaseMessageRule) {
    open();
    EXPECT_EQ(wrapper->calls, std::vector<std::string>{"attached"});
    // refresh() calls updateState before updateControls and passes its argument to the latter. Of
    // the two messages, only WM_COMMAND leads to readControls and returns 1.
    EXPECT_EQ(wrapper->refresh(1), 7);
    EXPECT_EQ(wrapper->onMessage(WM_NOTIFY, 0, 0), 0);
    EXPECT_EQ(wrapper->onMessage(WM_COMMAND, 2015, 0), 1);
    EXPECT_EQ(wrapper->calls, (std::vector<std::string>{"attached", "state", "update 1", "read"}))
        << "WM_NOTIFY reads nothing";
    EXPECT_TRUE(wrapper->ownsControlWindow(control(1)));
    EXPECT_FALSE(wrapper->ownsControlWindow(GetDlgItem(page, 2016)));
    EXPECT_FALSE(wrapper->ownsControlWindow(0));
}

TEST_F(WrapperTest, AReadOnlySheetNeverEnablesAControl) {
    open(1);
    disableAll();
    // Taken after disableAll(), so that the test's own calls are not counted.
    const std::size_t logged = windowLog().size();
    // Alternating states keep the once-per-change rule from hiding a message: here it must be the
    // read-only sheet that holds it back. Attaching again before setEnabled serves the same end.
    for (const std::int16_t state : {0, 1, 0}) {
        wrapper->applyState(state);
    }
    wrapper->enableControl(0, 1);
    wrapper->setDialog(page);
    wrapper->setEnabled(1);
    EXPECT_FALSE(anyEnabled());
    EXPECT_EQ(windowLog().size(), logged) << "no WM_ENABLE was sent";
}

TEST_F(WrapperTest, StatesReachTheControlsOncePerChange) {
    open();
    disableAll();
    wrapper->setEnabled(1);
    EXPECT_TRUE(IsWindowEnabled(control(0)) && IsWindowEnabled(control(2)));
    // The controls are now disabled, but the wrapper still remembers having enabled them, so the
    // repeated call is skipped.
    disableAll();
    wrapper->setEnabled(1);
    EXPECT_FALSE(anyEnabled()) << "the second call with the same value sends nothing";
    wrapper->setDialog(page);
    wrapper->setEnabled(1);
    EXPECT_TRUE(IsWindowEnabled(control(1))) << "an attach forgets the state applied";

    const std::size_t logged = windowLog().size();
    wrapper->applyState(3);
    EXPECT_EQ(windowLog().size(), logged) << "state 3 changes nothing";

    // State 2 hides and disables the controls; state 1, further down, shows them again but leaves
    // them disabled.
    wrapper->applyState(2);
    EXPECT_FALSE(IsWindowVisible(control(0)));
    EXPECT_FALSE(IsWindowEnabled(control(0)));
    wrapper->showControl(0, 1);
    EXPECT_FALSE(IsWindowVisible(control(0))) << "a hidden wrapper shows no control";
    wrapper->applyState(1);
    EXPECT_TRUE(IsWindowVisible(control(0)));
    EXPECT_FALSE(IsWindowEnabled(control(0)));
    // The wrapper's state limits single controls one way only: it can refuse to show or enable
    // one, but not to hide it.
    wrapper->showControl(2, 0);
    EXPECT_FALSE(IsWindowVisible(control(2))) << "a control can always be hidden";
    wrapper->enableControl(1, 1);
    EXPECT_FALSE(IsWindowEnabled(control(1))) << "a disabled wrapper enables no control";
}

TEST_F(WrapperTest, TheListKeepsItsOrderAndDeletesEveryWrapper) {
    int deleted = 0;
    {
        GWrapperList list;
        auto* first = new TestWrapper(nullptr, kControls, &deleted);
        auto* second = new TestWrapper(nullptr, kControls, &deleted);
        // The list takes ownership of the raw pointers and skips null, so the size is 2. After
        // clear() both pointers dangle and must not be used.
        list.add(first);
        list.add(nullptr);
        list.add(second);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(&list.at(0), first);
        EXPECT_EQ(&list.at(1), second);
        list.clear();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(list.size(), 0u);
        // Left in the list on purpose, so its destructor has one to delete: 2 from clear() plus 1
        // makes 3.
        list.add(new TestWrapper(nullptr, kControls, &deleted));
    }
    EXPECT_EQ(deleted, 3) << "through the virtual destructor, also at the list's end";
}

} // namespace
