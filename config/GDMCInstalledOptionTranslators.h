// The installed options between the library's group "physical" and the installed options
// (365). Two of them write the same setting 310 from two features; the duplex and binder units
// export under lower-case paths.
#pragma once

#include "config/GDMCNumericTranslator.h"
#include "config/GDMCRowTranslator.h"

// Declares thin translators for installed options: each class adds just a constructor that takes
// the library, and the rule and rows behind it decide which feature and setting it serves. Import
// and export run entirely in the two base classes, so a change to an option's words or paths
// belongs in the tables, not here.
class GDMCDuplexerTranslator : public GDMCRowTranslator {
public:
    explicit GDMCDuplexerTranslator(GDMCLibrary* library);
};

class GDMCBinderTranslator : public GDMCRowTranslator {
public:
    explicit GDMCBinderTranslator(GDMCLibrary* library);
};

class GDMCHDiskTranslator : public GDMCRowTranslator {
public:
    explicit GDMCHDiskTranslator(GDMCLibrary* library);
};

class GDMCScannerChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCScannerChoiceTranslator(GDMCLibrary* library);
};

// Shares setting 310 with GDMCDeviceIsQuorixTranslator, so importing one can replace what the
// other stored.
class GDMCCollationUnitSettingTranslator : public GDMCRowTranslator {
public:
    explicit GDMCCollationUnitSettingTranslator(GDMCLibrary* library);
};

class GDMCDeviceIsQuorixTranslator : public GDMCRowTranslator {
public:
    explicit GDMCDeviceIsQuorixTranslator(GDMCLibrary* library);
};

// The one numeric translator here: its value is converted as a number instead of being looked up
// among rows.
class GDMCDriverWorkSpaceTranslator : public GDMCNumericTranslator {
public:
    explicit GDMCDriverWorkSpaceTranslator(GDMCLibrary* library);
};

class GDMCJobRetentionAvailableTranslator : public GDMCRowTranslator {
public:
    explicit GDMCJobRetentionAvailableTranslator(GDMCLibrary* library);
};

class GDMCJobRetentionEnabledTranslator : public GDMCRowTranslator {
public:
    explicit GDMCJobRetentionEnabledTranslator(GDMCLibrary* library);
};

class GDMCEnvFeederChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCEnvFeederChoiceTranslator(GDMCLibrary* library);
};

class GDMCMonoChromeChoiceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCMonoChromeChoiceTranslator(GDMCLibrary* library);
};
