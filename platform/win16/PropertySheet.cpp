/*
 * Implements property sheets and tab sheets over the emulated windows. Callers pass far references
 * to byte blocks; these are decoded, each usable page is copied into a SheetPage and filed under a
 * handle, and a Sheet then owns those handles while it is shown. The Sheet makes page windows on
 * demand, lets the dialog script work on them, and finishes through OK or Cancel. The pages and
 * the procedure holders live in one shared state, and the global far reference table points into
 * them, so an object must be taken out of the table before it is freed.
 */
#include "platform/win16/PropertySheet.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/Controls.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/DialogTemplate.h"
#include "platform/win16/Modules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

const BYTE* block(DWORD reference, std::uint16_t kind, std::size_t& size) {
    size = 0;
    return FarReferenceTable::global().resolveBlock(FARREF(reference), kind, size);
}

// A procedure held where a far reference can point at it.
template <class Procedure> struct ProcedureHolder {
    // A reference points at data, so the function pointer is wrapped in an object that has an
    // address.
    Procedure procedure;
    DWORD reference;
};

template <class Procedure>
DWORD procedureReference(Procedure procedure, std::uint16_t kind,
                         std::map<Procedure, std::unique_ptr<ProcedureHolder<Procedure>>>& held) {
    if (procedure == nullptr) {
        return 0;
    }
    // One holder is kept per procedure, so repeated calls answer the same reference. If the table
    // no longer resolves that reference to this holder, a new holder is made and registered.
    std::unique_ptr<ProcedureHolder<Procedure>>& holder = held[procedure];
    FarReferenceTable& table = FarReferenceTable::global();
    if (holder == nullptr || table.resolve(holder->reference, kind) != holder.get()) {
        // The holder is on the heap, so its address survives changes of the map. It must exist
        // before it can be added, which is why its reference is filled in afterwards.
        holder =
            std::make_unique<ProcedureHolder<Procedure>>(ProcedureHolder<Procedure>{procedure, 0});
        holder->reference = table.add(holder.get(), kind);
    }
    return holder->reference;
}

template <class Procedure> Procedure procedureOf(DWORD reference, std::uint16_t kind) {
    const auto* holder =
        FarReferenceTable::global().resolveAs<ProcedureHolder<Procedure>>(FARREF(reference), kind);
    // Null for a reference that does not resolve to a holder of this kind.
    return holder != nullptr ? holder->procedure : nullptr;
}

// A page as the sheet keeps it: from a page entry (its copy, which WM_INITDIALOG and the page
// callback are handed) or from a tab entry.
struct SheetPage {
    // The far reference below points into this buffer, so it must not be resized once the page is
    // registered.
    std::vector<BYTE> entry;
    // Stays 0 for a page from a tab entry.
    DWORD entryReference = 0;
    DWORD handle = 0;
    DWORD flags = 0;
    HANDLE16 instance = 0;
    std::vector<BYTE> templateBytes;
    std::string title;
    DLGPROC procedure = nullptr;
    LPFNPSPCALLBACK callback = nullptr;
    // What the page's WM_INITDIALOG receives: the reference to the entry copy, or for a tab page
    // the value from its tab entry.
    LONG parameter = 0;
    // 0 until the page is first shown; OK and Cancel skip pages without a window.
    HWND window = 0;
    bool inSheet = false; // a shown sheet owns it
};

struct SheetState {
    std::map<DLGPROC, std::unique_ptr<ProcedureHolder<DLGPROC>>> dialogProcedures;
    std::map<LPFNPSPCALLBACK, std::unique_ptr<ProcedureHolder<LPFNPSPCALLBACK>>> pageCallbacks;
    std::map<DWORD, std::unique_ptr<SheetPage>> pages; // by handle
    int initialisations = 0;
};

SheetState& state() {
    static SheetState sheets;
    return sheets;
}

// The template's bytes and caption; false when there is none or it does not parse.
bool takeTemplate(SheetPage& page, const BYTE* bytes, std::size_t size) {
    if (bytes == nullptr) {
        return false;
    }
    const std::optional<DialogTemplate> parsed = parseDialogTemplate(bytes, size);
    if (!parsed) {
        return false;
    }
    // Copied, because the page's window is made later, when the caller's block or the resource may
    // be gone.
    page.templateBytes.assign(bytes, bytes + size);
    // The caption only fills a gap: a title set earlier from the page or tab entry takes
    // precedence.
    if (page.title.empty()) {
        page.title = parsed->caption;
    }
    return true;
}

