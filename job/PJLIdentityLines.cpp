/*
 * Builds the lines of a PJL job header that tell who and what produced the job: comments,
 * accounting attributes, a usage record, templated attributes and the user, job name and hold
 * lines. Each writer reads its values from the document set, and some also from the job data, the
 * clock or the operating system record, then appends finished lines to the one shared header text.
 * The writers keep no other state between them, so the order of the calls is simply the order of
 * the lines. Texts from settings mostly pass the PJL sanitiser before they are put between quotes.
 */
#include "job/PJLIdentityLines.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "fonts/GUnicodeMapper.h"
#include "fonts/TextEncoding.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "job/PJLText.h"
#include "platform/win16/CompanionModules.h"

namespace {
// The hash and the family search look at this many bytes.
constexpr std::size_t kSearchedBytes = 99;
// Limits the UTF-8 conversion twice: to this many source characters going in and to this many
// UTF-16 units coming out.
constexpr std::size_t kUtf8Characters = 16;

// Model numbers and the family code each gives in the usage record.
struct FamilyRow {
    // Searched for as a plain substring of the driver description, so a longer number that
    // contains it matches too.
    const char* model;
    const char* family;
};
// Row order matters: the first row whose model occurs anywhere in the text wins, even if another
// model stands earlier in that text.
constexpr std::array<FamilyRow, 5> kFamilies{
    {{"7100", "ZORA"}, {"7200", "ZORB"}, {"7300", "ZORC"}, {"8100", "ZORD"}, {"8200", "ZORE"}}};

// Two digits are the minimum, not a fixed width: 5 gives "05", while the 16-bit hash 0x30C0 gives
// "30c0".
std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", value & 0xFFFFu);
    return text;
}

// Changes only the bytes 'a' to 'z' and ignores the locale. The module name is folded before
// hashing and the port name before searching, so that spelling in another case gives the same
// result.
std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Every field is zero-padded, so the digits can be read without separators: 5 March 2024, 09:07:02
// becomes "20240305090702".
std::string dateTimeDigits(const DateTimeRecord& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

// Pads with a zero, so 7 becomes "07"; a value above 99 would keep all its digits.
std::string twoDigits(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%2.2u", value);
    return text;
}

// The local time and the bias, when the clock answers.
bool localTime(DateTimeRecord& local, std::int16_t& bias) {
    // Without a services factory the answer is false, as it is when the clock fails; callers then
    // leave out whatever depends on the time. The universal time is fetched only because the call
    // delivers it along with the other two.
    GOSServicesFactory* services = GOSServicesFactory::instance();
    DateTimeRecord universal;
    return services != nullptr && services->currentTimes(local, universal, bias);
}

// Encodes one code point in one to four bytes. For example 0xE9 becomes C3 A9 and 0x20AC becomes
// E2 82 AC. Surrogates are not filtered here; toUtf8 combines or rejects them before calling.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
} // namespace

PJLIdentityLines::PJLIdentityLines(std::string& header, const MPersistent& documentSet, Job job)
    : header_(header), documentSet_(documentSet), job_(std::move(job)) {}

// Yields null when the set has no such text, which the writers take as the sign to skip the line
// or field.
const std::string* PJLIdentityLines::text(std::int32_t id) const {
    return settingText(&documentSet_, id);
}

// Puts the text between the quotes as it stands, so a stored text has to be sanitised by the
// caller; a quote or line break in it would end the comment early.
void PJLIdentityLines::commentLine(std::string_view text) {
    header_.append("@PJL COMMENT \"").append(text).append("\"\r\n");
}

void PJLIdentityLines::setLine(std::string_view text) {
    appendPJLSetLine(header_, text);
}

// Adds the quotes but escapes nothing, so the value must already be fit to stand inside them.
void PJLIdentityLines::quotedSetLine(std::string_view keyword, std::string_view value) {
    appendPJLSetLine(header_, std::string(keyword) + "=\"" + std::string(value) + "\"");
}

void PJLIdentityLines::writeCommentLines() {
    if (const std::string* driverText = text(kDriverTextId)) {
        commentLine(sanitizedPJLText(*driverText));
    }
    if (const std::string* osText = text(kOSTextId)) {
        commentLine(sanitizedPJLText(*osText));
    } else {
        // The operating system line is written in every case: a stored text takes precedence,
        // otherwise one is composed from the detected versions. The driver and application lines
        // vanish when their texts are missing.
        commentLine(osInfoText(operatingSystem()));
    }
    if (const std::string* application = text(kApplicationTextId)) {
        commentLine(sanitizedPJLText(*application));
    }
}

