// What a message's lParam points to, in the 16-bit layouts: a text, a notification header
// (NMHDR: window, id, code; 6 bytes), an up-down notification (NM_UPDOWN: the header, position,
// delta; 10 bytes) and an owner-draw request (DRAWITEMSTRUCT: control type, id, item, action,
// state, window, device context, rectangle, item data; 26 bytes). The lParam holds a far
// reference of the global table, of a kind for each layout, made by the sender for the span of
// the call; a stale or foreign reference reads as nothing, and the message answers 0.
#pragma once

#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/WindowValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint16_t kMessageTextKind = 0x4D54;
inline constexpr std::uint16_t kNotifyHeaderKind = 0x4E48;
inline constexpr std::uint16_t kDrawItemKind = 0x4449;
inline constexpr std::uint16_t kHelpInfoKind = 0x4849;

inline constexpr std::size_t kNotifyHeaderSize = 6;
inline constexpr std::size_t kUpDownNotifySize = 10;
inline constexpr std::size_t kDrawItemSize = 26;
// HELPINFO of WM_HELP: 0 cbSize (32), 4 context type, 6 control id, 8 item window, 10 context
// id (32), 14 mouse position.
inline constexpr std::size_t kHelpInfoSize = 18;

struct RECT {
    INT16 left = 0;
    INT16 top = 0;
    INT16 right = 0;
    INT16 bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

struct POINT {
    INT16 x = 0;
    INT16 y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct NotifyHeader {
    HWND from = 0;
    UINT id = 0;
    UINT code = 0;
};

struct UpDownNotify {
    NotifyHeader header;
    INT16 position = 0;
    INT16 delta = 0;
};

struct DrawItem {
    UINT controlType = 0;
    UINT controlId = 0;
    UINT itemId = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND item = 0;
    HANDLE16 dc = 0;
    RECT rectangle;
    DWORD itemData = 0;
};

struct HelpInfo {
    INT16 contextType = 0;
    INT16 controlId = 0;
    HWND item = 0;
    DWORD contextId = 0;
    POINT mouse;
};

// A far reference that lives while the object does: the sender's lParam for one call.
class ScopedFarReference {
public:
    ScopedFarReference(void* object, std::uint16_t kind, std::size_t size);
    ~ScopedFarReference();
    ScopedFarReference(const ScopedFarReference&) = delete;
    ScopedFarReference& operator=(const ScopedFarReference&) = delete;
    LONG lParam() const { return LONG(reference_); }

private:
    FARREF reference_;
};

// The stored forms of the records, written and read byte by byte.
std::array<BYTE, kNotifyHeaderSize> notifyHeaderBytes(const NotifyHeader& header);
std::array<BYTE, kUpDownNotifySize> upDownNotifyBytes(const UpDownNotify& notify);
std::array<BYTE, kDrawItemSize> drawItemBytes(const DrawItem& item);
std::array<BYTE, kHelpInfoSize> helpInfoBytes(const HelpInfo& info);

// The record an lParam refers to; nothing for a stale or foreign reference or a block too short.
std::optional<NotifyHeader> notifyHeaderOf(LONG lParam);
std::optional<UpDownNotify> upDownNotifyOf(LONG lParam);
std::optional<DrawItem> drawItemOf(LONG lParam);
std::optional<HelpInfo> helpInfoOf(LONG lParam);
// The text an lParam refers to, read within its block up to a zero; nothing when stale.
std::optional<std::string> messageTextOf(LONG lParam);
// Copies a text into the buffer an lParam refers to, cut to the smaller of `capacity` and the
// block, with a zero; the characters copied, 0 for a stale reference or no room.
LONG copyMessageText(std::string_view text, LONG lParam, std::size_t capacity);

} // namespace platform
