// The common controls' property-sheet functions, loaded by name when the interface is made:
// PropertySheet, CreatePropertySheetPage, DestroyPropertySheetPage and the initialisation
// exported under ordinal 17, which runs once when all four are found. Records are handed as far
// references (a sheet header, a page entry) and pages as their handles.
#pragma once

#include "platform/win16/Win16Types.h"

class GPropertySheetAPI {
public:
    GPropertySheetAPI();
    // Frees the library when it was loaded.
    virtual ~GPropertySheetAPI();
    GPropertySheetAPI(const GPropertySheetAPI&) = delete;
    GPropertySheetAPI& operator=(const GPropertySheetAPI&) = delete;

    // The library loaded (handle 32 or above) and all four entries found.
    bool isValid() const;
    // 1 when the sheet answered 1 (OK), 2 when it answered 0 (cancelled), else 0; 0 when not
    // valid.
    INT16 propertySheet(DWORD header) const;
    // The page handle; 0 when not valid.
    DWORD createPage(DWORD pageEntry) const;
    // DestroyPropertySheetPage's answer; 0 when not valid.
    BOOL destroyPage(DWORD page) const;

private:
    using PropertySheetEntry = INT16 (*)(DWORD header);
    using CreatePageEntry = DWORD (*)(DWORD pageEntry);
    using DestroyPageEntry = BOOL (*)(DWORD page);
    using InitialiseEntry = void (*)();

    HANDLE16 library_ = 0;
    PropertySheetEntry propertySheet_ = nullptr;
    CreatePageEntry createPage_ = nullptr;
    DestroyPageEntry destroyPage_ = nullptr;
    InitialiseEntry initialise_ = nullptr;
};
