// printhost: plays the application and the graphics interface. It loads the driver library,
// calls its exported entry points as Windows would, and writes what the spooler receives to a
// file.
#include "host/CapabilitiesCommand.h"
#include "host/DeviceModeCommand.h"
#include "host/DriverLibrary.h"
#include "host/Interruption.h"
#include "host/PropertiesCommand.h"
#include "host/SampleFonts.h"
#include "host/SampleJob.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/Modules.h"
#include "platform/win16/gdi/DevMode.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The text goes to fprintf as an argument of "%s", so a percent sign in it prints as it stands.
// The ranges and choices it gives are written by hand, while run tests them in its option loop: a
// changed limit, such as the 999 of --pages, has to change in both places.
constexpr const char* kSampleHelp =
    "usage: printhost sample -o FILE [--title TEXT] [--pages N] [--copies N]\n"
    "                        [--sample NAME]\n"
    "                        [--language LANGUAGE] [--printer NAME] [--port PORT]\n"
    "                        [--state DIR] [--paper ID] [--in FILE]\n"
    "                        [--orientation portrait|landscape]\n"
    "                        [--driver LIBRARY] [--postscript FILE]\n"
    "                        [--set [GROUP/]ID=VALUE] [--text [GROUP/]ID=TEXT]\n"
    "                        [--config ID=VALUE] [--colour-mode N]\n"
    "                        [--leave-out CLASS] [--module-loads FILE]\n"
    "                        [--app-flags N]\n"
    "\n"
    "  sample          print the built-in sample job through the driver's exported\n"
    "                  entry points; FILE receives what the spooler receives\n"
    "  -o FILE         where the job goes: a file (replaced once the job is whole;\n"
    "                  a symbolic link's target), a device or a FIFO (written\n"
    "                  straight through), or - for standard output; a read-only\n"
    "                  file is refused\n"
    "  --title TEXT    the document name, UTF-8, printed in code page 1250 (\"text\"\n"
    "                  sample) or 1252 (default \"printhost sample\")\n"
    "  --pages N       the number of pages, 1 to 999 (default 1)\n"
    "  --copies N      the copies the application asks for, 1 to 999 (default: the\n"
    "                  device mode's)\n"
    "  --sample NAME   \"shapes\" (lines, shapes, text and bitmaps; the default),\n"
    "                  \"cad\" (a thousand lines, rectangles, ellipses and polygons\n"
    "                  with changing pens and brushes), \"rectangles\" (solid\n"
    "                  rectangles painted over each other), \"text\" (the title and\n"
    "                  Polish, bold, italic, Times New Roman and rotated lines) or\n"
    "                  \"blank\" (empty pages)\n"
    "  --language LANGUAGE  the printer's page language: \"pclxl\" (the default),\n"
    "                  \"pcl5e\" or \"postscript\"; each has its own sample model\n"
    "  --printer NAME  the printer to print on (default \"Lumotype\", \"Lumotype PCL5e\"\n"
    "                  or \"Lumotype PS\" after the language); installed with the\n"
    "                  language's sample model\n"
    "  --port PORT     the printer's port (default \"LPT1:\")\n"
    "  --paper ID      the system paper id the application asks for: 1 Letter,\n"
    "                  2 Offset Letter (imageable area off-centre), 9 A4 (default:\n"
    "                  the device mode's); for one the printer lacks the driver\n"
    "                  picks its own, which printhost names\n"
    "  --in FILE       the device mode the job prints with in place of the printer's\n"
    "                  current one (EXTDEVICEMODE): a file as devicemode -o writes\n"
    "  --orientation portrait|landscape  changes the device mode's orientation\n"
    "  --state DIR     the platform's data directory (registry, profiles, spool),\n"
    "                  kept between runs (default: a temporary one)\n"
    "  --driver LIB    the driver library to load (default: $PRINTHOST_DRIVER, else\n"
    "                  the library of this build)\n"
    "  --postscript FILE  also write the \"cad\" pages as PostScript, to time\n"
    "                  another PCL XL generator on the same drawing\n"
    "  --set ID=VALUE  a job setting of the sample printer's defaults, VALUE a 16-bit\n"
    "                  number from -32768 to 32767; GROUP/ID=VALUE sets a member of a\n"
    "                  group, GROUP/SUBGROUP/ID=VALUE one of a group inside it (a\n"
    "                  group is written by its setting id, like any id, and made when\n"
    "                  missing); the job options hold group 329, so 329/266=2 prints\n"
    "                  two pages on each sheet (N-up); group 0x16C is the driver's own\n"
    "                  document settings (0x16C/0xFF=3 prints the pages as raster\n"
    "                  images, 0x16C/379/382=0 the watermark \"DRAFT\" on every page);\n"
    "                  an id the driver does not read changes nothing\n"
    "  --text ID=TEXT  a text job setting; GROUP/ID=TEXT as with --set\n"
    "                  (0x16C/379/383=\"Gray draft\" chooses the gray watermark)\n"
    "  --config ID=VALUE  a value of the printer configuration\n"
    "                  (ids are 1 to 2147483647; ids and values are decimal or 0x\n"
    "                  hexadecimal; each option may be given more than once, later\n"
    "                  ones win; they apply to every run, on a kept --state folder\n"
    "                  too)\n"
    "  --colour-mode N  the mode of the sample chain's colour filter: 0 off (the\n"
    "                  default), 1 colour attributes on every drawing, 3 or 4 the\n"
    "                  colour settings on every page\n"
    "  --leave-out CLASS  the sample chain without the page filter of that class id\n"
    "                  (to compare a job with and without the filter)\n"
    "  --module-loads FILE  FILE receives a line for every module the run asks the\n"
    "                  platform to load: the name, a tab and the answer (empty: none)\n"
    "  --app-flags N   the application's 32-bit compatibility flags the driver asks\n"
    "                  for, decimal or 0x hexadecimal (default 0; 0x40000000 prints\n"
    "                  TrueType text as bitmaps)\n"
    "\n"
    "  Fonts: $PD_FONT_DIRECTORY is the folder of the DejaVu fonts (default\n"
    "  /usr/share/fonts/truetype/dejavu); $PD_FONT_CATALOGUE may name a file of\n"
    "  further fonts, one a line as face;weight;italic;path (each line without a\n"
    "  usable font is a warning). A catalogue that cannot be read or passes its\n"
    "  limits (4096 lines of 8192 bytes), a font folder without the fonts and a\n"
    "  face of the sample without a font end the run before the job (exit 1).\n"
    "  $PRINTDRV_FAIL_WRITES=KIND:K makes the K-th write to a file of the kind, and\n"
    "  every later one, fail as on a full disk; KIND is spool, profile, registry,\n"
    "  record or delivery (the output file).\n"
    "\n"
    "  Runs that name one --state DIR take turns with it: a run waits while another\n"
    "  has it. SIGINT and SIGTERM stop a run, which removes what it began.\n"
    "\n"
    "  exit status: 0 printed, 1 failed, 2 bad arguments, 3 not available in this\n"
    "  driver yet, 128 + the signal's number when a signal stopped the run (130,\n"
    "  143)\n";

