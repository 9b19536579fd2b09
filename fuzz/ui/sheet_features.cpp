// The option models of the paper page, the finishing page with its print quality, the configure
// page and its further options and of two-sided printing, and their wrappers over settings and
// device data of any content: a sheet of the sample model whose settings are an attribute-tree
// stream (full mode, read against the sample's defaults) and whose device data hold a copy of
// them (so the stream brings the device lists, the tray order, the form-to-tray table and the
// print-quality profiles), the pages of the driver's resources, then each pair made, attached,
// refreshed with force 0 and 1, fed the messages of its controls, read and destroyed, on page
// parts taken from the input's last bytes; the question mark and the logo among them, the
// logo's click running the driver information dialog; and the pairs no page places, on a
// small page of their own.
// Input: byte 0 the number of script bytes at the end (at most 64), then the stream, then the
// script.
#include "foundation/SettingIds.h"
#include "fuzz/support/SampleSettingsInput.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/pipeline/RasterClasses.h"
#include "resources/ResourceModule.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "tests/support/UnplacedOptionsPage.h"
#include "ui/GAccessoryTrayFeature.h"
#include "ui/GAccessoryTrayWrapper.h"
#include "ui/GBaseModelFeature.h"
#include "ui/GBaseModelWrapper.h"
#include "ui/GClikmapWrapper.h"
#include "ui/GDWSFeature.h"
#include "ui/GDWSWrapper.h"
#include "ui/GDestinationBinFeature.h"
#include "ui/GDestinationBinWrapper.h"
#include "ui/GEnvFeederFeature.h"
#include "ui/GEnvFeederWrapper.h"
#include "ui/GFormToTrayLinkFeature.h"
#include "ui/GFormToTrayLinkWrapper.h"
#include "ui/GGuardian.h"
#include "ui/GImageDisplayFeature.h"
#include "ui/GImageDisplayWrapper.h"
#include "ui/GJPEGFeature.h"
#include "ui/GJPEGWrapper.h"
#include "ui/GKVWAboutFeature.h"
#include "ui/GKVWDIMMInstalledFeature.h"
#include "ui/GKVWDIMMInstalledWrapper.h"
#include "ui/GKVWPrintQualityFeature.h"
#include "ui/GKVWPrintQualityWrapper.h"
#include "ui/GKVWQXLogoWrapper.h"
#include "ui/GLargeInputUnitFeature.h"
#include "ui/GLargeInputUnitWrapper.h"
#include "ui/GMailboxUnitFeature.h"
#include "ui/GMailboxUnitWrapper.h"
#include "ui/GManlDuplexFeature.h"
#include "ui/GManlDuplexWrapper.h"
#include "ui/GManualDuplexFeature.h"
#include "ui/GManualDuplexWrapper.h"
#include "ui/GMarbonisDuplexerUnitFeature.h"
#include "ui/GMarbonisDuplexerUnitWrapper.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"
#include "ui/GMarbonisPaperTrayWrapper.h"
#include "ui/GMediaTypeWrapper.h"
#include "ui/GPQDetailsWrapper.h"
#include "ui/GPQLabelWrapper.h"
#include "ui/GPrinterLightsFeature.h"
#include "ui/GPrinterLightsWrapper.h"
#include "ui/GQMarkFeature.h"
#include "ui/GQMarkWrapper.h"
#include "ui/GQuorixFeature.h"
#include "ui/GQuorixWrapper.h"
#include "ui/GSourcemapFeature.h"
#include "ui/GStlheadDWSFeature.h"
#include "ui/GStlheadDWSWrapper.h"
#include "ui/GStraightPaperPathWrapper.h"
#include "ui/GTervikTotalMemoryFeature.h"
#include "ui/GTervikTotalMemoryWrapper.h"
#include "ui/PrintQualityOptions.h"
#include "ui/UIHelpers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr UINT kPaperPage = 2000;
constexpr UINT kFinishingPage = 3000;
constexpr UINT kConfigurePage = 7000;
constexpr UINT kMoreOptionsDialog = 7500;
constexpr UINT kInstructionsDialog = 7400;
constexpr char kModule[] = "PRINTRES.DLL";

BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

// The messages a pair's controls send: a command of any notification from its first control,
// the owner-drawing questions with records of the script's items, and a stale record.
void feedMessages(GWrapper& wrapper, HWND page, fuzz::FuzzInput& script) {
    const WORD id = static_cast<WORD>(wrapper.controlId(0));
    wrapper.onMessage(WM_COMMAND, id, static_cast<LONG>(DWORD(script.word()) << 16));
    wrapper.onMessage(WM_COMMAND, id, static_cast<LONG>(DWORD(1) << 16));
    SetCursorPos(script.signedWord(), script.signedWord());
    wrapper.onMessage(WM_SETCURSOR, id, 0);
    wrapper.onMessage(WM_COMMAND, id, 0);
    std::array<BYTE, kMeasureItemSize> question = measureItemBytes(MeasureItem{ODT_LISTBOX, id});
    {
        ScopedFarReference reference(question.data(), kMeasureItemKind, question.size());
        wrapper.onMessage(WM_MEASUREITEM, id, reference.lParam());
    }
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP canvas = CreateCompatibleBitmap(dc, 64, 16);
    const HGDIOBJ old = SelectObject(dc, canvas);
    for (int i = 0; i < 3; ++i) {
        DrawItem item;
        item.controlType = ODT_LISTBOX;
        item.controlId = id;
        item.itemId = script.word();
        item.itemAction = script.byte() % 4;
        item.itemState = script.byte();
        item.item = GetDlgItem(page, static_cast<INT16>(id));
        item.dc = dc;
        item.rectangle = RECT{0, 0, 64, static_cast<INT16>(script.byte() % 32)};
        item.itemData = script.dword();
        std::array<BYTE, kDrawItemSize> bytes = drawItemBytes(item);
        ScopedFarReference reference(bytes.data(), kDrawItemKind, bytes.size());
        wrapper.onMessage(WM_DRAWITEM, id, reference.lParam());
    }
    wrapper.onMessage(WM_DRAWITEM, id, static_cast<LONG>(script.dword()));
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

// Made, attached, refreshed, fed, read and destroyed on each part of the script.
template <class Make>
void runMadePair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script, Make make) {
    for (int part = 0; part < 2; ++part) {
        guardian.uiStateAccessor().setInt(kPagePartChoiceId, script.signedWord());
        guardian.uiStateAccessor().setInt(kMediaTypeListMessageId, script.signedWord());
        const std::unique_ptr<GWrapper> wrapper = make();
        wrapper->setDialog(page);
        wrapper->refresh(0);
        wrapper->refresh(1);
        feedMessages(*wrapper, page, script);
        wrapper->readControls();
        wrapper->refresh(0);
    }
}

// The printer picture of the paper page (interactive) and of the configuration page.
template <std::int16_t Interactive> class PrinterPicture : public GClikmapWrapper {
public:
    explicit PrinterPicture(GGuardian& owner)
        : GClikmapWrapper(new GSourcemapFeature(owner), kPaperControls, Interactive) {}
};

template <class Wrapper> void runPair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script) {
    runMadePair(guardian, page, script, [&] { return std::make_unique<Wrapper>(guardian); });
}

// A pair made over its feature and the wrapper's own control table.
template <class Wrapper, class Feature>
void runFeaturePair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script) {
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<Wrapper>(new Feature(guardian), Wrapper::kControls);
    });
}

// The question mark of the media type list (the second kind of picture) and the logo, whose
// click opens the driver information dialog over settings of any content.
const GWrapper::ControlEntry kQuestionMark[] = {{11585, -1}, {0, 0}};
class MediaTypeQuestionMark : public GQMarkWrapper {
public:
    explicit MediaTypeQuestionMark(GGuardian& owner)
        : GQMarkWrapper(new GQMarkFeature(owner, kMediaTypeListStateId, kMediaTypeListMessageId),
                        kQuestionMark, 1) {}
};
class Logo : public GKVWQXLogoWrapper {
public:
    explicit Logo(GGuardian& owner) : GKVWQXLogoWrapper(new GKVWAboutFeature(owner)) {}
};

