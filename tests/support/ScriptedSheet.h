// The common controls' sheet shown over a page array as the host shows it, a script acting in
// place of the user.
#pragma once

#include "platform/win16/DialogScript.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/PropertySheet.h"
#include "ui/UiPageRecord.h"

#include <array>
#include <string>
#include <vector>

// The sheet over the array's pages after the script: 1 OK, 0 Cancel, -1.
inline INT16 showScriptedSheet(FARREF pageArray, const std::vector<std::string>& script) {
    std::vector<platform::ScriptAction> actions;
    for (const std::string& line : script) {
        std::string error;
        actions.push_back(*platform::parseScriptAction(line, error));
    }
    platform::addScriptActions(actions);
    std::size_t count = 0;
    std::uint8_t* entries = uipage::pageEntries(pageArray, count);
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    platform::PropertySheetHeader header;
    header.flags = platform::PSH_PROPSHEETPAGE;
    header.pageCount = static_cast<WORD>(count);
    header.pages = table.add(entries, platform::kPropertySheetPageKind,
                             count * platform::kPropertySheetPageSize);
    std::array<BYTE, platform::kPropertySheetHeaderSize> bytes =
        platform::propertySheetHeaderBytes(header);
    const platform::ScopedFarReference reference(bytes.data(), platform::kPropertySheetHeaderKind,
                                                 bytes.size());
    const INT16 result = platform::PropertySheet(DWORD(reference.lParam()));
    table.remove(header.pages);
    return result;
}
