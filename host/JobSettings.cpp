/*
 * Turns the text of a setting into a JobSetting, and writes such settings into trees of
 * attributes. Parsing cuts the text at "=", takes up to two group ids off the front and checks
 * each number's range before narrowing it. Applying picks the tree for each setting, goes down
 * through its groups, making those that are missing, and puts the member there. Settings are
 * applied in order, so a later one for the same place and id wins.
 */
#include "host/JobSettings.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Base 0 lets strtoll read the 0x prefix, so "0x16C" gives 364. It would skip leading blanks and
// read an empty text as 0, hence the first test. errno is cleared because strtoll sets it on
// overflow but does not reset it, and the test of *end refuses trailing characters, as in "12x".
std::optional<long long> parseNumber(const std::string& text, long long low, long long high) {
    if (text.empty() || text.find_first_of(" \t") != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || number < low || number > high) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::int32_t> parseId(const std::string& text) {
    const auto id = parseNumber(text, 1, std::numeric_limits<std::int32_t>::max());
    return id ? std::optional<std::int32_t>(static_cast<std::int32_t>(*id)) : std::nullopt;
}

std::string badId(const std::string& text) {
    return "the id \"" + text + "\" is not a number from 1 to 2147483647";
}

// The member with the id inside the tree is replaced when it is of another class; a value or
// text member takes the new content in place.
void putMember(MPersistent& tree, const JobSetting& setting) {
    MPersistent* found = findSetting(&tree, setting.id);
    if (setting.kind == JobSetting::Kind::Text) {
        if (auto* text = dynamic_cast<GStringAttribute*>(found)) {
            text->setValue(setting.text);
            return;
        }
    } else if (auto* value = dynamic_cast<GValueAttribute*>(found)) {
        value->setValue(setting.value);
        return;
    }
    // Reached when the id is missing or belongs to another class. The old member is deleted at the
    // end of this block, before the new one goes in, so the two do not share the id in the tree.
    if (found != nullptr) {
        std::unique_ptr<MPersistent> replaced(tree.removeById(setting.id));
    }
    if (setting.kind == JobSetting::Kind::Text) {
        tree.insert(new GStringAttribute(setting.text, setting.id));
    } else {
        tree.insert(new GValueAttribute(setting.value, setting.id));
    }
}

// The group of the id inside the tree, made (in place of a member of another class) when
// missing.
MPersistent* groupIn(MPersistent& tree, std::int32_t id) {
    MPersistent* group = findSetting(&tree, id);
    // Only a composite can hold members, so a plain member with this id gives way to a new, empty
    // group.
    if (group != nullptr && group->isComposite()) {
        return group;
    }
    if (group != nullptr) {
        std::unique_ptr<MPersistent> replaced(tree.removeById(id));
    }
    tree.insert(new GAttributeComposite(id));
    return findSetting(&tree, id);
}

} // namespace

std::optional<JobSetting> parseJobSetting(JobSetting::Kind kind, const std::string& text,
                                          std::string* problem) {
    const auto refuse = [problem](std::string why) {
        if (problem != nullptr) {
            *problem = std::move(why);
        }
        return std::nullopt;
    };
    // The first "=" divides, so a text may hold more of them: "300=a=b" is id 300 with the text
    // "a=b".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return refuse("no \"=\"");
    }
    JobSetting setting;
    setting.kind = kind;
    std::string name = text.substr(0, equals);
    const std::string content = text.substr(equals + 1);
    // Each pass takes one id off the front: "5/12/7=1" gives group 5, then subgroup 12, and leaves
    // "7" as the id. With a third slash, "1/2/3/4=5" leaves "3/4", which parseId refuses.
    for (std::int32_t* group : {&setting.group, &setting.subgroup}) {
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos) {
            break;
        }
        if (kind == JobSetting::Kind::Configuration) {
            return refuse("a configuration value takes no group");
        }
        const auto id = parseId(name.substr(0, slash));
        if (!id) {
            return refuse(badId(name.substr(0, slash)));
        }
        *group = *id;
        name = name.substr(slash + 1);
    }
    const auto id = parseId(name);
    if (!id) {
        return refuse(badId(name));
    }
    setting.id = *id;
    // A text is taken as it stands, and may be empty; the number check below is for the other two
    // kinds.
    if (kind == JobSetting::Kind::Text) {
        setting.text = content;
        return setting;
    }
    const auto value = parseNumber(content, std::numeric_limits<std::int16_t>::min(),
                                   std::numeric_limits<std::int16_t>::max());
    if (!value) {
        return refuse("the value \"" + content + "\" is not a 16-bit number from -32768 to 32767");
    }
    setting.value = static_cast<std::int16_t>(*value);
    return setting;
}

void applyJobSettings(const JobSettings& settings, MPersistent& documentSet,
                      MPersistent& configuration) {
    for (const JobSetting& setting : settings) {
        if (setting.kind == JobSetting::Kind::Configuration) {
            putMember(configuration, setting);
            continue;
        }
        MPersistent* tree = &documentSet;
        if (setting.group == kDocumentSettingsId) {
            // The driver's own document settings: the base template's, which the device mode
            // starts from.
            tree = findSetting(configuration.findById(kBaseTemplateId), kDocumentSettingsId);
        } else if (setting.group != 0) {
            tree = groupIn(documentSet, setting.group);
        }
        if (tree != nullptr && setting.subgroup != 0) {
            // Sought inside the group chosen above, or in the whole document set when no group was
            // given.
            tree = groupIn(*tree, setting.subgroup);
        }
        if (tree != nullptr) {
            putMember(*tree, setting);
        }
    }
}
