/*
 * Moves the stapling, output bin and binder settings between the job options and the library's
 * texts through tables of value and name. Where several values share a name, import also looks at
 * the installed accessory's part number, since the text alone can't tell them apart. The stapler
 * choice drives the staple option in both directions, and that option diverts to setting 982 for
 * "Stitching". The output bin asks the hook first and uses its table when the hook answers 0.
 */
#include "config/GDMCOutputTranslators.h"

#include "config/DMCAccessoryParts.h"
#include "config/GDMCLibrary.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

namespace {

constexpr const char16_t* kStaplingPath = u"printing/StaplerChoice/Stapling";
constexpr const char16_t* kStaplerChoicePath = u"printing/StaplerChoice";
constexpr const char16_t* kOutputBinPath = u"printing/OutputBin";

// "Stitching" stands for setting 982; the staple option itself keeps its value then.
constexpr DMCRow kStapleOptionRows[] = {
    {0, u"Default"},   {1, u"1parallel"}, {2, u"1diagonal"}, {3, u"2parallel"}, {4, u"3parallel"},
    {5, u"6parallel"}, {1, u"Stitching"}, {8, u"1parallel"}, {9, u"2parallel"}, {7, u"None"}};
const DMCRowRule kStapleOptionRule{kStaplingPath, kStaplingPath, kJobOptionsId,
                                   289,           255,           DMCRecordKind::copy};

constexpr DMCRow kStaplerChoiceRows[] = {{0, u"FALSE"}, {1, u"TRUE"}};
const DMCRowRule kStaplerChoiceRule{
    kStaplerChoicePath, kStaplerChoicePath, kJobOptionsId, 278, 255, DMCRecordKind::fresh};

// Several values share a name, such as 13, 15 and 4 for "Stacker". A value leads to its text
// directly, but import needs kBinAdjustments to choose among such values.
constexpr DMCRow kOutputBinRows[] = {
    {1, u"Auto"},
    {1, u"Top"},
    {2, u"Left"},
    {14, u"Stacker-Stapled"},
    {9, u"Stacker-Stapled"},
    {3, u"Stacker-Stapled"},
    {13, u"Stacker"},
    {15, u"Stacker"},
    {4, u"Stacker"},
    {12, u"StackerFaceDown"},
    {11, u"StackerFaceUp"},
    {10, u"Booklet"},
    {62, u"MainBinFaceDown"},
    {63, u"MainBinFaceUp"},
    {64, u"UpperBinFaceDown"},
    {65, u"UpperBinFaceUp"},
    {60, u"MainBinFaceDown"},
    {61, u"MainBinFaceUp"},
    {66, u"UpperBinFaceDown"},
    {67, u"UpperBinFaceUp"},
    {16, u"OutputBin1"},
    {17, u"OutputBin2"},
    {18, u"OutputBin3"},
};
const DMCRowRule kOutputBinRule{kOutputBinPath,     kOutputBinPath, kJobOptionsId, 248, 255,
                                DMCRecordKind::copy};

// Part 0, an unrecognised accessory text, becomes bit 0. No adjustment lists that bit, so such a
// text takes the otherwise value.
constexpr unsigned part(int number) {
    return 1u << number;
}

// How the installed accessory moves a bin: with one of the parts the bin becomes the value,
// with any other text the other value (0: unchanged). Applied in order, each on its own.
struct DMCBinAdjustment {
    const char16_t* name;
    unsigned parts;
    std::int16_t value;
    std::int16_t otherwise;
};
// Matched on the library's text and not on the value set so far, so one adjustment doesn't feed
// the next. With part 2, "Stacker" becomes 4 and "MainBinFaceDown" 60; with part 5,
// "MainBinFaceDown" becomes 62 and "Stacker" keeps its table value.
constexpr DMCBinAdjustment kBinAdjustments[] = {
    {u"Stacker", part(1), 15, 0},
    {u"Stacker", part(2) | part(3) | part(4), 4, 0},
    {u"Stacker-Stapled", part(4), 9, 0},
    {u"Stacker-Stapled", part(2) | part(3), 3, 0},
    {u"MainBinFaceDown", part(5) | part(6), 62, 60},
    {u"MainBinFaceUp", part(5) | part(6), 63, 61},
    {u"UpperBinFaceDown", part(5) | part(6), 66, 64},
    {u"UpperBinFaceUp", part(5) | part(6), 67, 65},
};

constexpr DMCRow kBindChoiceRows[] = {
    {0, u"DontBindThisJob"}, {1, u"BindThisJob"}, {3, u"BindStacker"}};
const DMCRowRule kBindChoiceRule{
    u"printing/BinderChoice", u"printing/BindChoice", kJobOptionsId, 612, 255, DMCRecordKind::copy};

// The part number (1 to 6) of the installed output accessory, 0 for another text; false when
// no accessory text is installed.
bool installedAccessory(const MPersistent* root, int& number) {
    const auto* installed = findSettingAs<GAttributeComposite>(root, kInstalledOptionsId);
    const auto* text = installed != nullptr
                           ? findSettingAs<GStringAttribute>(installed, kBinDeviceNameId)
                           : nullptr;
    if (text == nullptr) {
        return false;
    }
    number = dmcAccessoryPart(text->value());
    return true;
}

} // namespace

