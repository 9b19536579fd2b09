/*
 * Translates two-sided printing, its layout and the margin options between library features and
 * settings. Manual two-sided printing and the margins need just a rule and a row table for the
 * base class. Two-sided printing spreads over "printing/Duplex" and its sub-features, so
 * readDuplexValue folds the parent and one sub-feature into a single text that the row tables can
 * look up. The duplex translator imports its own setting first and then runs the layout
 * translator, which checks for itself that two-sided printing is available.
 */
#include "config/GDMCDuplexTranslators.h"

#include "config/GDMCLibrary.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

namespace {

constexpr const char16_t* kDuplexPath = u"printing/Duplex";
constexpr const char16_t* kDuplexEdgePath = u"printing/Duplex/DuplexEdge";
constexpr const char16_t* kScalingPath = u"printing/Duplex/QXAutoDuplexScaling";

// The names come from two features: "FALSE" is a value of "printing/Duplex", the two edges are
// values of its DuplexEdge sub-feature. "TRUE" has no row because it does not tell the edge.
constexpr DMCRow kDuplexRows[] = {{0, u"FALSE"}, {1, u"ShortEdge"}, {2, u"LongEdge"}};
const DMCRowRule kDuplexRule{kDuplexPath, kDuplexEdgePath,    kJobOptionsId, 253,
                             255,         DMCRecordKind::copy};

// The values are reversed on purpose: scaling "TRUE" means the layout is not kept, so it is stored
// as 0, and "FALSE" as 1.
constexpr DMCRow kPreserveLytRows[] = {{1, u"FALSE"}, {0, u"TRUE"}};
const DMCRowRule kPreserveLytRule{kScalingPath, kScalingPath, kJobOptionsId,
                                  983,          255,          DMCRecordKind::copy};

// Enabled is stored as 3, not 1, so code that reads setting 245 has to test for nonzero, as
// duplexAvailable does.
constexpr DMCRow kManualDuplexRows[] = {{0, u"Disabled"}, {3, u"Enabled"}};
const DMCRowRule kManualDuplexRule{
    u"physical/ManualDuplex", u"physical/ManualDuplex", kInstalledOptionsId, 245, 255,
    DMCRecordKind::copy};

// Shared by the two margin rules below; a change to these rows affects both settings.
constexpr DMCRow kMarginRows[] = {{0, u"FALSE"}, {1, u"TRUE"}};
const DMCRowRule kEmulateZQMarginsRule{u"printing/QXEmulateZQMargins",
                                       u"printing/QXEmulateZQMargins",
                                       kJobOptionsId,
                                       711,
                                       255,
                                       DMCRecordKind::copy,
                                       DMCMemberScope::composite,
                                       true};
const DMCRowRule kSymmetricalMarginsRule{u"printing/QXSymmetricalMargins",
                                         u"printing/QXSymmetricalMargins",
                                         kJobOptionsId,
                                         713,
                                         255,
                                         DMCRecordKind::copy,
                                         DMCMemberScope::composite,
                                         true};

// False without 365; otherwise whether manual two-sided printing or a duplex unit is there.
bool duplexAvailable(const MPersistent* root, bool& available) {
    // A return of false leaves available as the caller set it, so the two answers mean different
    // things: the installed options are missing, or they are there without two-sided printing.
    const auto* installed = findSettingAs<GAttributeComposite>(root, kInstalledOptionsId);
    if (installed == nullptr) {
        return false;
    }
    const auto* manual = findSettingAs<GValueAttribute>(installed, kManualDuplexEnabledId);
    const auto* unit = findSettingAs<GValueAttribute>(installed, kDuplexUnitInstalledId);
    // The manual setting counts with any nonzero value, the duplex unit with exactly 1.
    available =
        (manual != nullptr && manual->value() != 0) || (unit != nullptr && unit->value() == 1);
    return true;
}

// Reads "printing/Duplex" and, when it is "TRUE" and the library has the sub-feature, the
// sub-feature's value in its place. False when the library refuses "printing/Duplex".
bool readDuplexValue(GDMCLibrary& library, const char16_t* subPath, DMCValueBuffer& buffer) {
    // Gives one of three kinds of text. Parent "FALSE" stays "FALSE"; parent "TRUE" with a
    // sub-feature becomes its value, such as "LongEdge"; parent "TRUE" without the sub-feature
    // stays "TRUE". Callers have to be ready for that bare "TRUE".
    if (library.setContext(kDuplexPath) == 0) {
        return false;
    }
    library.get(nullptr, buffer.data(), buffer.capacity());
    if (wideEquals(buffer.data(), u"TRUE") && library.setContext(subPath) != 0) {
        buffer.refill();
        library.get(nullptr, buffer.data(), buffer.capacity());
    }
    return true;
}

} // namespace

GDMCDuplexTranslator::GDMCDuplexTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kDuplexRule, kDuplexRows) {}

