// The graphic state set (id 244) that every graphic command carries: a state set with typed
// slots for the seven kinds of graphic attribute, each kept under a fixed attribute id. A new
// bundle is empty.
//
// Stored form: the state set's, then the bundle's own version 1.
#pragma once

#include <cstdint>

#include "command/GState.h"
#include "foundation/SettingIds.h"

class GGraphicBundle : public GState {
public:
    static constexpr std::uint16_t kClassId = 101;
    static constexpr std::uint16_t kKindId = kClassId;

    GGraphicBundle() : GState(kGraphicSetId) {}
    GGraphicBundle(const GGraphicBundle&) = default;

    GGraphicBundle* newSpecies() const override;
    GGraphicBundle* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // The setters give the attribute the slot's id and insert it (adopted), so a new pen
    // takes the place of the old one.
    virtual void setBrush(GAttribute* brush) { setSlot(brush, kBrushId); }
    virtual void setCap(GAttribute* cap) { setSlot(cap, kCapId); }
    virtual void setClip(GAttribute* clip) { setSlot(clip, kClipId); }
    virtual void setFillMode(GAttribute* fillMode) { setSlot(fillMode, kFillModeId); }
    virtual void setJoint(GAttribute* joint) { setSlot(joint, kJointId); }
    virtual void setPen(GAttribute* pen) { setSlot(pen, kPenId); }
    virtual void setRasterOperation(GAttribute* rop) { setSlot(rop, kRasterOperationId); }
    // The take operations remove the slot's attribute (found depth-first) and hand it to the
    // caller, who owns it; null when there is none.
    virtual GAttribute* takeBrush() { return takeSlot(kBrushId); }
    virtual GAttribute* takeCap() { return takeSlot(kCapId); }
    virtual GAttribute* takeClip() { return takeSlot(kClipId); }
    virtual GAttribute* takeFillMode() { return takeSlot(kFillModeId); }
    virtual GAttribute* takeJoint() { return takeSlot(kJointId); }
    virtual GAttribute* takePen() { return takeSlot(kPenId); }
    virtual GAttribute* takeRasterOperation() { return takeSlot(kRasterOperationId); }
    // The getters answer the slot's attribute (found depth-first), still held by the bundle,
    // or null.
    virtual GAttribute* brush() const { return slot(kBrushId); }
    virtual GAttribute* cap() const { return slot(kCapId); }
    virtual GAttribute* clip() const { return slot(kClipId); }
    virtual GAttribute* fillMode() const { return slot(kFillModeId); }
    virtual GAttribute* joint() const { return slot(kJointId); }
    virtual GAttribute* pen() const { return slot(kPenId); }
    virtual GAttribute* rasterOperation() const { return slot(kRasterOperationId); }

private:
    void setSlot(GAttribute* attribute, std::int32_t id);
    GAttribute* takeSlot(std::int32_t id);
    GAttribute* slot(std::int32_t id) const;
};
