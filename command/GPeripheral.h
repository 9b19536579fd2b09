// The peripheral: what a job's commands pass through on their way to the printer (page
// filters, composites, the printer, the job wrapper and the page-language writers). Commands
// and attributes hand themselves to it by double dispatch: each calls the one visit operation
// of its class. The visits come in a fixed order; each answers a 16-bit status, 0 accepted,
// any other value an error code. By default a visit does nothing and answers 0.
//
// A peripheral takes one counted command at a time: it merges the command's state set into the
// set of the same id in its current state, hands on the attributes whose changed flag is set,
// then lets the command visit it, and answers with the same command, a replacement, a composite,
// a no-command or an error command. It is an attribute, so peripherals are stored inside
// settings trees.
//
// Stored form after the attribute part: version 1, the default state, the current state and the
// configuration as objects, the dependents list (a 16-bit count, then each entry through the
// recursive store), the name, the 32-bit add-on setting id, the 16-bit add-on kind and mode. The
// activity, the channel, the set caches and the job state are not stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/GCommand.h"
#include "command/GState.h"
#include "foundation/GAttribute.h"
#include "foundation/GConfiguration.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MAttributeVisitor.h"
#include "foundation/SettingIds.h"

class GArcGraphic;
class GChordGraphic;
class GEllipseGraphic;
class GEndScanLine;
class GPathGraphic;
class GPieGraphic;
class GPolyBezierGraphic;
class GPolyBezierToGraphic;
class GPolyLineGraphic;
class GPolyLineToGraphic;
class GPolygonGraphic;
class GRectangleGraphic;
class GRasterGraphic;
class GRoundedRectangleGraphic;
class GScanLineGraphic;
class GStartScanLine;
class GTextStringGraphic;
class GDownloadFace;
class GDocumentStart;
class GDocumentEnd;
class GManualDuplexFirstHalf;
class GPageStart;
class GPageEnd;
class GJobAbort;
class GErrorCommand;
class GPassThroughCommand;
class GDownloadHeaderCommand;
class GTextGraphic;
class GBrush;
class GCap;
class GClipToPage;
class GClipToPath;
class GClipToRectangle;
class GClipToSingleRectangle;
class GColorMap;
class GDashedPen;
class GFillMode;
class GHalftone;
class GHalftoneEnhanced;
class GNeutralGrays;
class GEdgeControl;
class GSRGBColor;
class GSRGBExtension;
class GJoint;
class GMiterJoint;
class GNoBrush;
class GNoPen;
class GPen;
class GRasterOperation;
class GMedia;
class GTray;
class GPrintChannel;

// The factors by which a peripheral scales the page.
struct GPageScale {
    float horizontal = 1.0f;
    float vertical = 1.0f;
};

class GPeripheral : public GAttribute, public MAttributeVisitor {
public:
    static constexpr std::uint16_t kKindId = 760;
    static constexpr std::int16_t kAddOnKind = 6;
    // The add-on mode of a peripheral that takes no add-ons.
    static constexpr std::int16_t kNoAddOns = 2;
    // Status of a document start that gets no usable output channel.
    static constexpr std::uint16_t kNoOutputChannel = 601;

    GPeripheral();
    explicit GPeripheral(std::int32_t attributeId);
    // A null default state or configuration is replaced by a new empty one; the configuration,
    // the default state and a fresh current state are then set in that order, and the
    // peripheral reset.
    GPeripheral(std::string name, GState* defaultState, GConfiguration* configuration,
                std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
                std::int16_t addOnMode);
    // The name, the add-on numbers and the activity are copied and the three sets shared; no
    // channel, empty caches, job state ready. The copy has no dependents: those who hold the
    // original do not hold the copy, and must not be reached through it once they are gone.
    GPeripheral(const GPeripheral& other);
    // As the copy; nothing happens when the other is this one or equal to it.
    GPeripheral& operator=(const GPeripheral& other);
    // Deletes an owned channel.
    ~GPeripheral() override;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The attribute id, name, job state, add-on numbers and activity, and the three sets
    // pairwise both absent or equal (the dependents take no part).
    bool isEqualTo(const MPersistent& other) const override;
    // The copy, holding deep copies of the three sets instead of sharing them.
    MPersistent* deepCopy() const override;
    // Applies each member of the current state to the target (never this peripheral itself),
    // answers the last non-zero status and clears the changed flag.
    std::uint16_t applyToPeripheral(MAttributeVisitor& target) override;

