// The pictures a run takes of its dialogs while a folder is set for them: each modal dialog as
// it ends ("dialogT-K.png": T its template id, 0 for a template in memory, K counting that
// template's pictures from 1) and each page of a property sheet, shown in turn, once the
// script has run out with the sheet open ("pageN.png", N counting the sheet's pages from 1).
#pragma once

#include "platform/win16/WindowValues.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The folder (empty: no pictures are taken); it must exist.
void setPictureFolder(const std::string& folder);
bool takesPictures();

// The modal dialog's picture, when pictures are taken.
void takeDialogPicture(HWND dialog, UINT templateId);
// The picture of the sheet's page at the index, when pictures are taken.
void takePagePicture(HWND page, std::size_t index);

// The files written, and those that could not be, in the order taken.
const std::vector<std::string>& picturesTaken();
const std::vector<std::string>& picturesFailed();

void resetDialogPictures();

} // namespace platform
