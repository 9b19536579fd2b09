// The value questions of extension modules: numeric codes answered from the job's settings
// (or a UI module's own settings) through fixed maps, and the extension's stored data.
#include "command/GCommand.h"
#include "driver/ExtensionStoredLists.h"
#include "driver/GDriver.h"
#include "driver/GExtensionHost.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace extension;

namespace {

// Compared with the isA() value of the current command; they decide which of a row's three sources
// is read.
constexpr std::uint16_t kDocumentStartClass = 705;
constexpr std::uint16_t kPageStartClass = 709;
constexpr std::uint16_t kPageEndClass = 710;

// Where a job question reads its setting: the current command's state or the document
// settings.
enum class Source { kState, kDocument };
// Names the conversion that mapValue applies to a raw setting value before it is returned as an
// answer.
enum class Map {
    kAsIs,
    kPaper,
    kTray,
    kBin,
    kOrientation,
    kMediaType,
    kFlag,
    kCode150,
    kCode160,
    kCode170,
    kCode180,
    kCode191
};
// The field of media 259 that a state question reads in place of the setting.
enum class MediaField { kNone, kSize, kOrientation, kType };

// One question: the code asked, the setting that answers it, where to read that setting for each
// of the three command classes, and how to convert it. The trailing defaults let plain rows stop
// after the map.
struct Row {
    std::uint16_t code;
    std::int32_t setting;
    std::int32_t container; // 0: anywhere in the source
    Source atDocumentStart;
    Source atPageStart;
    Source atPageEnd;
    Map map;
    MediaField media = MediaField::kNone;
    bool everyCommand = false; // the document settings whatever the command
    bool text = false;
};

constexpr Source J = Source::kState;
constexpr Source D = Source::kDocument;

// As an example, code 170 reads setting 266 inside container 329, from the command's state at
// document start and from the document settings at page start and page end. Codes 10, 60 to 67,
// 200, 210 and 245 have no row because answerValueCode handles them before the lookup.
constexpr Row kRows[] = {
    {30, 260, 0, J, J, D, Map::kPaper, MediaField::kSize},
    {70, 265, 0, J, J, D, Map::kOrientation, MediaField::kOrientation},
    {80, 261, 0, J, J, D, Map::kMediaType, MediaField::kType, false, true},
    {81, 262, 0, D, D, D, Map::kMediaType, MediaField::kNone, false, true},
    {82, 973, 0, D, D, D, Map::kMediaType, MediaField::kNone, false, true},
    {110, 258, 0, D, J, D, Map::kTray},
    {111, 263, 0, D, D, D, Map::kTray},
    {112, 921, 0, D, D, D, Map::kTray},
    {130, 248, 0, J, D, D, Map::kBin},
    {150, 253, 0, J, J, D, Map::kCode150},
    {160, 279, 0, J, D, D, Map::kCode160},
    {165, 280, 0, D, D, D, Map::kPaper},
    {170, 266, 329, J, D, D, Map::kCode170},
    {180, 268, 329, J, D, D, Map::kCode180},
    {190, 278, 0, J, D, D, Map::kAsIs},
    {191, 289, 0, J, D, D, Map::kCode191},
    {220, 270, 0, J, D, D, Map::kFlag},
    {224, 271, 0, J, D, D, Map::kFlag},
    {230, 269, 0, J, D, D, Map::kAsIs},
    {240, 291, 0, J, D, D, Map::kAsIs},
    {250, 272, 0, D, D, D, Map::kPaper},
    {260, 239, kInstalledOptionsId, D, D, D, Map::kFlag, MediaField::kNone, true},
    {261, 308, kInstalledOptionsId, D, D, D, Map::kFlag, MediaField::kNone, true},
    {262, 925, kInstalledOptionsId, D, D, D, Map::kAsIs, MediaField::kNone, true},
    {263, 307, kInstalledOptionsId, D, D, D, Map::kAsIs, MediaField::kNone, true},
    {264, 310, kInstalledOptionsId, D, D, D, Map::kFlag, MediaField::kNone, true},
    {265, 252, 0, J, D, D, Map::kAsIs},
};

// A size outside the list gives the common answer 59, unlike trays and bins, whose unlisted values
// pass through.
std::uint16_t paperAnswer(std::int16_t id) {
    static constexpr std::pair<std::int16_t, std::uint16_t> kPapers[] = {
        {1, 31},  {6, 32},  {8, 40},  {13, 42}, {14, 43}, {15, 41}, {16, 44},
        {17, 34}, {21, 35}, {22, 36}, {23, 33}, {27, 37}, {39, 38}, {40, 39},
        {41, 47}, {42, 48}, {43, 50}, {44, 49}, {55, 46}};
    for (const auto& [paper, answer] : kPapers) {
        if (paper == id) {
            return answer;
        }
    }
    return 59;
}

std::uint16_t trayAnswer(std::int16_t tray) {
    static constexpr std::pair<std::int16_t, std::uint16_t> kTrays[] = {
        {1, 116}, {2, 126},  {3, 117},  {4, 127},  {5, 128},
        {6, 115}, {13, 118}, {18, 114}, {19, 113}, {20, 119}};
    for (const auto& [value, answer] : kTrays) {
        if (value == tray) {
            return answer;
        }
    }
    // Trays 21 to 26 become 120 to 125. Any other value missing from the list is returned
    // unchanged, so 7 stays 7.
    return static_cast<std::uint16_t>(tray >= 21 && tray <= 26 ? tray + 99 : tray);
}

std::uint16_t binAnswer(std::int16_t bin) {
    static constexpr std::uint16_t kBins[] = {131, 132, 133, 134, 149, 135, 136};
    // The range test also guards the array index, so it must match the seven entries of kBins.
    if (bin >= 0 && bin <= 6) {
        return kBins[bin];
    }
    // Bins 16 to 27 become 137 to 148; the rest pass through unchanged.
    return static_cast<std::uint16_t>(bin >= 16 && bin <= 27 ? bin + 121 : bin);
}

// Names are compared exactly, including case and spaces, which is why some types are listed in two
// spellings. An unlisted name gives 83.
std::uint16_t mediaTypeAnswer(const std::string& name) {
    static constexpr std::pair<const char*, std::uint16_t> kTypes[] = {
        {"Plain", 89},       {"Preprinted", 90}, {"Letterhead", 88},  {"Transparency", 94},
        {"Prepunched", 91},  {"Labels", 87},     {"Bond", 84},        {"Recycled", 92},
        {"Color", 86},       {"Card Stock", 85}, {"Rough", 93},       {"Vellum", 95},
        {"Heavy", 96},       {"Glossy", 97},     {"Gloss", 97},       {"28lb Type1", 98},
        {"28 lb Type1", 98}, {"28lb Type2", 99}, {"28 lb Type2", 99}, {"Envelope", 100}};
    for (const auto& [type, answer] : kTypes) {
        if (name == type) {
            return answer;
        }
    }
    return 83;
}

// Answers of a small table of (value, answer) pairs; any other value as is.
template <std::size_t N>
std::uint16_t pairAnswer(std::int16_t value,
                         const std::pair<std::int16_t, std::uint16_t> (&pairs)[N]) {
    // N is deduced from the braced list at the call. An unlisted negative value wraps in the
    // unsigned result: -1 becomes 65535.
    for (const auto& [from, answer] : pairs) {
        if (from == value) {
            return answer;
        }
    }
    return static_cast<std::uint16_t>(value);
}

std::uint16_t mapValue(Map map, std::int16_t value) {
    switch (map) {
    case Map::kPaper:
        return paperAnswer(value);
    case Map::kTray:
        return trayAnswer(value);
    case Map::kBin:
        return binAnswer(value);
    case Map::kOrientation:
        return pairAnswer(value, {{0, 71}, {90, 72}, {180, 73}, {270, 74}});
    case Map::kFlag:
        // Only 1 counts as set; -1 and 2 both give 0.
        return value == 1 ? 1 : 0;
    case Map::kCode150:
        return pairAnswer(value, {{1, 152}, {2, 153}});
    case Map::kCode160:
        return pairAnswer(value, {{1, 161}, {2, 162}});
    case Map::kCode170:
        // Value 1 is deliberately listed with answer 0, while a value not in the list, such as 3,
        // stays 3.
        return pairAnswer(value, {{1, 0}, {2, 172}, {4, 173}, {6, 174}, {9, 175}, {16, 176}});
    case Map::kCode180:
        return pairAnswer(value, {{0, 181}, {1, 182}, {2, 183}, {3, 184}});
    case Map::kCode191:
        // Values 0 to 7 become 192 to 199; 8 stays 8.
        return value >= 0 && value <= 7 ? static_cast<std::uint16_t>(192 + value)
                                        : static_cast<std::uint16_t>(value);
    // Media types are texts and go through mediaTypeAnswer, so no row sends one here.
    case Map::kAsIs:
    case Map::kMediaType:
        break;
    }
    return static_cast<std::uint16_t>(value);
}

const Row* findRow(std::uint16_t code) {
    for (const Row& row : kRows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// The code must be 60 to 67, which the caller checks, as it indexes the array directly. The first
// four values are paper and imageable size; the last four are the margins left around the
// imageable area. With paper.y 3300, origin.y 50 and size.y 3200, code 64 gives 50 and code 65
// gives 3300 - 50 - 3200 = 50.
std::uint16_t geometry(const GMedia& media, std::uint16_t code) {
    const GPoint& paper = media.paperSize();
    const GPoint& size = media.imageableSize();
    const GPoint& origin = media.imageableOrigin();
    const std::int32_t values[] = {paper.x,  paper.y,
                                   size.x,   size.y,
                                   origin.y, paper.y - origin.y - size.y,
                                   origin.x, paper.x - origin.x - size.x};
    return static_cast<std::uint16_t>(values[code - 60]);
}

// Only some combinations have their own answer: 600 by 600 gives 202 with a third value of 1 and
// 204 with 2. Everything else falls back to x alone, so 600 by 600 with 4 gives 600. At 1200 by
// 1200 the third value does not matter.
std::uint16_t resolutionAnswer(std::int16_t x, std::int16_t y, std::int16_t third) {
    if (x == 1200 && y == 1200) {
        return 203;
    }
    if (x == 300 && y == 300 && third == 1) {
        return 201;
    }
    if (x == 600 && y == 600 && (third == 1 || third == 2)) {
        return third == 1 ? 202 : 204;
    }
    return static_cast<std::uint16_t>(x);
}

} // namespace

// Null `settings` means a question about the running job, answered by the current command;
// otherwise the given settings are the source. Codes with rules of their own come first, then the
// table. `*answer` is written only on paths that return kOk, so a caller must check the status
// before reading it.
std::uint16_t GExtensionHost::answerValueCode(std::uint16_t code, std::uint16_t* answer,
                                              const MPersistent* settings) const {
    if (answer == nullptr) {
        return kMissing;
    }
    const JobContext& context = *jobContext_;
    if (code == 10) {
        const WORD language = languageWordOf(context.printingLanguage);
        if (language == 0) {
            return kMissing;
        }
        *answer = language;
        return kOk;
    }
    // Without a current command the class is 0, which matches no case in jobSource. Questions that
    // read the document settings directly can still be answered.
    const std::uint16_t commandClass =
        context.currentCommand != nullptr ? context.currentCommand->isA() : 0;
    const MPersistent* state =
        context.currentCommand != nullptr ? context.currentCommand->state() : nullptr;
    const MPersistent* document = context.documentSettings;
    // The source of a job question by the command's class; null for another class.
    const auto jobSource = [&](Source atStart, Source atPage, Source atEnd,
                               bool& fromState) -> const MPersistent* {
        Source source;
        switch (commandClass) {
        case kDocumentStartClass:
            source = atStart;
            break;
        case kPageStartClass:
            source = atPage;
            break;
        case kPageEndClass:
            source = atEnd;
            break;
        default:
            return nullptr;
        }
        // Tells the caller which source was chosen, because a state keeps its media values in a
        // media object and the document settings do not use that path.
        fromState = source == Source::kState;
        return fromState ? state : document;
    };
    bool fromState = false;

    if (code >= 60 && code <= 67) {
        // The geometry is answered only for a running job, from the media of the command or
        // document.
        if (settings != nullptr) {
            return kNotForSettings;
        }
        const auto* media = findSettingAs<GMedia>(jobSource(J, J, D, fromState), kDefaultMediaId);
        if (media == nullptr) {
            return kMissing;
        }
        *answer = geometry(*media, code);
        return kOk;
    }
    if (code == 200) {
        const MPersistent* source = settings != nullptr ? settings : jobSource(J, J, D, fromState);
        const MPersistent* resolution = findSetting(source, kResolutionId);
        const std::optional<std::int16_t> x = plainSettingValue(resolution, kXResolutionId);
        const std::optional<std::int16_t> y = plainSettingValue(resolution, kYResolutionId);
        const std::optional<std::int16_t> third = plainSettingValue(resolution, kBitsPerPixelId);
        // All three values must be present, even where resolutionAnswer would not look at the
        // third.
        if (!x || !y || !third) {
            return kMissing;
        }
        *answer = resolutionAnswer(*x, *y, *third);
        return kOk;
    }
    if (code == 210) {
        const std::optional<std::int16_t> test = plainSettingValue(
            findSetting(settings != nullptr ? settings : document, kInstalledOptionsId),
            kEdgeToEdgeOfferedId);
        // An option that is absent or -1 is a valid answer, 211 with kOk. Only after this test
        // does a missing value of the setting itself count as kMissing.
        if (!test || *test == -1) {
            *answer = 211;
            return kOk;
        }
        const std::optional<std::int16_t> value = plainSettingValue(
            settings != nullptr ? settings : jobSource(J, D, D, fromState), kEdgeToEdgeId);
        if (!value) {
            return kMissing;
        }
        *answer = *value == -1 ? 211 : static_cast<std::uint16_t>(*value);
        return kOk;
    }
    if (code == 245) {
        std::int16_t value = 0;
        // The two sources answer from different settings: given settings need collate equal to 1,
        // a job needs more than one copy. A value that cannot be read gives 0 with kOk, not
        // kMissing.
        if (settings != nullptr) {
            *answer = settingValue(settings, kCollateId, value) && value == 1 ? 1 : 0;
        } else {
            *answer =
                settingValue(jobSource(D, D, D, fromState), kCopiesId, value) && value > 1 ? 1 : 0;
        }
        return kOk;
    }
    const Row* row = findRow(code);
    if (row == nullptr) {
        return kUnlistedCode;
    }
    // Given settings take precedence over everything. Rows marked everyCommand skip jobSource and
    // so work under any command class, while the others fail outside the three known ones.
    const MPersistent* source =
        settings != nullptr ? settings
        : row->everyCommand
            ? document
            : jobSource(row->atDocumentStart, row->atPageStart, row->atPageEnd, fromState);
    if (source == nullptr) {
        return kMissing;
    }
    // From a state, the media object replaces the row's setting. Code 30 at page start maps the
    // media's sizeId, but at page end it maps setting 260 of the document settings.
    if (settings == nullptr && fromState && row->media != MediaField::kNone) {
        const auto* media = findSettingAs<GMedia>(source, kDefaultMediaId);
        if (media == nullptr) {
            return kMissing;
        }
        *answer = row->media == MediaField::kType   ? mediaTypeAnswer(media->mediaType())
                  : row->media == MediaField::kSize ? mapValue(row->map, media->sizeId())
                                                    : mapValue(row->map, media->orientation());
        return kOk;
    }
    // Reached by text rows read from the document settings or from given settings; the state case
    // has already been answered from the media.
    if (row->text) {
        const std::string* text = settingText(source, row->setting);
        if (text == nullptr) {
            return kMissing;
        }
        *answer = mediaTypeAnswer(*text);
        return kOk;
    }
    // This code has an extra condition: its own setting is not enough if the source has no
    // kStaplingId setting.
    if (code == 191 && findSetting(source, kStaplingId) == nullptr) {
        return kMissing;
    }
    // A row with a container looks only inside it, so the same setting elsewhere in the source is
    // not taken.
    const std::optional<std::int16_t> value = plainSettingValue(
        row->container != 0 ? findSetting(source, row->container) : source, row->setting);
    if (!value) {
        return kMissing;
    }
    *answer = mapValue(row->map, *value);
    return kOk;
}

std::uint16_t GExtensionHost::answerForSettings(std::uint16_t code, std::uint16_t* answer,
                                                const MPersistent* settings) {
    // Must precede the question, as code 10 reads the language from the job context and not from
    // `settings`.
    jobContext_->printingLanguage = driver_.printingLanguage();
    return answerValueCode(code, answer, settings);
}

// The interface is checked before the pointer, so a wrong id gives kSwitchedOff even with a null
// table. The table is filled only on success.
WORD GExtensionHost::driverQueryInterface(WORD interfaceId, DriverQueryTable* table) {
    if (interfaceId != kDriverQueryInterface) {
        return kSwitchedOff;
    }
    if (table == nullptr) {
        return kMissing;
    }
    *table = DriverQueryTable{&getValue, &getExtensionData, &unsupportedQuery};
    return kOk;
}

// Called by modules through the query table, so the host is recovered from `context`. No settings
// are passed, which makes this a job question.
DWORD GExtensionHost::getValue(WORD code, WORD* answer, void* context) {
    const GExtensionHost* host = liveHost(context);
    const DWORD status =
        host != nullptr ? host->answerValueCode(code, answer, nullptr) : DWORD{kMissing};
    // The status is repeated in both halves of the double word: status 5 is returned as
    // 0x00050005.
    return status | status << 16;
}

// Finds the extension by name among the job's slots, then copies as much of its data as fits. The
// result tells how the data's length compares with `size`.
WORD GExtensionHost::getExtensionData(std::uint8_t* buffer, WORD size, const char* name,
                                      void* context) {
    const GExtensionHost* host = liveHost(context);
    if (host == nullptr || name == nullptr) {
        return kMissing;
    }
    const JobContext& job = *host->jobContext_;
    const std::string* data = nullptr;
    // The bound keeps i within kSlots even if the job's count is larger. infos and data are
    // parallel, so a match at i selects data[i]; empty slots are skipped and the first match wins.
    for (std::size_t i = 0; i < std::min<std::size_t>(job.count, kSlots); ++i) {
        const ExtensionInfo* info = job.infos[i];
        if (info != nullptr && fieldText(info->name) == name) {
            data = &job.data[i];
            break;
        }
    }
    if (data == nullptr || data->empty()) {
        return kNoData;
    }
    // A null buffer is allowed with size 0, in which case nothing is copied and the result is
    // kDataLonger.
    if (buffer == nullptr && size != 0) {
        return kMissing;
    }
    if (size != 0) {
        std::memcpy(buffer, data->data(), std::min<std::size_t>(size, data->size()));
    }
    // With 10 bytes stored, a size of 4 copies 4 and gives kDataLonger, 16 copies 10 and gives
    // kDataShorter, and 10 gives kOk. Bytes of the buffer past the data are left untouched.
    return data->size() > size ? kDataLonger : data->size() < size ? kDataShorter : kOk;
}

// Fills the third entry of the query table, so a module calling it gets a status instead of
// jumping through a null pointer.
WORD GExtensionHost::unsupportedQuery(DWORD, DWORD, DWORD, WORD) {
    return kSwitchedOff;
}