// The field names stand here, in the message of runDeviceMode's --set branch and behind
// isDeviceModeField, which decides. A new field needs all three, or help and refusal disagree
// about what is taken.
constexpr const char* kDeviceModeHelp =
    "usage: printhost devicemode [--printer NAME] [--port PORT] [--state DIR]\n"
    "                        [--in FILE] [--set FIELD=VALUE]... [--update] [-o FILE]\n"
    "                        [--driver LIBRARY]\n"
    "\n"
    "  devicemode      ask the driver for the sample printer's device mode\n"
    "                  (EXTDEVICEMODE) and print its fields and private header\n"
    "  --in FILE       hand the file's bytes (at most 1048576) over as the input\n"
    "                  device mode\n"
    "  --set FIELD=VALUE  change a field of the driver's own device mode, or of the\n"
    "                  one --in gives, first: orientation, papersize, paperlength,\n"
    "                  paperwidth, scale, copies, defaultsource, printquality, color,\n"
    "                  duplex, yresolution or collate, VALUE a 16-bit number from\n"
    "                  -32768 to 32767; a field the answer does not carry as asked is\n"
    "                  reported as not taken\n"
    "  --update        also store the result as the printer's default\n"
    "  -o FILE         write the returned device mode there\n"
    "  --printer, --port, --state, --driver  as for sample\n"
    "\n"
    "  exit status: 0 answered 1, 1 answered -1 (the device mode was refused) or\n"
    "  failed, 2 bad arguments\n";

