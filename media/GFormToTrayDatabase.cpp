/*
 * Answers which tray and media type belong to a form, and the reverse questions, from one ordered
 * list of associations. The queries run through firstWhere with a different test each, and a miss
 * is turned into the default value or 0. The assign methods end in assignNamed, which removes the
 * form's old association before adding the new one. Since the first hit wins, the order of
 * assignments affects the answers for trays and media types.
 */
#include "media/GFormToTrayDatabase.h"

#include <new>

#include "foundation/StoredValue.h"
#include "media/GFormToTrayAssociation.h"
#include "platform/kit/KitRecursiveStore.h"

GFormToTrayDatabase* GFormToTrayDatabase::newSpecies() const {
    return new (std::nothrow) GFormToTrayDatabase;
}

GFormToTrayDatabase* GFormToTrayDatabase::copy() const {
    return new (std::nothrow) GFormToTrayDatabase(*this);
}

std::uint32_t GFormToTrayDatabase::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 bytes are the version written by saveFields ahead of the composite.
    return GAttribute::binaryStoreSize() + 4 + query.member(&associations_);
}

// Read into a fresh composite first, so that a cut record leaves the associations as they were.
template <class In> bool GFormToTrayDatabase::restoreFields(In& in) {
    GAttributeComposite read;
    if (!restoreVersion(in) || !kitRestoreInto(in, read)) {
        return false;
    }
    // Replaces the whole list: associations held before the restore are not merged with those
    // read.
    associations_ = read;
    return true;
}

template <class Out> void GFormToTrayDatabase::saveFields(Out& out) const {
    stored::putU32(out, version());
    kitStore(out, &associations_);
}

bool GFormToTrayDatabase::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GFormToTrayDatabase::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GFormToTrayDatabase::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GFormToTrayDatabase::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GFormToTrayDatabase::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GFormToTrayDatabase::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The class check must stay first, because the cast in the last operand depends on it.
    return isA() == other.isA() && GAttribute::isEqualTo(other) &&
           associations_.isEqualTo(static_cast<const GFormToTrayDatabase&>(other).associations_);
}

// The one scan behind the lookups. It stops at the first association for which the test answers
// true and gives null when there is none, also for an empty list.
template <class Test>
const GFormToTrayAssociation* GFormToTrayDatabase::firstWhere(Test test) const {
    for (std::uint16_t i = 0; i < associations_.entries(); ++i) {
        // A record read from outside may hold other attributes: they never match.
        const auto* association =
            dynamic_cast<const GFormToTrayAssociation*>(associations_.members().at(i));
        if (association != nullptr && test(*association)) {
            return association;
        }
    }
    return nullptr;
}

const GFormToTrayAssociation* GFormToTrayDatabase::associationForForm(std::int16_t form) const {
    return firstWhere([form](const GFormToTrayAssociation& a) { return a.form() == form; });
}

const GFormToTrayAssociation* GFormToTrayDatabase::associationForTray(std::int16_t tray) const {
    return firstWhere([tray](const GFormToTrayAssociation& a) { return a.tray() == tray; });
}

const GFormToTrayAssociation*
GFormToTrayDatabase::associationForMediaType(std::int16_t mediaType) const {
    return firstWhere(
        [mediaType](const GFormToTrayAssociation& a) { return a.mediaType() == mediaType; });
}

// Tray 0 comes back both for a form without an association and for one assigned to tray 0; hasForm
// tells the two apart.
std::int16_t GFormToTrayDatabase::trayForForm(std::int16_t form) const {
    const GFormToTrayAssociation* association = associationForForm(form);
    return association != nullptr ? association->tray() : defaultTray();
}

std::int16_t GFormToTrayDatabase::mediaTypeForForm(std::int16_t form) const {
    const GFormToTrayAssociation* association = associationForForm(form);
    return association != nullptr ? association->mediaType() : defaultMediaType();
}

// Several forms may share a tray, and then the oldest association answers. After assign(1, 2, 100)
// and assign(3, 2, 200), tray 2 gives 100; assigning form 1 again moves it to the end, and tray 2
// gives 200.
std::int16_t GFormToTrayDatabase::mediaTypeForTray(std::int16_t tray) const {
    const GFormToTrayAssociation* association = associationForTray(tray);
    return association != nullptr ? association->mediaType() : defaultMediaType();
}