    // A null command, or any command while inactive, comes back untouched. Otherwise the
    // command's changed flag is cleared and a composite walked with processChildren; any other
    // command but a no-command or an error command has its state merged and emitted, then goes
    // through filterCommand.
    virtual GCommandPtr processCommand(GCommandPtr command);
    // Each forces the set id 243 (a null set is replaced by a new empty one) and holds the set;
    // a new current state empties the set caches.
    virtual void setDefaultState(GState* set);
    virtual void setCurrentState(GState* set);
    // Holds the configuration (a null one is replaced by a new empty one), then collects.
    virtual void setConfiguration(GConfiguration* configuration);
    // Each puts a new empty set in place and hands the previous one to the caller after lowering
    // its count (others may still hold it). Taking the configuration collects afterwards; a
    // composite hands its own configuration, which may be a state set.
    virtual GState* takeDefaultState();
    virtual GState* takeCurrentState();
    virtual MPersistent* takeConfiguration();
    // Active again; the current state becomes a deep copy of the default one; the caches are
    // emptied; collects; an owned channel is deleted, and no channel is held.
    virtual void resetState();
    virtual void setName(std::string name);
    // The command's visit: a non-zero status replaces the command by an error command with
    // that code and the refused command.
    virtual GCommandPtr filterCommand(GCommandPtr command);
    // Passes each member of a composite command through processCommand while active and puts a
    // different, unequal or changed result in the member's place (an on-disk composite writes it
    // back to its record file); the composite is marked changed then. An error command stops the
    // walk and is the result, so that the caller sees the refusal. An on-disk composite whose
    // walk could not read back every command it holds answers an error command of status 2.
    virtual GCommandPtr processChildren(GCommandPtr composite);
    // Merges the set into the set of its id in the current state (null: nothing).
    virtual void applyAttributeSet(GState* set);
    // Visits the changed direct members of the set of that id. In the graphic set a changed
    // transform at any depth goes first, and the whole set is marked changed after it.
    virtual void emitAttributeSet(std::int32_t setId);
    virtual void addDependent(GPeripheral* dependent);
    // Removes the first entry of the peripheral; true when there was one.
    virtual bool removeDependent(GPeripheral* dependent);
    // Tells every dependent, in order, to collect its sets.
    virtual void collectAttributeSets(GPeripheral* source);
    // The graphic, document and page sets (ids 244, 246, 256), made and appended to the current
    // state on first use and kept until the current state changes; any other id: the current
    // state itself.
    virtual GState* findStateSet(std::int32_t setId);
    virtual void enterDocument() { jobState_ = kInDocument; }
    virtual void enterPage() { jobState_ = kInPage; }
    virtual void leaveJob() { jobState_ = kReady; }
    // The held sets, no reference taken.
    virtual GState* currentState() const { return currentStateSet_.get(); }
    virtual GState* defaultState() const { return defaultStateSet_.get(); }
    // The configuration settings of this peripheral; no reference is taken.
    virtual GConfiguration* configuration() const { return configurationSet_.get(); }
    virtual std::string name() const { return name_; }
    virtual bool isInDocument() const { return jobState_ == kInDocument; }
    virtual bool isInPage() const { return jobState_ == kInPage; }
    virtual bool isReady() const { return true; }
    // The base does not scale: 1.0 and 1.0. The arguments belong to the filters that scale;
    // the flag is a word the filters write (3: a filter answered for this page).
    virtual GPageScale pageScale(const MPersistent* settings, const MPersistent* secondSettings,
                                 std::int16_t value, std::int16_t& flag);
    // Flags that describe the peripheral to the driver (4: it holds pages back).
    virtual std::uint32_t pipelineTraits() const = 0;

