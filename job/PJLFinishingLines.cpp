/*
 * Writes the finishing part of the PJL job header: output bin, face direction, stapling, folding,
 * punching, covers, binding, image shift and the handling of duplicate jobs.
 * writeFinishingFamily() chooses one route, asking for the finisher selector first, then the punch
 * setting, then the bin, and takes the general lines when none of them applies. A typical
 * operation is a PROCESSINGTYPE line, a PROCESSINGOPTION line and a closing boundary line, in that
 * order. The configurations supply the output device, bin names and stapler state, while the
 * choices come from the document set. Two of the writers also set a document setting to 0, which
 * later readers of the set will see.
 */
#include "job/PJLFinishingLines.h"

#include <memory>
#include <span>

#include "foundation/GSelectionString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "job/PJLText.h"
#include "media/GPaperHandlingDevice.h"

namespace {
constexpr std::int16_t kStaplerSelector = 8;
constexpr std::int16_t kMailboxSelector = 9;
// Tested against the stapling choice and, in the folder finisher, against the fold choice as well,
// so a change here affects both.
constexpr std::int16_t kBookletMakerChoice = 6;

constexpr std::string_view kType = "PROCESSINGTYPE=";
constexpr std::string_view kOption = "PROCESSINGOPTION=";

struct Row {
    std::int16_t value;
    const char* word;
};

// The word of the value's row, null when the table has none.
const char* wordFor(std::span<const Row> table, std::int16_t value) {
    // The first matching row wins. Null lets the caller choose between leaving the line out and
    // writing it without a value, and the callers differ in this.
    for (const Row& row : table) {
        if (row.value == value) {
            return row.word;
        }
    }
    return nullptr;
}

constexpr Row kStackerStaples[] = {{0, "NONE"},        {1, "ONE_STAPLE"},    {2, "ANGLED_STAPLE"},
                                   {3, "TWO_STAPLES"}, {4, "THREE_STAPLES"}, {5, "SIX_STAPLES"}};
// Differs from the stacker's table in one row: value 2 is a plain ONE_STAPLE here and an
// ANGLED_STAPLE there.
constexpr Row kMailboxStaples[] = {{0, "NONE"},        {1, "ONE_STAPLE"},    {2, "ONE_STAPLE"},
                                   {3, "TWO_STAPLES"}, {4, "THREE_STAPLES"}, {5, "SIX_STAPLES"}};
constexpr Row kFolderStaples[] = {
    {10, "LEFT_1PT"}, {11, "LEFT_2PT"}, {12, "RIGHT_1PT"}, {13, "RIGHT_2PT"}, {14, "UPPER_2PT"}};
// The values 6 and 7 have no row, and writeOptionalBin() then leaves the option line out.
constexpr Row kOptionalBinStaples[] = {
    {0, "NONE"},          {1, "ONE_STAPLE"},  {2, "ANGLED_STAPLE"}, {3, "TWO_STAPLES"},
    {4, "THREE_STAPLES"}, {5, "SIX_STAPLES"}, {8, "ONE_STAPLE"},    {9, "TWO_STAPLES"}};
// Words for the STAPLEOPTION line, which has its own vocabulary; the tables above serve
// PROCESSINGOPTION.
constexpr Row kGeneralStaples[] = {{0, "DEFAULT"}, {1, "ONE"}, {2, "ONEANGLED"}, {3, "TWO"},
                                   {4, "THREE"},   {5, "SIX"}, {6, "CUSTOM"}};
constexpr Row kPunches[] = {{1, "LEFT"}, {2, "RIGHT"}, {3, "CENTER"}};
constexpr Row kStaplerBins[] = {{1, "UPPER"},
                                {4, "OPTIONALOUTBIN2"},
                                {11, "OPTIONALOUTBIN1"},
                                {12, "OPTIONALOUTBIN1"},
                                {27, "OPTIONALOUTBIN1"}};
// Has the stacker's rows and adds bins 16 to 18. A bin without a row sends the caller to the
// general bin writer.
constexpr Row kMailboxBins[] = {{1, "UPPER"},
                                {4, "OPTIONALOUTBIN2"},
                                {11, "OPTIONALOUTBIN1"},
                                {12, "OPTIONALOUTBIN1"},
                                {16, "OPTIONALOUTBIN1"},
                                {17, "OPTIONALOUTBIN2"},
                                {18, "OPTIONALOUTBIN3"},
                                {27, "OPTIONALOUTBIN1"}};

// The first optional, installed output device of the wrapper configuration's device list.
const GPaperHandlingDevice* optionalOutputDevice(const MPersistent* wrapper) {
    // The order of the list decides between several matching devices. Null covers a missing list
    // as well as a list without a match.
    const MPersistent* devices = findSetting(wrapper, kPaperHandlingDevicesId);
    if (devices == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MPersistentIterator> members = devices->createIterator();
    while (members != nullptr && members->advance()) {
        const auto* device = dynamic_cast<const GPaperHandlingDevice*>(members->current());
        if (device != nullptr && device->isOptional() == 1 && device->isInstalled() != 0 &&
            device->id() == GPaperHandlingDevice::kOutputDevice) {
            return device;
        }
    }
    return nullptr;
}

// The name the wrapper configuration's list gives the bin; empty when there is none.
std::string listedBinName(const MPersistent* wrapper, std::int16_t bin) {
    const auto* names = dynamic_cast<const MAssociationList*>(findSetting(wrapper, kPjlBinMapId));
    if (names == nullptr) {
        return {};
    }
    GValueAttribute key(bin, 0);
    const auto* name = dynamic_cast<const GSelectionString*>(names->findValue(&key));
    // The name comes from configuration text, so it is sanitized before it can become part of a
    // PJL line.
    return name != nullptr ? sanitizedPJLText(name->text()) : std::string();
}
} // namespace

PJLFinishingLines::PJLFinishingLines(std::string& header, MPersistent& documentSet,
                                     const MPersistent* wrapperConfiguration,
                                     const MPersistent* printerConfiguration)
    : header_(header), documentSet_(documentSet), wrapper_(wrapperConfiguration),
      printer_(printerConfiguration) {}

std::optional<std::int16_t> PJLFinishingLines::document(std::int32_t id) const {
    return plainSettingValue(&documentSet_, id);
}

std::int16_t PJLFinishingLines::documentOrZero(std::int32_t id) const {
    return document(id).value_or(0);
}

// The setting stays in the set with the value 0, so a later test for its presence still succeeds.
// Nothing is added when it is absent.
void PJLFinishingLines::clearDocumentSetting(std::int32_t id) {
    if (GValueAttribute* setting = findSettingAs<GValueAttribute>(&documentSet_, id)) {
        setting->setValue(0);
    }
}

void PJLFinishingLines::setLine(std::string_view text) {
    appendPJLSetLine(header_, text);
}

// The keyword must bring its own "=", as kType and kOption do, because the two parts are joined as
// they are.
void PJLFinishingLines::setLine(std::string_view keyword, std::string_view value) {
    std::string text(keyword);
    text += value;
    setLine(text);
}

// An empty word gives the keyword with nothing after "=", not a pair of empty quotes.
void PJLFinishingLines::quotedLine(std::string_view keyword, std::string_view word) {
    std::string value;
    if (!word.empty()) {
        value.append(1, '"').append(word).append(1, '"');
    }
    setLine(keyword, value);
}

void PJLFinishingLines::writeCopyBoundary() {
    setLine("PROCESSINGBOUNDARY=QUORIX");
}

void PJLFinishingLines::writeOutputBin(std::string_view name) {
    setLine("OUTBIN=", name);
}

// Leaves out the boundary so that writeOptionalBin() can add further type and option lines before
// its single closing one. Other callers go through writeFaceDirection(), which adds it.
void PJLFinishingLines::faceLines(Face face) {
    if (face == Face::neither) {
        return;
    }
    const char* word = face == Face::up ? "FACE_UP" : "FACE_DOWN";
    quotedLine(kType, word);
    quotedLine(kOption, word);
}

void PJLFinishingLines::writeFaceDirection(Face face) {
    // With Face::neither no face lines appear, but the boundary line is still written.
    faceLines(face);
    writeCopyBoundary();
}

void PJLFinishingLines::bookletMakerLines() {
    quotedLine(kType, "BOOKLET_MAKER");
    quotedLine(kOption, "BOOKLET_MAKER");
}

void PJLFinishingLines::writeFaceFamily() {
    // Presence alone decides: a stored 0 goes on to writeFaceSelection() and gives just the
    // boundary line.
    if (!document(kFaceSelectionId)) {
        return;
    }
    if (plainSettingValue(printer_, kStaplerInstalledId).value_or(0) != 0) {
        setLine("PROCESSINGACTION=APPEND");
    }
    writeFaceSelection();
}

void PJLFinishingLines::writeFaceSelection() {
    std::int16_t face = documentOrZero(kFaceSelectionId);
    writeFaceDirection(face == 1 ? Face::up : face == 2 ? Face::down : Face::neither);
}

void PJLFinishingLines::writeFinishingFamily() {
    // A selector ends the choice whatever its value. Values other than 8 and 9 write nothing here,
    // and the punch and bin settings are not looked at.
    if (std::optional<std::int16_t> selector = document(kFinisherSelectorId)) {
        if (*selector == kStaplerSelector) {
            writeStaplerStacker();
        } else if (*selector == kMailboxSelector) {
            writeStaplerMailbox(plainSettingValue(printer_, kStaplerInstalledId).value_or(0));
        }
        return;
    }
    // The punch setting only has to exist. At 0 writePunch() stays silent, but the folder and
    // cover lines are still considered.
    if (document(kPunchId)) {
        setLine("PROCESSINGACTION=APPEND");
        writeFolderFinisher();
        writePunch();
        writeCoverInserter();
        return;
    }
    bool written = false;
    // Bins 9 to 12 go to the optional bin writer and 13 to 15 to the stapler bin writer, where 15
    // means no stapling. Bin 3 counts as an optional bin only while the alternate output is 1. All
    // other bins, and a missing one, fall through to the general lines.
    if (std::optional<std::int16_t> bin = document(kBinId)) {
        if (*bin >= 9 && *bin <= 12) {
            writeOptionalBin(*bin);
            written = true;
        } else if (*bin == 13 || *bin == 14 || *bin == 15) {
            writeStaplerBin(*bin != 15, *bin);
            written = true;
        }
        if (*bin == 3 && document(kAlternateOutputId) == 1) {
            writeOptionalBin(3);
            written = true;
        }
    }
    if (!written) {
        writeOutputBinAndFinishing();
    }
}

void PJLFinishingLines::writeStaplerFamily(StaplerFamily family, std::int16_t staplerInstalled) {
    bool mailbox = family == StaplerFamily::mailbox;
    std::int16_t bin = documentOrZero(kBinId);
    // A missing bin counts as 0 and gives no bin line. A bin without a row is left to the general
    // writer, which may add its own FINISH lines before the stapling lines below.
    if (bin != 0) {
        if (const char* name = wordFor(mailbox ? std::span<const Row>(kMailboxBins)
                                               : std::span<const Row>(kStaplerBins),
                                       bin)) {
            writeOutputBin(name);
            // Bins 11 and 12 share the name OPTIONALOUTBIN1 and are told apart by their face
            // direction.
            if (bin == 11 || bin == 12) {
                writeFaceDirection(bin == 11 ? Face::up : Face::down);
            }
        } else {
            writeOutputBinAndFinishing();
        }
    }
    std::int16_t choice = documentOrZero(kStaplingChoiceId);
    // The booklet maker choice comes before stapling and needs no stapler. With a stapler, choice
    // 0 still gives the STAPLING type with option NONE; without one, other choices write nothing.
    if (staplerInstalled != 0 && choice != kBookletMakerChoice) {
        quotedLine(kType, "STAPLING");
        const char* word = wordFor(mailbox ? std::span<const Row>(kMailboxStaples)
                                           : std::span<const Row>(kStackerStaples),
                                   choice);
        quotedLine(kOption, word != nullptr ? word : "");
        writeCopyBoundary();
    } else if (choice == kBookletMakerChoice) {
        bookletMakerLines();
        writeCopyBoundary();
    }
}

void PJLFinishingLines::writeStaplerStacker() {
    // The stacker takes its stapler state from the document set, whereas the mailbox is handed the
    // printer configuration's value.
    writeStaplerFamily(StaplerFamily::stacker, documentOrZero(kStaplerInstalledId));
}

void PJLFinishingLines::writeStaplerMailbox(std::int16_t staplerInstalled) {
    writeStaplerFamily(StaplerFamily::mailbox, staplerInstalled);
}

void PJLFinishingLines::writeFolderFinisher() {
    std::int16_t choice = documentOrZero(kStaplingChoiceId);
    std::int16_t bin = documentOrZero(kBinId);
    std::int16_t fold = documentOrZero(kFoldChoiceId);
    // Bins come in pairs, even for face down and odd for face up. Bin 63 gives BIN2 and FACE_UP,
    // and bin 64 gives BIN1 and FACE_DOWN; 60 and 61 write only the face direction.
    if (bin >= 60 && bin <= 67) {
        if (bin >= 62) {
            writeOutputBin(bin <= 63 ? "BIN2" : "BIN1");
        }
        writeFaceDirection(bin % 2 == 0 ? Face::down : Face::up);
    }
    // Stapling excludes folding: any non-zero choice wins over the fold setting. Each branch ends
    // with its own face direction, which follows the one written for the bin.
    if (choice != 0) {
        quotedLine(kType, "STAPLING");
        const char* word = wordFor(kFolderStaples, choice);
        quotedLine(kOption, word != nullptr ? word : "");
        writeCopyBoundary();
        // Folds 1 and 2 are TRIFOLD, 4 and 5 CENTERFOLD; the first of each pair ends face up and
        // the second face down. Fold 3 writes nothing.
        writeFaceDirection(Face::down);
    } else if (fold == 1 || fold == 2 || fold == 4 || fold == 5) {
        quotedLine(kType, "FOLD");
        quotedLine(kOption, fold <= 2 ? "TRIFOLD" : "CENTERFOLD");
        writeCopyBoundary();
        writeFaceDirection(fold == 1 || fold == 4 ? Face::up : Face::down);
    } else if (fold == kBookletMakerChoice) {
        bookletMakerLines();
        writeCopyBoundary();
        writeFaceDirection(Face::down);
    }
}

void PJLFinishingLines::writePunch() {
    std::int16_t punch = documentOrZero(kPunchId);
    if (punch == 0) {
        return;
    }
    quotedLine(kType, "PUNCH");
    const char* word = wordFor(kPunches, punch);
    // A non-zero punch without a row still writes all three lines, with the option left empty.
    quotedLine(kOption, word != nullptr ? word : "");
    writeCopyBoundary();
}

void PJLFinishingLines::writeCoverInserter() {
    // The presence of a cover setting brings its lines; its value is only a flag. Front cover 0
    // therefore still writes the type, with option NONE.
    if (std::optional<std::int16_t> front = document(kFrontCoverId)) {
        quotedLine(kType, "PI_COVER_FRONT");
        writeCoverTray(document(kFrontCoverTrayId), *front);
    }
    if (std::optional<std::int16_t> back = document(kBackCoverId)) {
        quotedLine(kType, "PI_COVER_BACK");
        writeCoverTray(document(kBackCoverTrayId), *back);
    }
}

void PJLFinishingLines::writeCoverTray(std::optional<std::int16_t> tray, std::int16_t flag) {
    const char* word = "NONE";
    // A missing tray equals neither 30 nor 31, so it ends as NONE like an unknown one.
    if (flag != 0 && tray == 30) {
        word = "UPPER_TRAY";
    } else if (flag != 0 && tray == 31) {
        word = "LOWER_TRAY";
    }
    quotedLine(kOption, word);
    writeCopyBoundary();
}

// Bins 3 and 10 map to OPTIONALOUTBIN2, the others to OPTIONALOUTBIN1. Face, booklet and stapling
// lines are collected in this order and closed by one boundary line at the end.
void PJLFinishingLines::writeOptionalBin(std::int16_t bin) {
    writeOutputBin(bin == 3 || bin == 10 ? "OPTIONALOUTBIN2" : "OPTIONALOUTBIN1");
    if (bin == 11 || bin == 12) {
        faceLines(bin == 11 ? Face::up : Face::down);
    }
    if (std::optional<std::int16_t> booklet = document(kBookletAtOptionalBinsId)) {
        if (*booklet == 1) {
            bookletMakerLines();
        } else {
            // A booklet setting with any value but 1 is brought to 0, so that later readers see a
            // plain "off".
            clearDocumentSetting(kBookletAtOptionalBinsId);
        }
    }
    if (documentOrZero(kStaplingId) != 0) {
        quotedLine(kType, "STAPLING");
        if (std::optional<std::int16_t> option = document(kStapleOptionId)) {
            if (const char* word = wordFor(kOptionalBinStaples, *option)) {
                quotedLine(kOption, word);
            }
        }
    }
    writeCopyBoundary();
}

void PJLFinishingLines::writeStaplerBin(bool stapling, std::int16_t bin) {
    writeOutputBin("OPTIONALOUTBIN1");
    // Bin 15 ends with the type NONE alone, without option or boundary. Bins 13 and 14 go on to
    // NONE and ONE_STAPLE.
    if (!stapling) {
        quotedLine(kType, "NONE");
        return;
    }
    quotedLine(kType, "STAPLING");
    quotedLine(kOption, bin == 13 ? "NONE" : bin == 14 ? "ONE_STAPLE" : "");
    writeCopyBoundary();
}

std::optional<std::string> PJLFinishingLines::generalBinName(std::int16_t bin) const {
    bool lower = false;
    // Without an optional output device the accessory stays 2 while lower stays false, so bin 2 is
    // LOWER and bin 3 is OPTIONALOUTBIN7.
    std::uint16_t accessory = 2;
    if (const GPaperHandlingDevice* device = optionalOutputDevice(wrapper_)) {
        accessory = device->defaultMember();
        if (std::optional<std::int16_t> selector = document(kFinisherSelectorId)) {
            // With a selector, the lower bin becomes an optional one only for accessories 2 to 5
            // and selector 8. Without a selector, accessory 2 is enough, or alternate output 1
            // with any accessory but 1.
            lower = accessory >= 2 && accessory <= 5 && *selector == kStaplerSelector;
        } else {
            lower = accessory == 2 || (documentOrZero(kAlternateOutputId) == 1 && accessory != 1);
        }
    }
    switch (bin) {
    case 1:
        return "UPPER";
    case 2:
        return lower ? "OPTIONALOUTBIN1" : "LOWER";
    case 3:
        return accessory == 2 ? "OPTIONALOUTBIN7" : "OPTIONALOUTBIN2";
    case 4:
        return "OPTIONALOUTBIN2";
    case 5:
        return "HCO-D";
    case 6:
        return "HCO-U";
    case 27:
        return "OPTIONALOUTBIN1";
    default:
        break;
    }
    // This range must be handled before the formula below, which would also accept it. A bin
    // missing from the list gives an empty name, and so an "OUTBIN=" line, whereas std::nullopt
    // leaves the line out.
    if (bin >= 30 && bin <= 59) {
        return listedBinName(wrapper_, bin);
    }
    // Bins below 14 have no such name.
    if (bin < 14) {
        return std::nullopt;
    }
    // The number counts from bin 14: bin 16 gives OPTIONALOUTBIN2. Bin 27 does not reach this
    // point, because the switch has already named it.
    return "OPTIONALOUTBIN" + std::to_string(bin - 14);
}

void PJLFinishingLines::writeOutputBinAndFinishing() {
    std::int16_t alternate = documentOrZero(kAlternateOutputId);
    if (std::optional<std::int16_t> bin = document(kBinId)) {
        if (std::optional<std::string> name = generalBinName(*bin)) {
            writeOutputBin(*name);
        }
    }
    if (std::optional<std::int16_t> stapling = document(kStaplingId)) {
        std::optional<std::int16_t> option = document(kStapleOptionId);
        if (*stapling != 0) {
            setLine("FINISH=STAPLE");
            // An option of 7 or more leaves out the STAPLEOPTION line. Without stapling, only the
            // value 7 does so.
            if (option && *option < 7) {
                const char* word = wordFor(kGeneralStaples, *option);
                setLine("STAPLEOPTION=", word != nullptr ? word : "");
            }
        } else if (alternate == 1) {
            quotedLine(kType, "NONE");
            // This return also skips the binding lines below.
            return;
        } else {
            setLine("FINISH=NONE");
            if (option && *option != 7) {
                setLine("STAPLEOPTION=NONE");
            }
        }
    }
    // Follows the stapling lines, so both can appear: stapling 0 with binding 1 gives FINISH=NONE
    // and later FINISH=ON. Binding 3 writes FINISH=NONE and is then reset to 0.
    if (std::optional<std::int16_t> binding = document(kBindingId)) {
        if (*binding == 1) {
            setLine("FINISH=ON");
            setLine("FINISHERTYPE=THERMALBINDER");
            setLine("FINISHEROPTION=REGULARBIND");
        } else if (*binding == 3) {
            setLine("FINISH=NONE");
            clearDocumentSetting(kBindingId);
        }
    }
}

void PJLFinishingLines::writeImageShift() {
    std::optional<std::int16_t> shift = document(kImageShiftId);
    if (!shift) {
        return;
    }
    quotedLine(kType, "IMAGE_SHIFT");
    // Any present value other than 1 is sent as NONE; only a missing setting leaves the lines out.
    quotedLine(kOption, *shift == 1 ? "ON" : "NONE");
    writeCopyBoundary();
}

void PJLFinishingLines::writeDuplicateJob() {
    std::optional<std::int16_t> handling = document(kDuplicateJobId);
    // The handling is written only for a job that is retained: a missing or zero retention mode
    // drops the line. Of the handling values, 0 replaces, 1 appends and others write nothing.
    if (!handling || documentOrZero(kRetentionModeId) == 0) {
        return;
    }
    if (*handling == 0) {
        setLine("DUPLICATEJOB=REPLACE");
    } else if (*handling == 1) {
        setLine("DUPLICATEJOB=APPEND");
    }
}