void PJLIdentityLines::writeJobAccounting() {
    // Gives lines such as JOBATTR="JobAcct1=name": the attribute name goes inside the quotes
    // together with its value. Numbers are fixed per kind of value, so a missing one leaves a gap
    // and the later ones do not move up.
    const auto attribute = [this](std::string_view name, const std::string& value) {
        quotedSetLine("JOBATTR", std::string(name) + value);
    };
    if (const std::string* user = text(kUserId)) {
        attribute("JobAcct1=", sanitizedPJLText(*user));
    }
    if (const std::string* computer = text(kComputerId)) {
        attribute("JobAcct2=", sanitizedPJLText(*computer));
    }
    if (const std::string* workgroup = text(kWorkgroupId)) {
        attribute("JobAcct3=", sanitizedPJLText(*workgroup));
    }
    DateTimeRecord local;
    std::int16_t bias = 0;
    if (localTime(local, bias)) {
        attribute("JobAcct4=", dateTimeDigits(local));
    }
    if (const std::string* companion = text(kCompanionTextId)) {
        attribute("JobAcct5=", sanitizedPJLText(*companion));
    }
}

void PJLIdentityLines::writeUsage() {
    // The setting acts as a switch by its mere presence; its value is not looked at.
    if (documentSet_.findById(kUsageId) == nullptr) {
        return;
    }
    // The record is positional: family, computer hash, module hash, flags, system code and port
    // code, separated by commas. The commas are added outside the conditions so that a missing
    // value leaves an empty field and the following ones keep their places.
    std::string record = "=";
    // Without the driver description the family code stays empty.
    if (const std::string* driverText = text(kDriverTextId)) {
        const std::string_view searched = std::string_view(*driverText).substr(0, kSearchedBytes);
        for (const FamilyRow& row : kFamilies) {
            if (searched.find(row.model) != std::string_view::npos) {
                record += row.family;
                break;
            }
        }
    }
    record += ",";
    if (const std::string* computer = text(kComputerId)) {
        record += hex2(textHash(*computer));
    }
    record += ",";
    if (const std::string* module = text(kModuleNameId)) {
        record += hex2(textHash(upperCase(*module)));
    }
    // A missing scale counts as 100 %, a missing fit-to-size target as none.
    unsigned flags = 0;
    if (plainSettingValue(&documentSet_, kScaleId).value_or(100) != 100 ||
        plainSettingValue(&documentSet_, kFitToSizeId).value_or(0) != 0) {
        flags |= 0x01;
    }
    if (plainSettingValue(&documentSet_, kPagesPerSheetId).value_or(1) != 1) {
        flags |= 0x02;
    }
    if (plainSettingValue(&documentSet_, kDuplexId).value_or(0) != 0) {
        // The two duplex bits exclude each other: a booklet sets 0x10 in place of 0x08, and the
        // booklet setting counts only when duplex is on. A scaled job with several pages per sheet
        // and plain duplex gives 0x01 + 0x02 + 0x08, written "0b".
        flags |= plainSettingValue(&documentSet_, kBookletId).value_or(0) != 0 ? 0x10 : 0x08;
    }
    record.append(1, ',').append(hex2(flags)).append(1, ',');
    // These type numbers are the ones osInfoText names, but the grouping differs: 9 and 11 share a
    // code here and have separate words there.
    switch (operatingSystem().type) {
    case 6:
        record += "01";
        break;
    case 5:
    case 7:
        record += "02";
        break;
    case 9:
    case 11:
        record += "04";
        break;
    case 13:
        record += "08";
        break;
    case 8:
        record += "10";
        break;
    case 14:
        record += "20";
        break;
    default:
        record += "(n/a)";
        break;
    }
    record += ",";
    if (job_.driver != nullptr) {
        // "FILE" is tested before "LPT1", so a name holding both counts as a file; any other port
        // gives "02". Without a driver the last field stays empty.
        const std::string port = upperCase(job_.driver->portName());
        record += port.find("FILE") != std::string::npos   ? "04"
                  : port.find("LPT1") != std::string::npos ? "01"
                                                           : "02";
    }
    // Appended directly because this line has no SET after "@PJL", which setLine would add.
    header_.append("@PJL USAGE").append(record).append("\r\n");
}