    void activate() { active_ = 1; }
    void deactivate() { active_ = 0; }
    bool isActive() const { return active_ != 0; }
    std::int16_t jobState() const { return jobState_; }
    std::int32_t addOnSettingId() const { return addOnSettingId_; }
    std::int16_t addOnKind() const { return addOnKind_; }
    std::int16_t addOnMode() const { return addOnMode_; }
    const std::vector<GPeripheral*>& dependents() const { return dependents_; }
    // The channel this peripheral writes to, or null; and whether it opened it itself.
    GPrintChannel* outputChannel() const { return outputChannel_; }
    bool ownsOutputChannel() const { return ownsOutputChannel_ != 0; }

    // Visits, in their fixed order.
    virtual std::uint16_t visitArcGraphic(GArcGraphic&) { return 0; }
    virtual std::uint16_t visitChordGraphic(GChordGraphic&) { return 0; }
    virtual std::uint16_t visitEllipseGraphic(GEllipseGraphic&) { return 0; }
    virtual std::uint16_t visitEndScanLine(GEndScanLine&) { return 0; }
    virtual std::uint16_t visitPathGraphic(GPathGraphic&) { return 0; }
    virtual std::uint16_t visitPieGraphic(GPieGraphic&) { return 0; }
    virtual std::uint16_t visitPolyBezierGraphic(GPolyBezierGraphic&) { return 0; }
    virtual std::uint16_t visitPolyBezierToGraphic(GPolyBezierToGraphic&) { return 0; }
    virtual std::uint16_t visitPolyLineGraphic(GPolyLineGraphic&) { return 0; }
    virtual std::uint16_t visitPolyLineToGraphic(GPolyLineToGraphic&) { return 0; }
    virtual std::uint16_t visitPolygonGraphic(GPolygonGraphic&) { return 0; }
    virtual std::uint16_t visitRectangleGraphic(GRectangleGraphic&) { return 0; }
    // Both raster classes (the plain and the pre-scaled one) come here.
    virtual std::uint16_t visitRasterGraphic(GRasterGraphic&) { return 0; }
    virtual std::uint16_t visitRoundedRectangleGraphic(GRoundedRectangleGraphic&) { return 0; }
    virtual std::uint16_t visitScanLineGraphic(GScanLineGraphic&) { return 0; }
    virtual std::uint16_t visitStartScanLine(GStartScanLine&) { return 0; }
    virtual std::uint16_t visitTextStringGraphic(GTextStringGraphic&) { return 0; }
    virtual std::uint16_t visitDownloadFace(GDownloadFace&) { return 0; }
    // Enters the document.
    virtual std::uint16_t visitDocumentStart(GDocumentStart&);
    // Back to ready.
    virtual std::uint16_t visitDocumentEnd(GDocumentEnd&);
    virtual std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf&) { return 0; }
    // Enters the page.
    virtual std::uint16_t visitPageStart(GPageStart&);
    // Back to the document.
    virtual std::uint16_t visitPageEnd(GPageEnd&);
    // Back to ready; answers the abort status of an owned channel, which is not deleted here.
    virtual std::uint16_t visitJobAbort(GJobAbort&);
    virtual std::uint16_t visitErrorCommand(GErrorCommand&) { return 0; }
    virtual std::uint16_t visitPassThroughCommand(GPassThroughCommand&) { return 0; }
    virtual std::uint16_t visitDownloadHeaderCommand(GDownloadHeaderCommand&) { return 0; }
    virtual std::uint16_t visitTextGraphic(GTextGraphic&) { return 0; }
    // A position that no class visits.
    virtual std::uint16_t visitPlaceholder29() { return 0; }
    virtual std::uint16_t visitBrush(GBrush&) { return 0; }
    virtual std::uint16_t visitCap(GCap&) { return 0; }
    virtual std::uint16_t visitClipToPage(GClipToPage&) { return 0; }
    virtual std::uint16_t visitClipToPath(GClipToPath&) { return 0; }
    virtual std::uint16_t visitClipToRectangle(GClipToRectangle&) { return 0; }
    virtual std::uint16_t visitClipToSingleRectangle(GClipToSingleRectangle&) { return 0; }
    virtual std::uint16_t visitColorMap(GColorMap&) { return 0; }
    virtual std::uint16_t visitDashedPen(GDashedPen&) { return 0; }
    virtual std::uint16_t visitFillMode(GFillMode&) { return 0; }
    virtual std::uint16_t visitHalftone(GHalftone&) { return 0; }
    virtual std::uint16_t visitHalftoneEnhanced(GHalftoneEnhanced&) { return 0; }
    virtual std::uint16_t visitNeutralGrays(GNeutralGrays&) { return 0; }
    virtual std::uint16_t visitEdgeControl(GEdgeControl&) { return 0; }
    virtual std::uint16_t visitSRGBColor(GSRGBColor&) { return 0; }
    virtual std::uint16_t visitSRGBExtension(GSRGBExtension&) { return 0; }
    // A position that no class visits.
    virtual std::uint16_t visitPlaceholder45() { return 0; }
    virtual std::uint16_t visitJoint(GJoint&) { return 0; }
    virtual std::uint16_t visitMiterJoint(GMiterJoint&) { return 0; }
    virtual std::uint16_t visitNoBrush(GNoBrush&) { return 0; }
    virtual std::uint16_t visitNoPen(GNoPen&) { return 0; }
    virtual std::uint16_t visitPen(GPen&) { return 0; }
    virtual std::uint16_t visitRasterOperation(GRasterOperation&) { return 0; }
    std::uint16_t visitValueAttribute(GValueAttribute&) override { return 0; }
    std::uint16_t visitStringAttribute(GStringAttribute&) override { return 0; }
    // Enumerations and the media pool come here.
    std::uint16_t visitEnumAttribute(GEnumAttribute&) override { return 0; }
    std::uint16_t visitRangeAttribute(GRangeAttribute&) override { return 0; }
    GPeripheral* asPeripheral() override { return this; }
    // The page-language writers (PCL XL, PCL 5e, PostScript) and the job wrapper, applied to a
    // peripheral as attributes. They are built above the command model, so they come here as
    // the peripherals they are.
    virtual std::uint16_t visitSaltor(GPeripheral&) { return 0; }
    virtual std::uint16_t visitPcl5e(GPeripheral&) { return 0; }
    virtual std::uint16_t visitPostScript(GPeripheral&) { return 0; }
    virtual std::uint16_t visitPJL(GPeripheral&) { return 0; }
    std::uint16_t visitMedia(GMedia&) override { return 0; }
    std::uint16_t visitTray(GTray&) override { return 0; }
    std::uint16_t visitTransformAttribute(GTransformAttribute&) override { return 0; }

