// The paper source and the media type of the job, of the pages after a different first page
// and of the back cover. The tray translator stores a tray id of the printer's paper-handling
// devices, the media-type translator a driver media-type name; both find their setting
// anywhere in the settings root, copy the job's choice to its companions while the first page
// is not different, and record an administrator's lock (of the job's setting, whatever kind).
#pragma once

#include "config/GDMCTranslator.h"

#include <cstdint>

class GDriver;

// Which of the three settings a paper-source or media-type translator carries: the job's, the
// other pages', the back cover's.
enum class DMCSourceKind : std::int16_t { job = 0, otherPages = 1, backCover = 2 };

class GDMCSrcTrayChoiceTranslator : public GDMCTranslator {
public:
    GDMCSrcTrayChoiceTranslator(GDMCLibrary* library, GDriver* driver, DMCSourceKind kind);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

    std::uint16_t rowCount() const { return rowCount_; }

private:
    // The tray id of the driver tray name among the installed input devices: a tray of that
    // very name, else the first whose name contains it; 19 (automatic) when none does.
    std::int16_t trayIdNamed(const char* name) const;

    GDriver* driver_;
    std::int32_t settingId_;
    const char16_t* path_;
    std::uint16_t rowCount_;
};

class GDMCMediaTypeSettingTranslator : public GDMCTranslator {
public:
    GDMCMediaTypeSettingTranslator(GDMCLibrary* library, DMCSourceKind kind);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

    std::uint16_t rowCount() const { return rowCount_; }

private:
    std::int32_t settingId_;
    const char16_t* path_;
    std::uint16_t rowCount_;
};