bool takeResourceTemplate(SheetPage& page, HANDLE16 instance, DWORD name) {
    if ((name >> 16) != 0) {
        return false; // a template by name: our modules number theirs
    }
    const HRSRC found = FindResource(instance, UINT(name), RT_DIALOG);
    // Whatever fails on the way, a null result is turned away by takeTemplate.
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    return takeTemplate(page, bytes, SizeofResource(instance, found));
}

// Files the page under a new handle.
DWORD filePage(std::unique_ptr<SheetPage> page) {
    // The plain pointer is taken before ownership moves into the map. The object itself does not
    // move, so the handle in the table stays valid.
    SheetPage* kept = page.get();
    kept->handle = FarReferenceTable::global().add(kept, kPageHandleKind);
    state().pages[kept->handle] = std::move(page);
    return kept->handle;
}

DWORD pageFromEntry(const BYTE* bytes, std::size_t size) {
    const std::optional<PropertySheetPage> entry = propertySheetPageOf(bytes, size);
    if (!entry) {
        return 0;
    }
    auto page = std::make_unique<SheetPage>();
    // The entry's own size decides how much is copied, so data a caller appended after the fixed
    // fields reaches the page too.
    page->entry.assign(bytes, bytes + entry->size);
    page->flags = entry->flags;
    page->instance = entry->instance;
    page->procedure = dialogProcedureOf(entry->procedure);
    if ((entry->flags & PSP_USECALLBACK) != 0) {
        page->callback = pageCallbackOf(entry->callback);
    }
    if ((entry->flags & PSP_USETITLE) != 0) {
        // A title that cannot be read becomes empty, and the template's caption then takes its
        // place.
        page->title = messageTextOf(LONG(entry->title)).value_or(std::string());
    }
    bool made = false;
    if ((entry->flags & PSP_DLGINDIRECT) != 0) {
        std::size_t templateSize = 0;
        const BYTE* templateBytes = block(entry->templateName, kDialogTemplateKind, templateSize);
        made = takeTemplate(*page, templateBytes, templateSize);
    } else {
        made = takeResourceTemplate(*page, entry->instance, entry->templateName);
    }
    // Nothing has been registered so far, so the page can simply be dropped.
    if (!made) {
        return 0;
    }
    page->entryReference = FarReferenceTable::global().add(
        page->entry.data(), kPropertySheetPageKind, page->entry.size());
    // The page is handed the whole entry by reference; it finds its own lParam inside that copy.
    page->parameter = LONG(page->entryReference);
    return filePage(std::move(page));
}

SheetPage* pageOf(DWORD handle) {
    return FarReferenceTable::global().resolveAs<SheetPage>(FARREF(handle), kPageHandleKind);
}

// Ends the page: its window, PSPCB_RELEASE when it asked for the callback, its references.
void destroyPage(DWORD handle) {
    const auto found = state().pages.find(handle);
    if (found == state().pages.end()) {
        return;
    }
    // The page leaves the map and its handle leaves the table before any window or callback code
    // runs. If that code tries to destroy the same handle again, nothing is found, while this
    // local pointer keeps the page alive.
    std::unique_ptr<SheetPage> page = std::move(found->second);
    state().pages.erase(found);
    FarReferenceTable& table = FarReferenceTable::global();
    table.remove(FARREF(handle));
    if (page->window != 0) {
        DestroyWindow(page->window);
    }
    // Sent even if the page was never shown. The entry's reference is removed only afterwards, so
    // that the callback can still resolve it.
    if (page->callback != nullptr) {
        page->callback(0, PSPCB_RELEASE, page->entryReference);
    }
    if (page->entryReference != 0) {
        table.remove(FARREF(page->entryReference));
    }
}

constexpr INT16 kFrameMargin = 7;

