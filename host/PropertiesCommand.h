// printhost properties: shows the sample printer's property sheet through EXTDEVICEMODE, as an
// application's "properties" button does, with a script standing in for the user; prints the
// answer, each message box and script error, and writes the device mode that came back.
#pragma once

#include "host/DriverLibrary.h"
#include "host/SampleModelData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct PropertiesOptions {
    sample::Language language = sample::Language::PclXl;
    // The printer (empty: the language's sample printer) and its port.
    std::string printer;
    std::string port = "LPT1:";
    std::filesystem::path state;
    // The script in order: actions of the dialog manager's text form, in code page 1250.
    std::vector<std::string> script;
    // Where the pictures of the pages and dialogs go (made when missing); empty: none.
    std::string renderFolder;
    // Where the returned device mode goes; empty: nowhere.
    std::string outputFile;
};

// The options that are the script: --set, --click, --page and --answer.
bool isScriptOption(const std::string& option);
// The script action of such an option and its UTF-8 value (--set CONTROL=VALUE, --click
// ID[@X,Y], --page TITLE, --answer OK|CANCEL|YES|NO); nothing, with the reason, for a value the
// option does not take.
std::optional<std::string> scriptActionOf(const std::string& option, const std::string& value,
                                          std::string& problem);

// Exit status: 0 when the sheet ran its script without error and EXTDEVICEMODE answered 1
// (confirmed) or 2 (cancelled); 1 for a failure or a script error; 3 while the driver shows
// no property sheet.
int runPropertiesCommand(const DriverLibrary& library, const PropertiesOptions& options);