GDMCStapleOptionChoiceTranslator::GDMCStapleOptionChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kStapleOptionRule, kStapleOptionRows) {}

std::int16_t GDMCStapleOptionChoiceTranslator::importValue(MPersistent* root,
                                                           MPersistent* changed) {
    GValueAttribute* member = findValue(root, kJobOptionsId, 289);
    if (member == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(255);
    if (library()->setContext(kStaplingPath) == 0) {
        // Without the feature a chosen stapler staples once.
        const GValueAttribute* stapler = findValue(root, kJobOptionsId, 278);
        // Relies on 278 already holding the imported stapler choice, which is why
        // GDMCStaplerChoiceTranslator updates it before it calls this import.
        if (stapler == nullptr || stapler->value() != 1) {
            return 0;
        }
        member->setValue(1);
        if (changed != nullptr) {
            changed->insert(new GValueAttribute(1, 289));
        }
        return 1;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    if (wideEquals(buffer.data(), u"Stitching")) {
        // From here member points at 982, so the "Stitching" row writes its 1 there and 289 is
        // left alone. Without a 982 setting nothing is changed.
        member = findValue(root, kJobOptionsId, 982);
        if (member == nullptr) {
            return 0;
        }
    }
    const DMCRow* row = rowNamed(buffer.data());
    if (row != nullptr) {
        member->setValue(row->value);
    }
    int accessory = 0;
    // Part 4 has its own staple values: "1parallel" gives 8 and "2parallel" gives 9, whichever row
    // was found for the name. This has to follow the row assignment, which would otherwise
    // overwrite it.
    if (installedAccessory(root, accessory) && accessory == 4) {
        if (wideEquals(buffer.data(), u"1parallel")) {
            member->setValue(8);
        } else if (wideEquals(buffer.data(), u"2parallel")) {
            member->setValue(9);
        }
    }
    // The record is made even when no row matched; it then holds the unchanged value, while the
    // result is 0.
    if (changed != nullptr) {
        changed->insert(member->deepCopy());
    }
    return row != nullptr ? 1 : 0;
}

std::int16_t GDMCStapleOptionChoiceTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* member = findValue(root, kJobOptionsId, 289);
    if (member == nullptr) {
        return 0;
    }
    const GValueAttribute* stitching = findValue(root, kJobOptionsId, 982);
    // Stitching applies when 982 is 1 and the staple option is 7, "None"; a chosen staple position
    // wins over it. The result is 1 whatever setExport answers.
    if (stitching != nullptr && stitching->value() == 1 && member->value() == 7) {
        library()->setExport(kStaplerChoicePath, u"TRUE");
        library()->setExport(kStaplingPath, u"Stitching");
        return 1;
    }
    return GDMCRowTranslator::exportValue(root);
}

GDMCStaplerChoiceTranslator::GDMCStaplerChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kStaplerChoiceRule, kStaplerChoiceRows) {}