// One sheet while it is shown.
class Sheet : public ScriptPageHost {
public:
    Sheet(std::vector<DWORD> pages, HWND parent, const std::string& caption)
        : pages_(std::move(pages)) {
        // Marks the pages as taken: they can then neither be destroyed by DestroyPropertySheetPage
        // nor be listed in another sheet's header. Each handle must be valid, since the result is
        // used unchecked.
        for (DWORD handle : pages_) {
            pageOf(handle)->inSheet = true;
        }
        WindowCreation frame;
        frame.className = kDialogClass;
        frame.text = caption;
        frame.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        frame.parent = IsWindow(parent) ? parent : HWND(0);
        // The handler keeps a pointer to this object, so the sheet must not be copied and must
        // stay in place until its frame is destroyed.
        frame.handler = [this](HWND window, UINT message, WORD wParam, LONG lParam) -> LONG {
            return frameMessage(window, message, wParam, lParam);
        };
        frame_ = createWindow(frame);
        // Our button texts; the layout under the pages is ours.
        addButton(IDOK, "OK", BS_DEFPUSHBUTTON, 0);
        addButton(IDCANCEL, "Anuluj", BS_PUSHBUTTON, 1);
    }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    // Pages go before the frame, so each page window is destroyed and each callback is released
    // while the parent still exists. This also happens when run() fails, so the caller's handles
    // are used up in either case.
    ~Sheet() override {
        for (DWORD handle : pages_) {
            destroyPage(handle);
        }
        DestroyWindow(frame_);
    }

    // Shows the start page, runs the script and closes the sheet: 1 OK, 0 Cancel, -1 when
    // no page can be shown.
    INT16 run(std::size_t start) {
        // A start index beyond the end falls back to the first page: 5 with three pages becomes 0.
        if (frame_ == 0 || !activate(start < pages_.size() ? start : 0)) {
            return -1;
        }
        // The earlier host is put back at the end, so a sheet opened from within another sheet's
        // script gives control back to the outer one.
        ScriptPageHost* previous = scriptPageHost();
        setScriptPageHost(this);
        // Posted messages are delivered before each test, because they may be what ends the sheet.
        const auto open = [this] {
            deliverPostedMessages();
            return !ended_ && IsWindow(frame_);
        };
        while (open() && runNextScriptAction()) {
        }
        // Pictures are taken only if the script has left the sheet open, and before OK is pressed
        // for it.
        if (open() && takesPictures()) {
            takePagePictures();
        }
        if (open()) {
            SendMessage(frame_, WM_COMMAND, WORD(IDOK),
                        makeLong(GetDlgItem(frame_, IDOK), BN_CLICKED));
        }
        // Still open means that a page refused OK. Cancel then closes the sheet, as cancel()
        // ignores the pages' answers.
        if (open()) {
            reportScriptError("property sheet \"" + windowText(frame_) +
                              "\" still open after its actions and OK");
            SendMessage(frame_, WM_COMMAND, WORD(IDCANCEL),
                        makeLong(GetDlgItem(frame_, IDCANCEL), BN_CLICKED));
        }
        setScriptPageHost(previous);
        // A frame that disappeared without OK or Cancel counts as a failure.
        return ended_ ? result_ : INT16(-1);
    }

    // The page of that title, else of that index.
    std::optional<std::size_t> pageTitled(const std::string& title) const {
        // The title must match exactly, and the first of several equal titles wins.
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            if (pageOf(pages_[i])->title == title) {
                return i;
            }
        }
        return std::nullopt;
    }

    HWND currentPage() override {
        // The end of the sheet is tested first, so a finished sheet no longer offers a page.
        return ended_ || !current_ ? HWND(0) : pageOf(pages_[*current_])->window;
    }

    bool showPage(const std::string& title, std::string& error) override {
        const std::optional<std::size_t> index = pageTitled(title);
        if (!index) {
            error = "the sheet has no page \"" + title + "\"";
            return false;
        }
        if (!activate(*index)) {
            error = failure_;
            return false;
        }
        return true;
    }

    HWND sheetControl(WORD id) override { return GetDlgItem(frame_, INT16(id)); }

