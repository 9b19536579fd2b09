// One paint of the page preview: a 160 x 160 control showing 16 pages per sheet with borders
// over the sample model's sheet, every page with its text lines and the first with the chart.
#include "dialogs/GPreviewWrapper.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/SheetFixture.h"
#include "ui/UIHelpers.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE leaves the other
// messages to its default handling.
BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

void PreviewPaint(benchmark::State& state) {
    const HANDLE16 module = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
    loadResourceModule("PRINTRES.DLL");
    SheetFixture sheet;
    auto* resolutions = new GAttributeComposite(kResolutionListId);
    auto* square = new GAttributeComposite(kResolutionId);
    square->insert(new GValueAttribute(600, kXResolutionId));
    square->insert(new GValueAttribute(600, kYResolutionId));
    resolutions->insert(square);
    // The fixture's own resolution list is taken out and deleted before the 600 by 600 one goes in
    // under the same id. Deleting null does nothing, so a missing list is no problem.
    delete sheet.deviceData().removeById(kResolutionListId);
    sheet.deviceData().insert(resolutions);
    auto* layout = new GAttributeComposite(kNUpId);
    layout->insert(new GValueAttribute(16, kPagesPerSheetId));
    layout->insert(new GValueAttribute(1, kDrawBordersId));
    layout->insert(new GValueAttribute(0, kPageOrderId));
    sheet.settings().insert(layout);
    // Argument 1: the mirrored picture, drawn off screen and turned.
    sheet.settings().insert(new GValueAttribute(std::int16_t(state.range(0)), kMirrorImageId));
    const HWND page = CreateDialogParam(module, 6000, 0, pageProcedure, 0);
    const GWrapper::ControlEntry controls[] = {{1070, 901}, {0, 0}};
    GPreviewWrapper preview(new GPreviewFeature(sheet.guardian()), controls);
    preview.setDialog(page);
    // Done once ahead of the loop, which then times the painting and not the refresh.
    preview.refresh(1);
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    // Made from the screen context, not from dc: a new memory context holds a 1 x 1 monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    const HBITMAP canvas = CreateCompatibleBitmap(screen, 160, 160);
    const HGDIOBJ old = SelectObject(dc, canvas);
    DrawItem item;
    item.controlId = 1070;
    item.itemAction = ODA_DRAWENTIRE;
    item.dc = dc;
    item.rectangle = RECT{0, 0, 160, 160};
    for (auto _ : state) {
        // Each paint starts in pixel units, whatever mapping mode the one before left in dc, so
        // the 160 x 160 rectangle covers the canvas exactly.
        SetMapMode(dc, MM_TEXT);
        preview.paint(item);
        benchmark::DoNotOptimize(preview.extent());
    }
    // GDI does not delete a bitmap that is selected into a context, so the first bitmap goes back
    // in before the canvas is deleted.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(0, screen);
    DestroyWindow(page);
    freeResourceModule();
}
// Argument 0 paints the picture directly and 1 paints it mirrored, so the difference between the
// two is the cost of turning it.
BENCHMARK(PreviewPaint)->Arg(0)->Arg(1);

} // namespace