protected:
    static constexpr std::int16_t kReady = 0;
    static constexpr std::int16_t kInDocument = 1;
    static constexpr std::int16_t kInPage = 2;

    // Deletes an owned channel first.
    void setOutputChannel(GPrintChannel* channel, bool owned);
    // The document's output channel, the first step of every document start that writes: the
    // channel the command carries (not owned; still owned when it is this peripheral's own), or
    // a new one from the driver layer, owned, attached to the command and opened with the
    // document name. An earlier owned channel is deleted. kNoOutputChannel when no channel is
    // made or the one made cannot take data: that one is deleted at once and none is held. A
    // failing open answers its status; the channel stays, for the abort that follows.
    std::uint16_t openOutputChannel(GDocumentStart& start);
    // Deletes an owned channel and forgets any.
    void dropOutputChannel() { setOutputChannel(nullptr, false); }
    void clearSetCaches();
    void setAddOns(std::int32_t settingId, std::int16_t kind, std::int16_t mode);

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    void copyFields(const GPeripheral& other);

    std::string name_;
    GPrintChannel* outputChannel_ = nullptr;
    std::int16_t ownsOutputChannel_ = 0;
    // Not owned: the peripherals to tell when this one's sets change.
    std::vector<GPeripheral*> dependents_;
    // Held while cached, so that a set taken out of the current state stays valid.
    GCountedSmrtPtr<GState> graphicSetCache_;
    GCountedSmrtPtr<GState> pageSetCache_;
    GCountedSmrtPtr<GState> documentSetCache_;
    std::int16_t jobState_ = kReady;
    std::int32_t addOnSettingId_ = kAddOnSettingId;
    std::int16_t addOnKind_ = kAddOnKind;
    std::int16_t addOnMode_ = kNoAddOns;
    GCountedSmrtPtr<GState> currentStateSet_;
    GCountedSmrtPtr<GState> defaultStateSet_;
    GCountedSmrtPtr<GConfiguration> configurationSet_;
    std::int16_t active_ = 1;
};