private:
    void addButton(INT16 id, const char* text, DWORD style, INT16 column) {
        WindowCreation button;
        button.className = "BUTTON";
        button.text = text;
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
        // Buttons are 75 wide and start 81 apart: column 0 spans 7 to 82, column 1 spans 88 to
        // 163. Both reach from 7 to 30 vertically.
        button.rectangle = RECT{INT16(kFrameMargin + column * 81), kFrameMargin,
                                INT16(kFrameMargin + column * 81 + 75), INT16(kFrameMargin + 23)};
        button.parent = frame_;
        button.id = WORD(id);
        createWindow(button);
    }

    // Each page shown in turn and its picture taken.
    void takePagePictures() {
        // The end is tested on each round, since a page may close the sheet while it handles a
        // notification.
        for (std::size_t i = 0; i < pages_.size() && !ended_; ++i) {
            if (activate(i)) {
                takePagePicture(pageOf(pages_[i])->window, i);
            } else {
                reportScriptError("no picture of page " + std::to_string(i + 1) + ": " + failure_);
            }
        }
    }

    LONG notify(const SheetPage& page, WORD code) const {
        return sendNotify(page.window, NotifyHeader{frame_, 0, code});
    }

    // Makes the page's window on its first show; false when the callback or the template
    // refuses.
    bool make(SheetPage& page) {
        if (page.window != 0) {
            return true;
        }
        // A callback that answers 0 refuses the page. Its window stays 0, so the next attempt to
        // show the page asks the callback again.
        if (page.callback != nullptr && page.callback(0, PSPCB_CREATE, page.entryReference) == 0) {
            return false;
        }
        page.window = CreateDialogIndirectParam(page.instance, page.templateBytes.data(),
                                                page.templateBytes.size(), frame_, page.procedure,
                                                page.parameter);
        if (page.window == 0) {
            return false;
        }
        placeUnderButtons(page.window);
        return true;
    }

    void placeUnderButtons(HWND window) const {
        RECT r;
        GetWindowRect(window, &r);
        // The top is 2 * 7 + 23 = 37, one margin below the buttons. The page keeps the size its
        // template gave it.
        MoveWindow(window, kFrameMargin, INT16(2 * kFrameMargin + 23), INT16(r.right - r.left),
                   INT16(r.bottom - r.top), FALSE16);
    }

    // Switches pages in an order that a failure cannot spoil: the current page agrees to be left,
    // the next one is made, and only then is the old one hidden. If either step fails, the old
    // page stays visible and current, and failure_ says why.
    bool activate(std::size_t index) {
        SheetPage& next = *pageOf(pages_[index]);
        // Showing the current page again succeeds without any notification.
        if (current_ == index) {
            return true;
        }
        if (current_) {
            SheetPage& left = *pageOf(pages_[*current_]);
            if (notify(left, PSN_KILLACTIVE) != 0) {
                failure_ = "the page \"" + left.title + "\" refused to be left";
                return false;
            }
        }
        if (!make(next)) {
            failure_ = "the page \"" + next.title + "\" could not be made";
            return false;
        }
        if (current_) {
            ShowWindow(pageOf(pages_[*current_])->window, INT16(SW_HIDE));
        }
        // Set before the page is shown and notified, so code that runs in response and asks for
        // the current page already gets the new one.
        current_ = index;
        ShowWindow(next.window, INT16(SW_SHOW));
        // The answer is ignored; a page cannot refuse to become active.
        notify(next, PSN_SETACTIVE);
        return true;
    }

    // The current page must first agree to be left, then the pages that have a window apply in
    // sheet order. The first refusal keeps the sheet open, but pages before it have already been
    // told to apply and will be told again at the next OK.
    void ok() {
        if (current_ && notify(*pageOf(pages_[*current_]), PSN_KILLACTIVE) != 0) {
            return;
        }
        for (DWORD handle : pages_) {
            const SheetPage& page = *pageOf(handle);
            if (page.window != 0 && notify(page, PSN_APPLY) != 0) {
                return;
            }
        }
        end(1);
    }

    // Pages are told to reset but cannot object, so the sheet always ends here.
    void cancel() {
        for (DWORD handle : pages_) {
            const SheetPage& page = *pageOf(handle);
            if (page.window != 0) {
                notify(page, PSN_RESET);
            }
        }
        end(0);
    }

    // Only records the outcome. The windows stay until the destructor, so this may be called from
    // inside a message handler of the sheet.
    void end(INT16 result) {
        ended_ = true;
        result_ = result;
    }

    LONG frameMessage(HWND window, UINT message, WORD wParam, LONG lParam) {
        if (message == WM_COMMAND && !ended_ && wParam == WORD(IDOK)) {
            ok();
            return 0;
        }
        // After the end, further Cancel and close messages are swallowed, so a page is not reset
        // twice and the result stays as it was.
        if ((message == WM_COMMAND && wParam == WORD(IDCANCEL)) || message == WM_CLOSE) {
            if (!ended_) {
                cancel();
            }
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    std::vector<DWORD> pages_;
    HWND frame_ = 0;
    // Empty until the first page has been shown.
    std::optional<std::size_t> current_;
    bool ended_ = false;
    INT16 result_ = 0;
    // Written by activate() when it fails, and read by the callers that report the reason.
    std::string failure_;
};

// The handles of the header's pages: its entries made into pages, or its handles; a page that
// cannot be made is left out.
std::vector<DWORD> headerPages(const PropertySheetHeader& header) {
    std::vector<DWORD> pages;
    std::size_t size = 0;
    if ((header.flags & PSH_PROPSHEETPAGE) != 0) {
        const BYTE* entries = block(header.pages, kPropertySheetPageKind, size);
        std::size_t at = 0;
        // Entries may differ in size, so the position advances by each entry's own size. The
        // decoder rejects sizes below the fixed minimum, so the loop always moves on.
        for (WORD i = 0; entries != nullptr && i < header.pageCount && at < size; ++i) {
            const std::optional<PropertySheetPage> entry =
                propertySheetPageOf(entries + at, size - at);
            // Without a valid size the start of the next entry is unknown, so the pages found so
            // far are all there will be.
            if (!entry) {
                break;
            }
            if (const DWORD handle = pageFromEntry(entries + at, size - at)) {
                pages.push_back(handle);
            }
            // An entry that gave no page is still stepped over, and the ones after it are tried.
            at += entry->size;
        }
        return pages;
    }
    const BYTE* handles = block(header.pages, kPageHandleArrayKind, size);
    // Handles take 4 bytes each, and a cut one at the end is ignored: a 10-byte block gives two,
    // whatever the header's count says.
    for (WORD i = 0; handles != nullptr && i < header.pageCount && 4 * (i + 1u) <= size; ++i) {
        const DWORD handle = kitDecodeU32(handles + 4 * i);
        const SheetPage* page = pageOf(handle);
        // A handle listed twice, or one owned by a shown sheet, is skipped, as a sheet destroys
        // each of its pages when it closes.
        if (page != nullptr && !page->inSheet &&
            std::find(pages.begin(), pages.end(), handle) == pages.end()) {
            pages.push_back(handle);
        }
    }
    return pages;
}

} // namespace