// The range of --index is the one runCapabilities tests before it narrows the number to 16 bits; 0
// is a valid index there, not a sign of failure.
constexpr const char* kCapabilitiesHelp =
    "usage: printhost capabilities [--printer NAME] [--port PORT] [--state DIR]\n"
    "                        [--in FILE] [--index N] [--driver LIBRARY]\n"
    "\n"
    "  capabilities    ask the driver for every capability (DEVICECAPABILITIES), or\n"
    "                  the one of --index N (0 to 65535), and print one line for each:\n"
    "                  its name, its index and the answer (-1 for an index the driver\n"
    "                  does not answer), and the answer's entries below it\n"
    "  --in FILE       hand the file's bytes (at most 1048576) over as the DEVMODE\n"
    "  --printer, --port, --state, --driver  as for sample\n"
    "\n"
    "  exit status: 0 answered (an index answering -1 too), 1 the device mode was\n"
    "  refused (DC_SIZE answers -1) or failed, 2 bad arguments\n";

// Here --set and --click are steps of a script, kept in command-line order, whereas the other
// options only describe the session and may stand anywhere.
constexpr const char* kPropertiesHelp =
    "usage: printhost properties [-o FILE] [--language LANGUAGE] [--printer NAME]\n"
    "                        [--port PORT] [--state DIR] [--driver LIBRARY]\n"
    "                        [--page TITLE] [--set CONTROL=VALUE] [--click ID[@X,Y]]\n"
    "                        [--answer OK|CANCEL|YES|NO] [--render DIR]\n"
    "\n"
    "  properties      show the sample printer's property sheet (EXTDEVICEMODE with\n"
    "                  DM_IN_PROMPT | DM_OUT_BUFFER) to a script in place of a user\n"
    "                  and print the answer, each message box and each script error;\n"
    "                  --page, --set, --click and --answer are the script, acting in\n"
    "                  the order given on the topmost open dialog, else on the\n"
    "                  sheet's current page; a script that ends with the sheet open\n"
    "                  closes it with OK\n"
    "  --page TITLE    turn to the sheet's page of that title (UTF-8)\n"
    "  --set CONTROL=VALUE  set the control of that id by its kind: an edit's text,\n"
    "                  a check or radio box's state (0 or 1), the item of a list or\n"
    "                  combo box of exactly that text, or #N the item whose data is\n"
    "                  N; VALUE is UTF-8 (sample's --set sets a setting, not a\n"
    "                  control)\n"
    "  --click ID[@X,Y]  click the control of that id, the cursor first put at the\n"
    "                  point X,Y of the dialog's client area when given (1 is OK,\n"
    "                  2 Cancel)\n"
    "  --answer OK|CANCEL|YES|NO  the answer of the next message box (without one\n"
    "                  a box answers its default button)\n"
    "  --render DIR    write pictures into DIR (made when missing): pageN.png of each\n"
    "                  page, shown in turn when the script ends with the sheet open,\n"
    "                  and dialogT-K.png of each dialog as it ends (T its template,\n"
    "                  K counting from 1)\n"
    "  -o FILE         write the returned device mode (1100 bytes) there\n"
    "  --language, --printer, --port, --state, --driver  as for sample\n"
    "\n"
    "  exit status: 0 answered, 1 failed (also for a script error), 2 bad arguments,\n"
    "  3 not available in this driver yet (it shows no property sheet)\n";

// These limits are printed as plain text, but checkOption enforces them through kMaxTextOption and
// kMaxNameOption, so a change to either constant has to be repeated here.
constexpr const char* kLimitsHelp =
    "\n"
    "TEXT, NAME and PORT are at most 255 characters, FILE, DIR and LIB at most 4095\n"
    "bytes. printhost COMMAND --help prints the help of one command.\n";

// The help of one command (sample, devicemode, capabilities, properties), or of all for none.
void printHelp(std::FILE* to, const char* command) {
    // Empty until one help has been printed, so that the blank line comes between two helps, never
    // before the first or after a single one.
    const char* between = "";
    // std::pair deduces const char* for the literals, which gives the four pairs one type although
    // the names differ in length; without that the braces could not form a list to loop over.
    for (const auto& [name, help] :
         {std::pair{"sample", kSampleHelp}, std::pair{"devicemode", kDeviceModeHelp},
          std::pair{"capabilities", kCapabilitiesHelp}, std::pair{"properties", kPropertiesHelp}}) {
        // The null test comes first because strcmp must not receive a null command; null selects
        // each of the four helps.
        if (command == nullptr || std::strcmp(command, name) == 0) {
            std::fprintf(to, "%s%s", between, help);
            between = "\n";
        }
    }
    // Printed after one help or all of them, since the limits apply to the options of every
    // command.
    std::fprintf(to, "%s", kLimitsHelp);
}