void PJLIdentityLines::writeJobAttributes() {
    const std::string* templates = text(kTemplatesId);
    DateTimeRecord local;
    std::int16_t bias = 0;
    // Without the clock no line is written at all, not even for templates that contain no time
    // tag.
    if (templates == nullptr || !localTime(local, bias)) {
        return;
    }
    // The sign follows the bias (UTC minus local time): a zone east of UTC gets '-'.
    const int offset = bias > 0 ? bias : -bias;
    // The bias is split as minutes: -90 gives "-01:30" and 300 gives "+05:00". A bias of 0 takes
    // the second branch and gives "-00:00".
    const std::string zone =
        std::string(bias > 0 ? "+" : "-") + twoDigits(offset / 60) + ":" + twoDigits(offset % 60);
    char year[8];
    std::snprintf(year, sizeof year, "%4.4d", local.year);
    const std::pair<std::string_view, std::string> tags[] = {{"#D", twoDigits(local.day)},
                                                             {"#MO", twoDigits(local.month)},
                                                             {"#Y", year},
                                                             {"#H", twoDigits(local.hour)},
                                                             {"#MN", twoDigits(local.minute)},
                                                             {"#S", twoDigits(local.second)},
                                                             {"#G", zone}};
    std::string_view rest(*templates);
    // Cuts the templates from the end, so the lines come out in reverse order, and text before the
    // first '@' is dropped. On the 5th at 9 o'clock, "x@A=#D@B=#H" writes "B=09" and then "A=05".
    for (std::size_t at = rest.rfind('@'); at != std::string_view::npos; at = rest.rfind('@')) {
        std::string item(rest.substr(at + 1));
        rest = rest.substr(0, at);
        for (const auto& [tag, value] : tags) {
            // Replaces only the first occurrence of each tag in an item; a repeated tag stays as
            // text.
            if (const std::size_t found = item.find(tag); found != std::string::npos) {
                item.replace(found, tag.size(), value);
            }
        }
        setLine(item);
    }
}

void PJLIdentityLines::writeJobStorage() {
    const bool utf8 = plainSettingValue(&documentSet_, kUtf8Id).value_or(0) != 0;
    const std::int16_t mode = plainSettingValue(&documentSet_, kRetentionModeId).value_or(0);
    const auto converted = [&](const std::string& name) {
        return utf8 ? toUtf8(name, job_.characterSet) : name;
    };
    const auto codeSet = [&] {
        if (utf8) {
            setLine("STRINGCODESET=UTF8");
        }
    };
    // Without a hold mode only the names are written, each only if there is one, and no HOLD line
    // appears.
    if (mode <= 0) {
        if (const std::string* user = text(kUserId)) {
            codeSet();
            quotedSetLine("USERNAME", sanitizedPJLText(converted(*user)));
        }
        const std::string jobName = sanitizedPJLText(job_.documentName);
        if (!jobName.empty()) {
            quotedSetLine("JOBNAME", converted(jobName));
        }
        return;
    }
    std::string user;
    const std::string* jobUser = text(kUserId);
    // The comparison is with an optional, so a missing source setting is not equal to 0 and leads
    // to the entered name. The entered name also serves when source 0 is chosen but the job has no
    // user.
    if (plainSettingValue(&documentSet_, kUserSourceId) == 0 && jobUser != nullptr) {
        user = converted(*jobUser);
    } else if (const std::string* entered = text(kStorageUserId)) {
        user = *entered;
    }
    std::string jobName;
    if (const std::string* entered = text(kStorageJobNameId)) {
        jobName = *entered;
        if (plainSettingValue(&documentSet_, kJobNameSourceId) == 0 && !job_.secondTitle.empty()) {
            jobName = job_.secondTitle;
        }
    }
    // Both names come from the user or the application: sanitised in every mode, the user
    // name after its conversion (the sanitiser leaves multi-byte sequences alone).
    user = sanitizedPJLText(user);
    jobName = sanitizedPJLText(jobName);
    codeSet();
    // Tested after sanitising, so a name that the sanitiser empties also gets the placeholder and
    // USERNAME is not left blank.
    if (user.empty()) {
        user.assign(1, '?');
    }
    const std::string* keyText = text(kPersonalKeyId);
    const std::string key = keyText != nullptr ? sanitizedPJLText(*keyText) : std::string();
    // Called inside each case because the name lines have to follow the HOLD lines of that mode.
    const auto names = [&] {
        quotedSetLine("USERNAME", user);
        quotedSetLine("JOBNAME", jobName);
    };
    switch (mode) {
    case 1:
        setLine("HOLD=ON");
        setLine("HOLDTYPE=PUBLIC");
        names();
        break;
    case 2:
        setLine("HOLD=PROOF");
        names();
        break;
    case 3:
        setLine("HOLD=STORE");
        // Mode 3 asks for a key only when the private setting is on, whereas mode 4 is private in
        // every case.
        if (plainSettingValue(&documentSet_, kPrivateId).value_or(0) != 0) {
            setLine("HOLDTYPE=PRIVATE");
            quotedSetLine("HOLDKEY", key);
        }
        names();
        break;
    case 4:
        setLine("HOLD=ON");
        setLine("HOLDTYPE=PRIVATE");
        quotedSetLine("HOLDKEY", key);
        names();
        break;
    // A mode above 4 turns holding off and writes neither name.
    default:
        setLine("HOLD=OFF");
        break;
    }
}