// The fields are placed at packed little-endian offsets, independent of how the compiler pads the
// structure: the 16-bit instance at 8 is followed directly by the template at 10. The order here
// must match propertySheetPageOf.
std::array<BYTE, kPropertySheetPageSize> propertySheetPageBytes(const PropertySheetPage& page) {
    std::array<BYTE, kPropertySheetPageSize> bytes{};
    BYTE* at = bytes.data();
    kitEncodeU32(at, page.size);
    kitEncodeU32(at + 4, page.flags);
    kitEncodeU16(at + 8, page.instance);
    kitEncodeU32(at + 10, page.templateName);
    kitEncodeU32(at + 14, page.icon);
    kitEncodeU32(at + 18, page.title);
    kitEncodeU32(at + 22, page.procedure);
    kitEncodeU32(at + 26, DWORD(page.lParam));
    kitEncodeU32(at + 30, page.callback);
    kitEncodeU32(at + 34, page.refParent);
    return bytes;
}

std::optional<PropertySheetPage> propertySheetPageOf(const BYTE* bytes, std::size_t size) {
    if (bytes == nullptr || size < kPropertySheetPageSize) {
        return std::nullopt;
    }
    PropertySheetPage page;
    page.size = kitDecodeU32(bytes);
    // The entry's own size must cover the fixed fields and must not reach past the block. Later
    // code copies and steps by this size without testing it again.
    if (page.size < kPropertySheetPageSize || page.size > size) {
        return std::nullopt;
    }
    page.flags = kitDecodeU32(bytes + 4);
    page.instance = kitDecodeU16(bytes + 8);
    page.templateName = kitDecodeU32(bytes + 10);
    page.icon = kitDecodeU32(bytes + 14);
    page.title = kitDecodeU32(bytes + 18);
    page.procedure = kitDecodeU32(bytes + 22);
    page.lParam = LONG(kitDecodeU32(bytes + 26));
    page.callback = kitDecodeU32(bytes + 30);
    page.refParent = kitDecodeU32(bytes + 34);
    return page;
}