bool isHelp(const std::string& arg) {
    // Only the whole word counts. It is tested as the first argument and wherever an option may
    // stand, but not on an option's value: "--title --help" prints a job with that title.
    return arg == "--help" || arg == "-h";
}

// One line that says what is wrong, and where help is.
int badArguments(const std::string& why) {
    // Errors go to standard error, because standard output may be carrying the job itself ("-o
    // -"). The returned 2 is the exit status for bad arguments, which lets callers write the
    // message and leave in one return.
    std::fprintf(stderr, "printhost: %s\nprinthost --help lists the options\n", why.c_str());
    return 2;
}

// The decimal number of the value from low (at least 1) to high; 0 for any other text.
long numberIn(const char* value, long low, long high) {
    // Because 0 reports the refusal, low must be at least 1, or a real 0 could not be told from an
    // error. strtol stops at the first character it cannot use, so "12a" leaves end on the "a" and
    // is refused, and so is "0x10" in base 10. With the limits 1 and 999, "1000" also gives 0.
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    return *value == '\0' || *end != '\0' || number < low || number > high ? 0 : number;
}

} // namespace

// Longest value the option takes.
std::size_t limitOf(const std::string& option) {
    // The answer also tells checkOption how to measure: the options named here are counted in
    // bytes, while any other word, even an unknown option, gets the text limit and is counted in
    // characters.
    const bool name = option == "-o" || option == "--state" || option == "--driver" ||
                      option == "--in" || option == "--module-loads" || option == "--render";
    return name ? kMaxNameOption : kMaxTextOption;
}

