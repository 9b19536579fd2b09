/*
 * Gives page commands their page set and stores a version after the command part. Both
 * constructors end in adoptState, so a set given at construction and one given later are numbered
 * alike.
 */
#include "command/GPageCommand.h"

#include <new>

#include "foundation/SettingIds.h"
#include "foundation/StoredValue.h"

GPageCommand::GPageCommand(std::int32_t objectId) : GPageCommand(nullptr, objectId) {}

GPageCommand::GPageCommand(GState* state, std::int32_t objectId) : GCommand(objectId) {
    // When the replacement set cannot be allocated, null itself is passed on to adoptState.
    GPageCommand::adoptState(state != nullptr ? state : new (std::nothrow) GState(kPageSetId));
}

bool GPageCommand::restoreGuts(KitBinaryFile& file) {
    // The version is skipped without comparison, so its value cannot make the restore fail.
    return GCommand::restoreGuts(file) && stored::skipU32(file);
}

bool GPageCommand::restoreGuts(KitVIStream& stream) {
    return GCommand::restoreGuts(stream) && stored::skipU32(stream);
}

void GPageCommand::saveGuts(KitBinaryFile& file) const {
    GCommand::saveGuts(file);
    stored::putU32(file, version());
}

void GPageCommand::saveGuts(KitVOStream& stream) const {
    GCommand::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GPageCommand::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GCommand::isKindOf(kindId);
}

void GPageCommand::adoptState(MPersistent* set) {
    adoptStateAs(set, kPageSetId);
}