// With the library at "TRUE" and "ShortEdge", setting 253 becomes 1, setting 710 goes from 0 to 1
// and the layout import follows. Without two-sided printing the settings stay as they are and just
// the lock is recorded.
std::int16_t GDMCDuplexTranslator::importValue(MPersistent* root, MPersistent* changed) {
    bool available = false;
    if (!duplexAvailable(root, available)) {
        return 0;
    }
    DMCValueBuffer buffer(255);
    std::int16_t result = 0;
    if (available) {
        if (!readDuplexValue(*library(), kDuplexEdgePath, buffer)) {
            return 0;
        }
        GValueAttribute* member = findValue(root, kJobOptionsId, 253);
        if (member == nullptr) {
            return 0;
        }
        // A text that is neither in the table nor "TRUE" leaves the setting as it was. A copy
        // still goes into changed, and the steps below go by the value that was kept.
        if (const DMCRow* row = rowNamed(buffer.data())) {
            member->setValue(row->value);
            result = 1;
        } else if (wideEquals(buffer.data(), u"TRUE")) {
            member->setValue(2); // two-sided without an edge: the long edge
        }
        if (changed != nullptr) {
            changed->insert(member->deepCopy());
        }
        if (member->value() != 0) {
            GValueAttribute* order = findValue(root, kJobOptionsId, 710);
            // Setting 710 is raised only from 0, so another value already chosen there survives.
            if (order != nullptr && order->value() == 0) {
                order->setValue(1);
                if (changed != nullptr) {
                    changed->insert(order->deepCopy());
                }
            }
            // Has to follow the update of 253, since the layout is imported only for a two-sided
            // value.
            if (GDMCPreserveLytTranslator(library()).importValue(root, changed) != 0) {
                result = 1;
            }
        }
    }
    // Reached also when two-sided printing is not available, so the lock does not depend on the
    // installed hardware. A recorded lock alone makes the result 1.
    if (recordLock(root, kDuplexPath, 253, buffer) != 0) {
        result = 1;
    }
    return result;
}

// Value 2 exports "TRUE" for the parent and then "LongEdge" for the edge. Value 0 exports "FALSE"
// and no edge, and a value without a row exports neither.
std::int16_t GDMCDuplexTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* member = findValue(root, kJobOptionsId, 253);
    if (member == nullptr) {
        return 0;
    }
    std::int16_t result = 0;
    if (const DMCRow* row = rowValued(member->value())) {
        if (row->value != 0) {
            library()->setExport(kDuplexPath, u"TRUE");
            library()->setExport(kDuplexEdgePath, row->name);
        } else {
            library()->setExport(kDuplexPath, u"FALSE");
        }
        result = 1;
    }
    // Runs for one-sided values too, and its success alone is enough for the answer 1.
    if (GDMCPreserveLytTranslator(library()).exportValue(root) != 0) {
        result = 1;
    }
    return result;
}

GDMCPreserveLytTranslator::GDMCPreserveLytTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kPreserveLytRule, kPreserveLytRows) {}

// The base import is replaced because the scaling feature sits below "printing/Duplex" and has to
// be read through the parent. It can also be run without the duplex import, hence its own test for
// availability.
std::int16_t GDMCPreserveLytTranslator::importValue(MPersistent* root, MPersistent* changed) {
    bool available = false;
    if (!duplexAvailable(root, available) || !available) {
        return 0;
    }
    GValueAttribute* member = findValue(root, kJobOptionsId, 983);
    if (member == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(255);
    if (!readDuplexValue(*library(), kScalingPath, buffer)) {
        return 0;
    }
    std::int16_t result = 0;
    // The text may be the parent's own. A parent "FALSE" finds the same row as scaling "FALSE" and
    // gives 1; a parent "TRUE" without the scaling sub-feature gives 0.
    if (const DMCRow* row = rowNamed(buffer.data())) {
        member->setValue(row->value);
        if (changed != nullptr) {
            changed->insert(member->deepCopy());
        }
        result = 1;
    }
    GValueAttribute* symmetrical = findValue(root, kJobOptionsId, 713);
    // Keeping the layout turns the symmetrical margins (713) on. The test uses the stored value,
    // so it also applies when the library's text had no row. A layout value of 0 does not turn 713
    // off again.
    if (member->value() == 1 && symmetrical != nullptr) {
        symmetrical->setValue(1);
        if (changed != nullptr) {
            changed->insert(symmetrical->deepCopy());
        }
    }
    return result;
}

GDMCManualDuplexTranslator::GDMCManualDuplexTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kManualDuplexRule, kManualDuplexRows) {}

GDMCEmulateZQMarginsTranslator::GDMCEmulateZQMarginsTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kEmulateZQMarginsRule, kMarginRows) {}

GDMCSymmetricalMarginsTranslator::GDMCSymmetricalMarginsTranslator(GDMCLibrary* library)
    : GDMCRowTranslator(library, kSymmetricalMarginsRule, kMarginRows) {}