// The characters of UTF-8 text: the bytes that begin one.
std::size_t charactersIn(const std::string& text) {
    // In UTF-8 the bytes that continue a character have the top bits 10. The Polish letter stored
    // as 0xC5 0xBC counts once: 0xC5 & 0xC0 is 0xC0, which begins a character, and 0xBC & 0xC0 is
    // 0x80, which continues it.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The checks that every command makes of an option before it reads its value: help, a word
// that is no option, a missing value (after an option the command knows; else the option is
// unknown), a value past its limit (text in characters, names of files in bytes) and a printer
// name the platform cannot install. Empty when the option's value may be read.
std::optional<int> checkOption(const char* command, int argc, char** argv, int i,
                               std::initializer_list<std::string_view> known) {
    const std::string arg = argv[i];
    // Help wins over every other check, including the missing value, so that "--help" works as the
    // last word. Options before it have already been read, and a mistake in one of those is
    // reported instead of the help.
    if (isHelp(arg)) {
        printHelp(stdout, command);
        // A filled result means stop, and its value is the exit status. Callers have to test
        // whether the optional holds something, not the number in it, since help stops the command
        // with 0.
        return 0;
    }
    // A lone "-" is too short to be an option and is refused here. As the value of -o it never
    // arrives, because the callers step over each value.
    if (arg.size() < 2 || arg[0] != '-') {
        return badArguments(std::string(command) + " takes no argument \"" + arg + "\"");
    }
    // The known list is consulted only when nothing follows the option. With a value behind it an
    // unknown option passes this function, and the caller's last else refuses it; so each caller
    // needs that else, and a new option belongs in the list as well as in the caller's chain.
    if (i + 1 >= argc) {
        const bool isKnown = std::find(known.begin(), known.end(), arg) != known.end();
        return badArguments((isKnown ? "missing value after " : "unknown option ") + arg);
    }
    const std::string value = argv[i + 1];
    // The unit is read off the limit itself, which works only while kMaxNameOption and
    // kMaxTextOption are different numbers.
    const bool name = limitOf(arg) == kMaxNameOption;
    if ((name ? value.size() : charactersIn(value)) > limitOf(arg)) {
        return badArguments(arg + " takes at most " + std::to_string(limitOf(arg)) +
                            (name ? " bytes" : " characters"));
    }
    // An empty name is refused too, so an explicit --printer \"\" is an error and does not fall
    // back to the default printer.
    if (arg == "--printer" && (value.empty() || value.find('\\') != std::string::npos)) {
        return badArguments("--printer takes a name without \"\\\"");
    }
    // From here the caller may read argv[i + 1] without a test of its own.
    return std::nullopt;
}

std::string defaultDriverPath() {
    // A variable that is set but empty counts as not set. The commands call this before they read
    // their options, so that a --driver given later replaces the answer.
    const char* fromEnvironment = std::getenv("PRINTHOST_DRIVER");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                                                                  : PD_DEFAULT_DRIVER;
}

int loadDriver(DriverLibrary& driver, const std::string& path) {
    // The result is 0 or the exit status 1, and the reason has been printed by then; callers pass
    // a failure on without a message of their own.
    if (!driver.load(path)) {
        std::fprintf(stderr, "printhost: cannot load the driver library: %s\n",
                     driver.error().c_str());
        return 1;
    }
    return 0;
}

// The options of the configuration commands that name the printer, its data directory, the
// input DEVMODE (for the commands that take one) and the library; false for any other.
template <class Options>
bool sessionOption(const std::string& arg, const std::string& value, Options& options,
                   std::string& driverPath) {
    // A false answer changes nothing and is no error yet: the caller goes on to its own options
    // and reports the word only when those do not match either.
    if (arg == "--printer") {
        options.printer = value;
    } else if (arg == "--port") {
        options.port = value;
    } else if (arg == "--state") {
        options.state = value;
    } else if (arg == "--in") {
        // The member is looked for when the template is instantiated. For an options type without
        // inFile the assignment is dropped, so the code still compiles, and --in ends as an
        // unknown option of that command.
        if constexpr (requires { options.inFile; }) {
            options.inFile = value;
        } else {
            return false;
        }
    } else if (arg == "--driver") {
        driverPath = value;
    } else {
        return false;
    }
    return true;
}

// The command's exit status over the loaded library; 1 when it does not load.
int withDriver(const std::string& path, const std::function<int(const DriverLibrary&)>& command) {
    // The library object lives just as long as this call, so the command must finish its work with
    // the driver before it returns and must not keep the reference.
    DriverLibrary driver;
    if (const int failed = loadDriver(driver, path); failed != 0) {
        return failed;
    }
    return command(driver);
}

// Reads all options before it loads the library, so that a bad argument ends with status 2 whether
// or not the library can be loaded. Later options replace earlier ones, except --set, which adds
// up.
int runDeviceMode(int argc, char** argv) {
    DeviceModeOptions options;
    std::string driverPath = defaultDriverPath();
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The one option here without a value. It has to be taken before checkOption, which would
        // call it a missing value at the end of the line and would otherwise measure the next
        // option as its value.
        if (arg == "--update") {
            options.update = true;
            continue;
        }
        if (const auto stop = checkOption(
                "devicemode", argc, argv, i,
                {"--printer", "--port", "--state", "--in", "--driver", "--set", "-o"})) {
            return *stop;
        }
        // Stepping i here consumes the value, so that the loop's own step lands on the next
        // option. checkOption has made sure that the value exists.
        const std::string value = argv[++i];
        if (arg == "-o") {
            options.outputFile = value;
        } else if (sessionOption(arg, value, options, driverPath)) {
            continue;
        } else if (arg == "--set") {
            // The split is at the first equals sign. Without one, equals is npos, substr gives the
            // whole text as the field, and number points to an empty string, so that strtol below
            // still has valid text to read.
            const std::size_t equals = value.find('=');
            const std::string field = value.substr(0, equals);
            char* end = nullptr;
            const char* number = equals != std::string::npos ? value.c_str() + equals + 1 : "";
            // strtol sets errno on overflow but does not clear it on success, so an old error
            // would otherwise refuse a good number.
            errno = 0;
            // Base 0 follows the prefix: "0x10" is 16, "16" is 16, and "010" is octal 8.
            const long parsed = std::strtol(number, &end, 0);
            // The form and the field are judged before the number, so that "copies" without a
            // value gets the list of fields and not a complaint about an empty number.
            if (equals == std::string::npos || !isDeviceModeField(field)) {
                return badArguments("--set takes FIELD=VALUE, FIELD one of orientation, "
                                    "papersize, paperlength, paperwidth, scale, copies, "
                                    "defaultsource, printquality, color, duplex, yresolution, "
                                    "collate");
            }
            // Empty text needs its own test, because strtol then leaves end at the terminator,
            // which looks like a complete number. The range keeps the cast below exact: 40000
            // would otherwise turn into -25536.
            if (*number == '\0' || *end != '\0' || errno != 0 || parsed < -32768 ||
                parsed > 32767) {
                return badArguments("--set " + field + ": the value \"" + number +
                                    "\" is not a 16-bit number from -32768 to 32767");
            }
            // Changes are kept in the order given, and a field named twice is in the list twice.
            options.fields.emplace_back(field, static_cast<std::int16_t>(parsed));
        } else {
            return badArguments("unknown option " + arg);
        }
    }
    // Capturing by reference is enough, since withDriver calls the lambda before it returns and
    // options outlives that call.
    return withDriver(driverPath, [&options](const DriverLibrary& driver) {
        return runDeviceModeCommand(driver, options);
    });
}