// Both version words carry the major number in the high half and the minor number in the low half.
// Type 5 with Windows 0x0004005A and DOS 0x00080000 gives "OS Info:WinMe;4.90;8.0;".
std::string PJLIdentityLines::osInfoText(const OSVersion& record) {
    const unsigned dosMajor = record.dosVersion >> 16;
    std::string word;
    switch (record.type) {
    case 0:
        word = " (n/a);";
        break;
    case 1:
        word = "DOS;";
        break;
    case 2:
    case 4:
        word = "Win3x;";
        break;
    case 3:
        word = "WFW;";
        break;
    case 5:
        // Type 5 covers both names; only a DOS major version above 7 tells them apart.
        word = dosMajor > 7 ? "WinMe;" : "Win9x;";
        break;
    case 9:
        word = "WinNT;";
        break;
    case 10:
        word = "WinNTAS;";
        break;
    case 11:
        word = "WinNT Kernel;";
        break;
    case 12:
        word = "OS2;";
        break;
    case 13:
        word = "Win2k;";
        break;
    default:
        word = "(n/a);";
        break;
    }
    return "OS Info:" + word + std::to_string(record.windowsVersion >> 16) + "." +
           std::to_string(record.windowsVersion & 0xFFFF) + ";" + std::to_string(dosMajor) + "." +
           std::to_string(record.dosVersion & 0xFFFF) + ";";
}

// Asks the services factory when there is one and otherwise identifies the system directly, so the
// callers always have a record to work with.
OSVersion PJLIdentityLines::operatingSystem() {
    OSVersion record;
    if (GOSServicesFactory* services = GOSServicesFactory::instance()) {
        services->osVersion(record);
    } else {
        identifyOperatingSystem(record);
    }
    return record;
}

// Converts the start of a text in the given character set to UTF-8 by way of UTF-16. It first
// measures how many bytes make up whole characters, so that the mapper never receives half of a
// double-byte character. An empty text or an absent mapper gives an empty result.
std::string PJLIdentityLines::toUtf8(std::string_view text, std::uint16_t characterSet) {
    // The bytes of the first characters: a lead byte and its trail byte are one character, and
    // a lead byte without its trail is none.
    const std::uint16_t codePage = text_encoding::codePage(characterSet);
    const bool doubleByte = text_encoding::isDoubleByte(characterSet);
    std::size_t count = 0;
    for (std::size_t characters = 0; characters < kUtf8Characters && count < text.size();
         ++characters) {
        const bool lead =
            doubleByte && platform::IsDBCSLeadByteEx(codePage, std::uint8_t(text[count]));
        if (lead && count + 1 == text.size()) {
            break;
        }
        count += lead ? 2 : 1;
    }
    // Has room for 32 units, as many as the largest possible byte count of 16 double-byte
    // characters.
    std::array<std::uint16_t, 2 * kUtf8Characters> units{};
    GUnicodeMapper* mapper = GUnicodeMapper::instance();
    const std::int32_t produced =
        mapper == nullptr || count == 0
            ? 0
            : mapper->stringToUnicode(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      units.data(), static_cast<ETextEncoding>(characterSet),
                                      static_cast<std::uint32_t>(count));
    // Counts units, not characters, so a surrogate pair uses up two of the 16. A result of zero or
    // less keeps the loop from running.
    const std::int32_t kept = std::min<std::int32_t>(produced, kUtf8Characters);
    std::string out;
    for (std::int32_t i = 0; i < kept; ++i) {
        const std::uint16_t unit = units[i];
        // A trail surrogate without its lead ends the text here; what was converted before it is
        // kept.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            break;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The test against the kept count comes first, so a pair cut apart by the limit is
            // dropped whole and its missing half is not read.
            if (i + 1 >= kept || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                break;
            }
            // Joins the pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra increment then steps over the trail unit.
            appendUtf8(out, 0x10000 + ((unit - 0xD800u) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
            continue;
        }
        appendUtf8(out, unit);
    }
    return out;
}

// A bitwise CRC-16 with the reflected polynomial 0xA001 and a start value of 0, over the first 99
// bytes at most; longer texts that differ only after that hash alike. "A" gives 0x30C0.
std::uint16_t PJLIdentityLines::textHash(std::string_view text) {
    std::uint16_t crc = 0;
    for (char c : text.substr(0, kSearchedBytes)) {
        // The cast keeps bytes above 0x7F from being sign-extended, which would flip the high half
        // of the CRC as well.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                                 : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    // Zero is never returned: a CRC of 0, which an empty text also has, becomes 0xFFFF.
    return crc == 0 ? 0xFFFF : crc;
}