std::int16_t GDMCStaplerChoiceTranslator::importValue(MPersistent* root, MPersistent* changed) {
    const GValueAttribute* installed = findValue(root, kInstalledOptionsId, 311);
    GValueAttribute* member = findValue(root, kJobOptionsId, 278);
    // When 311 is missing or 0 the staple option isn't imported either, because its import runs at
    // the end of this method.
    if (installed == nullptr || installed->value() == 0 || member == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(255);
    if (library()->setContext(kStaplerChoicePath) == 0) {
        return 0;
    }
    // Read before the context moves on to the stapling path, since get works on the context set
    // last.
    library()->get(nullptr, buffer.data(), buffer.capacity());
    bool stitching = false;
    if (library()->setContext(kStaplingPath) != 0) {
        DMCValueBuffer stapling(255);
        library()->get(nullptr, stapling.data(), stapling.capacity());
        stitching = wideEquals(stapling.data(), u"Stitching") != 0;
    }
    std::int16_t result = 0;
    // For "Stitching" 278 keeps its value and the result stays 0, even though the staple option's
    // import may still set 982.
    if (const DMCRow* row = stitching ? nullptr : rowNamed(buffer.data())) {
        member->setValue(row->value);
        if (changed != nullptr) {
            changed->insert(new GValueAttribute(row->value, 278));
        }
        result = 1;
    }
    // Must follow the update of 278, which the staple option falls back on. Its result is dropped,
    // so the caller learns just whether the stapler choice itself was taken.
    GDMCStapleOptionChoiceTranslator(library()).importValue(root, changed);
    return result;
}

std::int16_t GDMCStaplerChoiceTranslator::exportValue(MPersistent* root) {
    if (findValue(root, kJobOptionsId, 278) == nullptr) {
        return 0;
    }
    const std::int16_t result = GDMCRowTranslator::exportValue(root);
    // Runs last because for stitching it writes "TRUE" over the choice just exported: with 278 at
    // 0, 982 at 1 and 289 at 7, the stapler choice ends as "TRUE" and the stapling text as
    // "Stitching".
    GDMCStapleOptionChoiceTranslator(library()).exportValue(root);
    return result;
}

GDMCDestinationTrayChoiceTranslator::GDMCDestinationTrayChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kOutputBinRule, kOutputBinRows) {}

std::int16_t GDMCDestinationTrayChoiceTranslator::importValue(MPersistent* root,
                                                              MPersistent* changed) {
    DMCValueBuffer buffer(255);
    std::int16_t result = 0;
    // A nonzero hook answer replaces the library lookup, the adjustments and the changed record
    // below. The third argument is the direction: 0 for import, 1 for export.
    if (library()->callHook(248, this, 0, 0) != 0) {
        result = 1;
    } else {
        GValueAttribute* member = findValue(root, kJobOptionsId, 248);
        if (member == nullptr || library()->setContext(kOutputBinPath) == 0) {
            return 0;
        }
        library()->get(nullptr, buffer.data(), buffer.capacity());
        if (const DMCRow* row = rowNamed(buffer.data())) {
            member->setValue(row->value);
            result = 1;
        }
        int accessory = 0;
        if (installedAccessory(root, accessory)) {
            for (const DMCBinAdjustment& adjustment : kBinAdjustments) {
                if (!wideEquals(buffer.data(), adjustment.name)) {
                    continue;
                }
                if ((adjustment.parts & part(accessory)) != 0) {
                    member->setValue(adjustment.value);
                } else if (adjustment.otherwise != 0) {
                    member->setValue(adjustment.otherwise);
                }
            }
        }
        if (changed != nullptr) {
            changed->insert(member->deepCopy());
        }
    }
    // Reached after a hook answer too; nothing in this method has filled the buffer in that case.
    recordLock(root, kOutputBinPath, 248, buffer);
    return result;
}

std::int16_t GDMCDestinationTrayChoiceTranslator::exportValue(MPersistent* root) {
    if (library()->callHook(248, this, 1, 0) != 0) {
        return 1;
    }
    return GDMCRowTranslator::exportValue(root);
}

GDMCBindChoiceTranslator::GDMCBindChoiceTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kBindChoiceRule, kBindChoiceRows) {}