// Follows the same path as runDeviceMode: options first, then the library, then the command. Every
// option here takes a value, so checkOption can stand at the head of the loop.
int runCapabilities(int argc, char** argv) {
    CapabilitiesOptions options;
    std::string driverPath = defaultDriverPath();
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const auto stop =
                checkOption("capabilities", argc, argv, i,
                            {"--printer", "--port", "--state", "--in", "--driver", "--index"})) {
            return *stop;
        }
        const std::string value = argv[++i];
        if (sessionOption(arg, value, options, driverPath)) {
            continue;
        }
        // The options shared with the other commands are gone by now, so whatever is not --index
        // is unknown.
        if (arg != "--index") {
            return badArguments("unknown option " + arg);
        }
        char* end = nullptr;
        // numberIn does not fit here, because it answers 0 for a refusal and 0 is an index that
        // may be asked for. The number is base 10 only, so "0x10" leaves the "x" behind and is
        // refused.
        const long index = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || index < 0 || index > 0xFFFF) {
            return badArguments("--index takes a number from 0 to 65535");
        }
        // Exact after the range test. A repeated --index replaces the one before; without any, the
        // index keeps its default from CapabilitiesOptions.
        options.index = static_cast<std::uint16_t>(index);
    }
    return withDriver(driverPath, [&options](const DriverLibrary& driver) {
        return runCapabilitiesCommand(driver, options);
    });
}

// Sorts the command line into session options, where the last one given counts, and script
// actions, where each one counts and the order matters. Nothing is shown until the whole line has
// been read and the library is loaded.
int runProperties(int argc, char** argv) {
    PropertiesOptions options;
    std::string driverPath = defaultDriverPath();
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const auto stop =
                checkOption("properties", argc, argv, i,
                            {"-o", "--language", "--printer", "--port", "--state", "--driver",
                             "--page", "--set", "--click", "--answer", "--render"})) {
            return *stop;
        }
        const std::string value = argv[++i];
        if (arg == "-o") {
            options.outputFile = value;
        } else if (arg == "--render") {
            options.renderFolder = value;
        } else if (arg == "--language") {
            // The lookup does the checking: null means that no sample model has the name. The
            // language is taken from the model found, so the text of the option goes no further.
            const sample::SampleModel* model = sample::sampleModelNamed(value);
            if (model == nullptr) {
                return badArguments("--language takes \"pclxl\", \"pcl5e\" or \"postscript\"");
            }
            options.language = model->language;
        } else if (sessionOption(arg, value, options, driverPath)) {
            continue;
        } else if (isScriptOption(arg)) {
            std::string problem;
            // Each action is checked while the line is read, so a malformed one ends the command
            // with status 2 before a sheet opens. The reason comes back in problem.
            const std::optional<std::string> action = scriptActionOf(arg, value, problem);
            if (!action) {
                return badArguments(problem);
            }
            // Appended in command-line order, which the script relies on: "--page A --set 5=1"
            // sets the control on page A, the other way round on the page that was current before.
            options.script.push_back(*action);
        } else {
            return badArguments("unknown option " + arg);
        }
    }
    return withDriver(driverPath, [&options](const DriverLibrary& driver) {
        return runPropertiesCommand(driver, options);
    });
}

