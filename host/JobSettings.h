// The job settings the host changes before it installs the sample printer: the host writes
// them into the model data, so the driver builds the job from them as from any model's
// defaults. A value or text goes into the printer's default document set (the job options of
// the base settings), a configuration value into the printer configuration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MPersistent;

struct JobSetting {
    enum class Kind { Value, Text, Configuration };
    Kind kind = Kind::Value;
    // The group the setting is a member of (made when missing), and a group inside that one;
    // 0 for none.
    std::int32_t group = 0;
    std::int32_t subgroup = 0;
    std::int32_t id = 0;
    std::int16_t value = 0;
    std::string text;
};
using JobSettings = std::vector<JobSetting>;

// "ID=VALUE", "GROUP/ID=VALUE" or "GROUP/SUBGROUP/ID=VALUE" (a value), and the same forms
// with TEXT (a text); a configuration value takes no group.
// Ids are decimal or 0x-prefixed hexadecimal numbers from 1 to 0x7FFFFFFF, values from -32768
// to 32767. Empty when the text has another form; the problem then says what is wrong.
std::optional<JobSetting> parseJobSetting(JobSetting::Kind kind, const std::string& text,
                                          std::string* problem = nullptr);

// Each setting in turn: a value member with the id (depth-first within the group, or within
// the whole set without one) takes the value, or a new member is added; a text member likewise.
// Group 0x16C is the driver's own document settings in the base template of the configuration.
void applyJobSettings(const JobSettings& settings, MPersistent& documentSet,
                      MPersistent& configuration);