std::array<BYTE, kPropertySheetHeaderSize>
propertySheetHeaderBytes(const PropertySheetHeader& header) {
    std::array<BYTE, kPropertySheetHeaderSize> bytes{};
    BYTE* at = bytes.data();
    // Packed as well, with offsets that propertySheetHeaderOf must share: the 16-bit page count at
    // 20 puts the start page at 22.
    kitEncodeU32(at, header.size);
    kitEncodeU32(at + 4, header.flags);
    kitEncodeU16(at + 8, header.parent);
    kitEncodeU16(at + 10, header.instance);
    kitEncodeU32(at + 12, header.icon);
    kitEncodeU32(at + 16, header.caption);
    kitEncodeU16(at + 20, header.pageCount);
    kitEncodeU32(at + 22, header.startPage);
    kitEncodeU32(at + 26, header.pages);
    kitEncodeU32(at + 30, header.callback);
    return bytes;
}

std::optional<PropertySheetHeader> propertySheetHeaderOf(const BYTE* bytes, std::size_t size) {
    if (bytes == nullptr || size < kPropertySheetHeaderSize) {
        return std::nullopt;
    }
    PropertySheetHeader header;
    header.size = kitDecodeU32(bytes);
    // The same rule as for a page entry: at least the fixed fields, at most the given block.
    if (header.size < kPropertySheetHeaderSize || header.size > size) {
        return std::nullopt;
    }
    header.flags = kitDecodeU32(bytes + 4);
    header.parent = kitDecodeU16(bytes + 8);
    header.instance = kitDecodeU16(bytes + 10);
    header.icon = kitDecodeU32(bytes + 12);
    header.caption = kitDecodeU32(bytes + 16);
    header.pageCount = kitDecodeU16(bytes + 20);
    header.startPage = kitDecodeU32(bytes + 22);
    header.pages = kitDecodeU32(bytes + 26);
    header.callback = kitDecodeU32(bytes + 30);
    return header;
}

DWORD dialogProcedureReference(DLGPROC procedure) {
    return procedureReference(procedure, kDialogProcedureKind, state().dialogProcedures);
}

DLGPROC dialogProcedureOf(DWORD reference) {
    return procedureOf<DLGPROC>(reference, kDialogProcedureKind);
}

DWORD pageCallbackReference(LPFNPSPCALLBACK callback) {
    return procedureReference(callback, kPageCallbackKind, state().pageCallbacks);
}

LPFNPSPCALLBACK pageCallbackOf(DWORD reference) {
    return procedureOf<LPFNPSPCALLBACK>(reference, kPageCallbackKind);
}

INT16 PropertySheet(DWORD headerReference) {
    std::size_t size = 0;
    const BYTE* bytes = block(headerReference, kPropertySheetHeaderKind, size);
    const std::optional<PropertySheetHeader> header = propertySheetHeaderOf(bytes, size);
    if (!header) {
        return -1;
    }
    // Pages made from entries here and pages passed as handles are treated alike from now on: the
    // sheet takes them over and destroys them when it closes.
    const std::vector<DWORD> pages = headerPages(*header);
    if (pages.empty()) {
        return -1;
    }
    // The caption as given: the sheet's title words are the application's.
    Sheet sheet(pages, header->parent,
                messageTextOf(LONG(header->caption)).value_or(std::string()));
    // The index is the low word of the field. With PSH_USEPSTARTPAGE the whole field is instead a
    // reference to a page title, and a title that is unreadable or unknown selects the first page.
    std::size_t start = header->startPage & 0xFFFF;
    if ((header->flags & PSH_USEPSTARTPAGE) != 0) {
        const std::optional<std::string> title = messageTextOf(LONG(header->startPage));
        start = title ? sheet.pageTitled(*title).value_or(0) : 0;
    }
    return sheet.run(start);
}

DWORD CreatePropertySheetPage(DWORD pageReference) {
    std::size_t size = 0;
    const BYTE* bytes = block(pageReference, kPropertySheetPageKind, size);
    // Answers 0 when the reference does not resolve, the entry is malformed or its template cannot
    // be used.
    return pageFromEntry(bytes, size);
}

