/*
 * Adds two things to a command: a version word in the stored form, and the rule that an adopted
 * state must be a graphic bundle numbered 244. The constructor applies the rule by calling
 * adoptState.
 */
#include "command/GGraphicCommand.h"

#include "foundation/RefusedObject.h"
#include "foundation/SettingIds.h"
#include "foundation/StoredValue.h"

GGraphicCommand::GGraphicCommand(GGraphicBundle* state, std::int32_t objectId)
    : GCommand(objectId) {
    // Named with its class because a virtual call made during construction does not reach a
    // derived override anyway.
    GGraphicCommand::adoptState(state);
}

bool GGraphicCommand::restoreGuts(KitBinaryFile& file) {
    return GCommand::restoreGuts(file) && stored::skipU32(file);
}

bool GGraphicCommand::restoreGuts(KitVIStream& stream) {
    return GCommand::restoreGuts(stream) && stored::skipU32(stream);
}

void GGraphicCommand::saveGuts(KitBinaryFile& file) const {
    GCommand::saveGuts(file);
    stored::putU32(file, version());
}

void GGraphicCommand::saveGuts(KitVOStream& stream) const {
    GCommand::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GGraphicCommand::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GCommand::isKindOf(kindId);
}

void GGraphicCommand::adoptState(MPersistent* set) {
    // A null is ignored, so the state held cannot be cleared this way.
    if (set == nullptr) {
        return;
    }
    if (!set->isKindOf(GGraphicBundle::kKindId)) {
        discardRefused(set);
        return;
    }
    // Renumbered before it is handed on, so the base receives it under its final id.
    set->setObjectId(kGraphicSetId);
    GCommand::adoptState(set);
}