// Picks the command by the first argument; devicemode, capabilities and properties read their own
// options, and the rest of this function is the sample command. It goes from reading to checks
// that need several options together, then the environment, then the library and the job.
int run(int argc, char** argv) {
    // Only the first argument asks for the help of all commands; after a command's name,
    // checkOption prints the help of that command.
    if (argc >= 2 && isHelp(argv[1])) {
        printHelp(stdout, nullptr);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "devicemode") == 0) {
        return runDeviceMode(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "capabilities") == 0) {
        return runCapabilities(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "properties") == 0) {
        return runProperties(argc, argv);
    }
    // The count is tested first, so argv[1] is not compared when no argument was given.
    if (argc < 2 || std::strcmp(argv[1], "sample") != 0) {
        return badArguments("the first argument must be 'sample', 'devicemode', 'capabilities', "
                            "'properties' or '--help'");
    }

    SampleJobOptions options;
    std::string driverPath = defaultDriverPath();
    // Kept apart from the job's options because these two reach the platform as environment
    // variables, set once the whole line has proved good.
    std::string moduleLoads;
    std::string appFlags;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const auto stop = checkOption(
                "sample", argc, argv, i,
                {"-o",           "--title",   "--pages",       "--copies",       "--sample",
                 "--language",   "--printer", "--port",        "--paper",        "--state",
                 "--postscript", "--driver",  "--colour-mode", "--module-loads", "--app-flags",
                 "--leave-out",  "--set",     "--text",        "--config",       "--in",
                 "--orientation"})) {
            return *stop;
        }
        // Points into argv, which lasts for the whole run, so the pointer stays valid wherever it
        // is handed.
        const char* value = argv[++i];
        if (arg == "-o") {
            options.outputFile = value;
        } else if (arg == "--title") {
            options.title = value;
        } else if (arg == "--pages" || arg == "--copies") {
            // 0 can only mean a refusal here, as both counts begin at 1: "--pages 0", "--pages
            // 1000" and "--pages two" end in the same message.
            const int count = static_cast<int>(numberIn(value, 1, 999));
            if (count == 0) {
                return badArguments(arg + " takes a number from 1 to 999");
            }
            if (arg == "--pages") {
                options.pages = count;
            } else {
                options.copies = count;
            }
        } else if (arg == "--sample") {
            // Checked at once, because the later steps choose the code page and the fonts by this
            // name.
            if (!isSampleName(value)) {
                return badArguments(
                    "--sample takes \"shapes\", \"cad\", \"rectangles\", \"text\" or \"blank\"");
            }
            options.sample = value;
        } else if (arg == "--language") {
            const sample::SampleModel* model = sample::sampleModelNamed(value);
            if (model == nullptr) {
                return badArguments("--language takes \"pclxl\", \"pcl5e\" or \"postscript\"");
            }
            options.language = model->language;
        } else if (arg == "--printer") {
            options.printer = value;
        } else if (arg == "--port") {
            options.port = value;
        } else if (arg == "--paper") {
            // The upper limit is the largest signed 16-bit number, so the cast below cannot turn a
            // paper id negative. Whether the printer has the paper is not tested here.
            const long paper = numberIn(value, 1, 0x7FFF);
            if (paper == 0) {
                return badArguments("--paper takes a number from 1 to 32767");
            }
            options.paper = static_cast<std::int16_t>(paper);
        } else if (arg == "--in") {
            options.deviceModeFile = value;
        } else if (arg == "--orientation") {
            const std::string orientation = value;
            if (orientation != "portrait" && orientation != "landscape") {
                return badArguments("--orientation takes \"portrait\" or \"landscape\"");
            }
            // The two words are the only ones left after the test above, so anything but portrait
            // means landscape.
            options.orientation =
                orientation == "portrait" ? gdi::devmode::kPortrait : gdi::devmode::kLandscape;
        } else if (arg == "--state") {
            options.state = value;
        } else if (arg == "--postscript") {
            options.postScriptFile = value;
        } else if (arg == "--driver") {
            driverPath = value;
        } else if (arg == "--colour-mode") {
            const std::string mode = value;
            // Comparing the text lets exactly four spellings through: "2", "01" and an empty value
            // are refused, and stoi below cannot throw on what remains.
            if (mode != "0" && mode != "1" && mode != "3" && mode != "4") {
                return badArguments("--colour-mode takes 0, 1, 3 or 4");
            }
            options.colourMode = static_cast<std::int16_t>(std::stoi(mode));
        } else if (arg == "--module-loads") {
            moduleLoads = value;
        } else if (arg == "--app-flags") {
            // The value is parsed here only to refuse a bad one early. The text itself is kept and
            // handed on, because an environment variable carries text.
            if (!platform::appFlagsIn(value)) {
                return badArguments("--app-flags takes a 32-bit number");
            }
            appFlags = value;
        } else if (arg == "--leave-out") {
            char* end = nullptr;
            // Base 0 takes decimal and 0x hexadecimal, so "0x10" and "16" name the same class. The
            // range leaves out 0 and makes the cast to 16 bits exact.
            const long classId = std::strtol(value, &end, 0);
            if (*value == '\0' || *end != '\0' || classId < 1 || classId > 0xFFFF) {
                return badArguments("--leave-out takes a class id from 1 to 65535");
            }
            // Each --leave-out adds a filter to the list, so several can be left out of one run.
            options.leftOutFilters.push_back(static_cast<std::uint16_t>(classId));
        } else if (arg == "--set" || arg == "--text" || arg == "--config") {
            // Three options share one parser, and the kind tells it how to read the text. The kind
            // also picks the form that the message shows when the text is refused.
            const JobSetting::Kind kind = arg == "--set"    ? JobSetting::Kind::Value
                                          : arg == "--text" ? JobSetting::Kind::Text
                                                            : JobSetting::Kind::Configuration;
            std::string problem;
            const auto setting = parseJobSetting(kind, value, &problem);
            if (!setting) {
                return badArguments(arg +
                                    (kind == JobSetting::Kind::Text    ? " takes [GROUP/]ID=TEXT"
                                     : kind == JobSetting::Kind::Value ? " takes [GROUP/]ID=VALUE"
                                                                       : " takes ID=VALUE") +
                                    ": " + problem);
            }
            // The order is kept because the same setting may be given twice, and the help promises
            // that the later one wins.
            options.settings.push_back(*setting);
        } else {
            return badArguments("unknown option " + arg);
        }
    }
    // Rules that involve a missing option or two options together have to wait for the end of the
    // loop, since options may come in any order: "--postscript F --sample cad" is valid although
    // the sample is still unknown when --postscript is read.
    if (options.outputFile.empty()) {
        return badArguments("sample needs -o FILE");
    }
    if (!options.postScriptFile.empty() && options.sample != "cad") {
        return badArguments("--postscript writes the \"cad\" sample only");
    }
    // The command line is UTF-8; the title is drawn in its font's code page.
    const int codePage = titleCodePage(options.sample);
    // The sample must be final before this, as it decides the code page. No value comes back for a
    // title that cannot be converted, and the run stops rather than print a damaged one.
    const std::optional<std::string> title = inCodePage(options.title, codePage);
    if (!title) {
        return badArguments(("--title is not UTF-8 text that code page " +
                             std::to_string(codePage) + " can print"));
    }
    // From here on the title holds bytes of the code page and is no longer UTF-8, so it must not
    // be converted a second time.
    options.title = *title;
    // Tested before anything is written or loaded, so that a missing font ends the run with no
    // output begun.
    if (!sampleFontsUsable(sampleFaces(options.sample))) {
        return 1;
    }

    if (!moduleLoads.empty()) {
        // The record begins empty; the platform appends to it from here on.
        if (!std::ofstream(moduleLoads, std::ios::trunc)) {
            std::fprintf(stderr, "printhost: cannot write %s\n", moduleLoads.c_str());
            return 1;
        }
        // Has to happen before the driver is loaded, or the loads made meanwhile would be missing
        // from the record. The last argument, 1, replaces a value inherited from the caller's
        // environment.
        setenv(platform::kModuleLoadRecordVariable, moduleLoads.c_str(), 1);
    }
    // Without --app-flags the variable is left alone, so a value from the caller's environment
    // still applies.
    if (!appFlags.empty()) {
        // The driver's platform reads them when the driver first asks.
        setenv(platform::kAppFlagsVariable, appFlags.c_str(), 1);
    }
    // Loaded last, after each argument, the title and the fonts have passed. The object stays in
    // scope until printSampleJob has returned, because the job calls into the library.
    DriverLibrary driver;
    if (const int failed = loadDriver(driver, driverPath); failed != 0) {
        return failed;
    }
    return printSampleJob(driver, options);
}

// Turns the outcome of run into the exit status, with a signal taking precedence over whatever run
// returned.
int main(int argc, char** argv) {
    // Comes before run so that a signal is noted from the first piece of work on, and run can
    // return through its normal paths and clean up.
    catchInterruptions();
    // Stays 1 when run throws, because the assignment in the try block is then not reached; the
    // handler only prints the reason.
    int status = 1;
    try {
        status = run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "printhost: %s\n", error.what());
    }
    // Asked after the handler too, so an interrupted run reports the signal even if it ended in an
    // exception. By the help text the status is 128 plus the number: 130 for SIGINT (2), 143 for
    // SIGTERM (15).
    const int signal = interruptingSignal();
    return signal != 0 ? interruptedStatus(signal) : status;
}