// A pair as the page builder makes it: the wrapper over a new feature of the sheet and its
// control table; the details buttons without their dialog.
template <class Wrapper, class Feature> struct Made : Wrapper {
    explicit Made(GGuardian& guardian) : Wrapper(new Feature(guardian), Wrapper::kControls) {}
};
template <class Wrapper, class Feature> struct Details : Wrapper {
    explicit Details(GGuardian& guardian)
        : Wrapper(new Feature(guardian), nullptr, Wrapper::kControls) {}
};

HANDLE16 resourceModule = 0;
HANDLE16 unplacedModule = 0;

// The two-sided pairs on their pages: "Wykończenie", "Konfiguruj" and the instructions.
void runTwoSidedPairs(GGuardian& guardian, fuzz::FuzzInput& script) {
    const HWND finishing = CreateDialogParam(resourceModule, kFinishingPage, 0, pageProcedure, 0);
    runFeaturePair<GManlDuplexWrapper, GManlDuplexFeature>(guardian, finishing, script);
    runFeaturePair<GStraightPaperPathWrapper, GManlDuplexFeature>(guardian, finishing, script);
    DestroyWindow(finishing);
    const HWND configure = CreateDialogParam(resourceModule, kConfigurePage, 0, pageProcedure, 0);
    runFeaturePair<GManualDuplexWrapper, GManualDuplexFeature>(guardian, configure, script);
    DestroyWindow(configure);
    const HWND instructions =
        CreateDialogParam(resourceModule, kInstructionsDialog, 0, pageProcedure, 0);
    runFeaturePair<GImageDisplayWrapper, GImageDisplayFeature>(guardian, instructions, script);
    DestroyWindow(instructions);
}

// The print-quality pairs of "Wykończenie".
void runPrintQualityPairs(GGuardian& guardian, fuzz::FuzzInput& script) {
    const HWND finishing = CreateDialogParam(resourceModule, kFinishingPage, 0, pageProcedure, 0);
    runPair<Made<GKVWPrintQualityWrapper, GKVWPrintQualityFeature>>(guardian, finishing, script);
    runPair<Made<GKVWPQWrapperPCL5, GKVWDefCustPrintQualityFeature>>(guardian, finishing, script);
    runPair<Made<GPQLabelWrapper, GKVWPrintQualityFeature>>(guardian, finishing, script);
    runPair<Made<GPQLabelWrapperPCL5, GKVWDefCustPrintQualityFeature>>(guardian, finishing, script);
    runPair<Details<GPQDetailsWrapperXL, GKVWPrintQualityFeature>>(guardian, finishing, script);
    runPair<Details<GPQDetailsWrapperPCL5, GKVWDefCustPrintQualityFeature>>(guardian, finishing,
                                                                            script);
    runPair<Made<GTrueTypeWrapper, GTrueTypeFeature>>(guardian, finishing, script);
    runPair<Made<GPatternWrapper, GPatternFeature>>(guardian, finishing, script);
    DestroyWindow(finishing);
}

// The printer's options on "Konfiguruj" and in its further options dialog.
void runConfigurationPairs(GGuardian& guardian, fuzz::FuzzInput& script) {
    const HWND configure = CreateDialogParam(resourceModule, kConfigurePage, 0, pageProcedure, 0);
    runFeaturePair<GBaseModelWrapper, GBaseModelFeature>(guardian, configure, script);
    runFeaturePair<GMarbonisDuplexerUnitWrapper, GMarbonisDuplexerUnitFeature>(guardian, configure,
                                                                               script);
    runFeaturePair<GLargeInputUnitWrapper, GLargeInputUnitFeature>(guardian, configure, script);
    runFeaturePair<GQuorixWrapper, GQuorixFeature>(guardian, configure, script);
    DestroyWindow(configure);
    const HWND more = CreateDialogParam(resourceModule, kMoreOptionsDialog, 0, pageProcedure, 0);
    runMadePair(guardian, more, script, [&] {
        return std::make_unique<GTervikTotalMemoryWrapper>(new GTervikTotalMemoryFeature(guardian),
                                                           GTervikTotalMemoryWrapper::kControls,
                                                           GTervikTotalMemoryWrapper::kPageRecord);
    });
    runMadePair(guardian, more, script, [&] {
        return std::make_unique<GDWSWrapper>(new GDWSFeature(guardian), GDWSWrapper::kControls,
                                             GDWSWrapper::kPageRecord);
    });
    DestroyWindow(more);
}