BOOL DestroyPropertySheetPage(DWORD page) {
    const SheetPage* found = pageOf(page);
    // A page in a shown sheet belongs to that sheet, which still uses its handle without checking
    // it.
    if (found == nullptr || found->inSheet) {
        return FALSE16;
    }
    destroyPage(page);
    return TRUE16;
}

void InitCommonControls() {
    ++state().initialisations;
}

INT16 DoTabSheetDlg(HWND parent, DWORD descriptorReference) {
    std::size_t size = 0;
    const BYTE* descriptor = block(descriptorReference, kTabSheetKind, size);
    if (descriptor == nullptr || size < kTabSheetDescriptorSize) {
        return -1;
    }
    std::string name(reinterpret_cast<const char*>(descriptor), kTabNameSize);
    // The name ends at its first zero. If the field has none, its last byte is given up, as if a
    // zero stood there.
    name.resize(name.find('\0') == std::string::npos ? kTabNameSize - 1 : name.find('\0'));
    const WORD count = kitDecodeU16(descriptor + 64);
    const DWORD stride = kitDecodeU32(descriptor + 72);
    std::size_t tabsSize = 0;
    const BYTE* tabs = block(kitDecodeU32(descriptor + 68), kTabSheetKind, tabsSize);
    // The stride may be larger than an entry but not smaller, so the fixed offsets read below stay
    // within one entry.
    if (tabs == nullptr || stride < kTabEntrySize) {
        return -1;
    }
    std::vector<DWORD> pages;
    // Both the count and the block limit the loop: with a stride of 100 and 250 bytes, two tabs
    // are read even if the count is 3.
    for (std::size_t i = 0; i < count && (i + 1) * stride <= tabsSize; ++i) {
        const BYTE* tab = tabs + i * stride;
        // A tab page has no entry copy and no callback, so it is made and destroyed without the
        // callback's create and release calls.
        auto page = std::make_unique<SheetPage>();
        page->instance = kitDecodeU16(tab + 8);
        page->title = messageTextOf(LONG(kitDecodeU32(tab + 18))).value_or(std::string());
        page->procedure = dialogProcedureOf(kitDecodeU32(tab + 22));
        page->parameter = LONG(kitDecodeU32(tab + 26));
        // A tab whose template cannot be loaded is left out, and the remaining tabs move up.
        if (takeResourceTemplate(*page, page->instance, kitDecodeU32(tab + 10))) {
            pages.push_back(filePage(std::move(page)));
        }
    }
    if (pages.empty()) {
        return -1;
    }
    Sheet sheet(pages, parent, name);
    return sheet.run(0);
}

void installPropertySheetModules() {
    ModuleImage commonControls;
    commonControls.exports["PropertySheet"] = plainExport(&PropertySheet);
    commonControls.exports["CreatePropertySheetPage"] = plainExport(&CreatePropertySheetPage);
    commonControls.exports["DestroyPropertySheetPage"] = plainExport(&DestroyPropertySheetPage);
    // This function is exported under its ordinal, the others by name.
    commonControls.exports[ordinalExportName(kCommonControlsInitOrdinal)] =
        plainExport(&InitCommonControls);
    registerModule(kCommonControlsModuleName, std::move(commonControls));
    ModuleImage tabSheet;
    tabSheet.exports["DoTabSheetDlg"] = plainExport(&DoTabSheetDlg);
    registerModule(kTabSheetModuleName, std::move(tabSheet));
}

int commonControlsInitialisations() {
    return state().initialisations;
}

// Removes the references before the objects they point to are freed. No window is destroyed and no
// callback is told, so this must not run while a sheet is shown: the sheet would look up pages
// that are gone.
void resetPropertySheets() {
    SheetState& s = state();
    FarReferenceTable& table = FarReferenceTable::global();
    for (const auto& [handle, page] : s.pages) {
        table.remove(FARREF(handle));
        table.remove(FARREF(page->entryReference));
    }
    for (const auto& [procedure, holder] : s.dialogProcedures) {
        table.remove(FARREF(holder->reference));
    }
    for (const auto& [callback, holder] : s.pageCallbacks) {
        table.remove(FARREF(holder->reference));
    }
    // Frees the pages and holders and sets the initialisation count back to 0.
    s = SheetState{};
}

} // namespace platform