// The unspecified type is searched like any other value, so it finds the first association that
// carries it, whatever its tray.
std::int16_t GFormToTrayDatabase::trayForMediaType(std::int16_t mediaType) const {
    const GFormToTrayAssociation* association = associationForMediaType(mediaType);
    return association != nullptr ? association->tray() : defaultTray();
}

// Skips associations left on tray 0, so a form set by assignDefault does not hide a later one with
// a real tray.
std::int16_t GFormToTrayDatabase::firstAssignedTray() const {
    const GFormToTrayAssociation* association =
        firstWhere([](const GFormToTrayAssociation& a) { return a.tray() != kNoTray; });
    return association != nullptr ? association->tray() : defaultTray();
}

std::int16_t GFormToTrayDatabase::firstAssignedMediaType() const {
    const GFormToTrayAssociation* association = firstWhere(
        [](const GFormToTrayAssociation& a) { return a.mediaType() != kUnspecifiedMediaType; });
    return association != nullptr ? association->mediaType() : defaultMediaType();
}

int GFormToTrayDatabase::hasForm(std::int16_t form) const {
    return associationForForm(form) != nullptr ? 1 : 0;
}

// Tray 0 counts as used as soon as one association carries it, for example after assignDefault.
int GFormToTrayDatabase::isTrayUsed(std::int16_t tray) const {
    return associationForTray(tray) != nullptr ? 1 : 0;
}

int GFormToTrayDatabase::isMediaTypeUsed(std::int16_t mediaType) const {
    return associationForMediaType(mediaType) != nullptr ? 1 : 0;
}

// Both values must occur in the same association. With tray 1 holding type 100 and tray 2 holding
// type 200, the pair 1 and 200 answers 0.
int GFormToTrayDatabase::isTrayMediaTypeUsed(std::int16_t tray, std::int16_t mediaType) const {
    return firstWhere([&](const GFormToTrayAssociation& a) {
               return a.tray() == tray && a.mediaType() == mediaType;
           }) != nullptr
               ? 1
               : 0;
}

// The name must match exactly, including case.
int GFormToTrayDatabase::isTrayUsedByName(std::int16_t tray, const std::string& name) const {
    return firstWhere([&](const GFormToTrayAssociation& a) {
               return a.tray() == tray && a.name() == name;
           }) != nullptr
               ? 1
               : 0;
}

// Differs from asking whether the list is empty: after assignDefault alone, hasForm answers 1 for
// that form and this answers 0.
int GFormToTrayDatabase::hasAssignments() const {
    return firstWhere([](const GFormToTrayAssociation& a) {
               return a.tray() != kNoTray || a.mediaType() != kUnspecifiedMediaType;
           }) != nullptr
               ? 1
               : 0;
}

void GFormToTrayDatabase::collectForms(std::vector<std::int16_t>& forms) const {
    // The test does the work here and its false keeps the scan going to the end; returning true
    // would stop after the first form. The result of firstWhere is null and not needed. What the
    // vector already holds stays in front.
    firstWhere([&](const GFormToTrayAssociation& a) {
        forms.push_back(a.form());
        return false;
    });
}

void GFormToTrayDatabase::assignNamed(std::int16_t form, std::int16_t tray, std::int16_t mediaType,
                                      const std::string& name) {
    // Without this step the old association would stay ahead of the new one, and
    // associationForForm would keep finding it.
    removeForm(form);
    associations_.insert(new (std::nothrow) GFormToTrayAssociation(form, tray, mediaType, name));
}

void GFormToTrayDatabase::assign(std::int16_t form, std::int16_t tray, std::int16_t mediaType) {
    assignNamed(form, tray, mediaType, std::string());
}

// Keeps an explicit entry with the default values, so the form is listed by collectForms;
// removeForm makes it unassigned instead.
void GFormToTrayDatabase::assignDefault(std::int16_t form) {
    assign(form, defaultTray(), defaultMediaType());
}

void GFormToTrayDatabase::removeForm(std::int16_t form) {
    // A form without an association leaves the list unchanged. Only the first match is taken out,
    // which is enough for lists built through assignNamed.
    if (const GFormToTrayAssociation* association = associationForForm(form)) {
        delete associations_.remove(association);
    }
}

// Empties the list only; the attribute part is not touched.
void GFormToTrayDatabase::clear() {
    associations_.clear();
}