// The pairs no page places. The DIMM pair runs without its dialog: a modal run would wait for
// a script.
void runUnplacedPairs(GGuardian& guardian, fuzz::FuzzInput& script) {
    const HWND page = CreateDialogParam(unplacedModule, unplaced::kTestPage, 0, pageProcedure, 0);
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GJPEGWrapper>(new GJPEGFeature(guardian), unplaced::kJpegControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GEnvFeederWrapper>(new GEnvFeederFeature(guardian),
                                                   unplaced::kFeederControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GAccessoryTrayWrapper>(new GAccessoryTrayFeature(guardian),
                                                       unplaced::kAccessoryControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GMailboxUnitWrapper>(new GMailboxUnitFeature(guardian),
                                                     unplaced::kUnitControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GDestinationBinWrapper>(new GDestinationBinFeature(guardian),
                                                        unplaced::kBinControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GStlheadDWSWrapper>(new GStlheadDWSFeature(guardian),
                                                    unplaced::kMemoryControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GKVWDIMMInstalledWrapper>(new GKVWDIMMInstalledFeature(guardian),
                                                          nullptr, unplaced::kDimmControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GPrinterLightsWrapper>(new GPrinterLightsFeature(guardian),
                                                       unplaced::kLightsControls);
    });
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<GFormToTrayLinkWrapper>(new GFormToTrayLinkFeature(guardian),
                                                        unplaced::kLinkControls);
    });
    DestroyWindow(page);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::sampleSheetDriver();
    resourceModule = registerModule(kModule, resources::resourceModuleImage());
    loadResourceModule(kModule);
    setDriverInstance(resourceModule);
    ModuleImage unplacedImage;
    unplacedImage.resources[{RT_DIALOG, unplaced::kTestPage}] = unplaced::testPageTemplate();
    unplacedModule = registerModule("UNPLACED.DLL", unplacedImage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<fuzz::SampleSettingsInput> input = fuzz::readSampleSettings(data, size);
    if (!input) {
        return 0;
    }
    const std::unique_ptr<MPersistent>& settings = input->settings;
    fuzz::FuzzInput& script = input->script;
    SampleModelDriver* sampleDriver = &fuzz::sampleSheetDriver();
    MPersistent* configuration = sampleDriver->printerConfiguration();
    MPersistent* copy = settings->deepCopy();
    configuration->insert(copy);
    {
        SheetHostBlock host(sampleDriver, settings.get(), sampleDriver->deviceTree());
        GGuardian guardian(host.block());
        const HWND page = CreateDialogParam(resourceModule, kPaperPage, 0, pageProcedure, 0);
        runPair<GMarbonisFirstOtherAndCoverPagesWrapper>(guardian, page, script);
        runPair<GMarbonisPaperTrayWrapper>(guardian, page, script);
        runPair<GMediaTypeWrapper>(guardian, page, script);
        runPair<PrinterPicture<1>>(guardian, page, script);
        runPair<PrinterPicture<0>>(guardian, page, script);
        runPair<MediaTypeQuestionMark>(guardian, page, script);
        runPair<Logo>(guardian, page, script);
        DestroyWindow(page);
        runTwoSidedPairs(guardian, script);
        runPrintQualityPairs(guardian, script);
        runConfigurationPairs(guardian, script);
        runUnplacedPairs(guardian, script);
    }
    delete configuration->remove(copy);
    return 0;
}
