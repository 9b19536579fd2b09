// The rectangle-reducing filter: applications often paint a page as many solid rectangles on
// top of each other. The filter holds solid, outline-free rectangles back (at most 1000) and,
// when a newer one hides, cancels or recolours part of an older one, cuts the older one into
// the strips that stay visible, keeping only what still has an effect. Any other command first
// releases the held rectangles, rebuilt as new rectangle commands. The print driver asks
// hasPendingRectangles to know that the brush it sent last may not be the printer's.
//
// The driver's state sets carry only what changed since the last command, so the filter keeps
// the pen, brush, clip, raster operation, fill mode and joint in force on the page: a rectangle
// is judged and held with them, and each rebuilt rectangle carries them whole. When held
// rectangles cancelled out, the command after the release gets back what they carried.
//
// Stored form after the peripheral part: version 1. Held rectangles are never stored; a read
// clears the option word and the held list. A copy takes the option word and holds nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "command/GPeripheral.h"
#include "foundation/GBox.h"

class GReducingFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1112;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GReducingFilter";
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint16_t kMaxPending = 1000;
    // The one option bit under which rectangles are still merged.
    static constexpr std::uint32_t kMergingOption = 2;

    GReducingFilter() = default;
    GReducingFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                    std::int32_t attributeId);
    GReducingFilter(const GReducingFilter& other);
    GReducingFilter& operator=(const GReducingFilter&) = delete;
    ~GReducingFilter() override;

    GReducingFilter* newSpecies() const override;
    GReducingFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    GCommandPtr filterCommand(GCommandPtr command) override;
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    std::uint32_t pipelineTraits() const override { return 0; }

    bool hasPendingRectangles() const { return pendingCount_ > 0; }
    // ORs bits into the option word; answers the previous word.
    std::uint32_t setOptions(std::uint32_t bits);
    std::uint32_t testOptions(std::uint32_t mask) const { return options_ & mask; }
    std::uint16_t pendingCount() const { return pendingCount_; }

    // Flag bits of a held rectangle.
    static constexpr std::uint16_t kPageClipFlag = 1;
    static constexpr std::uint16_t kNoBrushFlag = 2;
    static constexpr std::uint16_t kNoPenFlag = 4;
    static constexpr std::uint16_t kNoFillModeFlag = 8;
    static constexpr std::uint16_t kNoJointFlag = 0x10;

    // A held rectangle and what it needs to be rebuilt.
    struct Record {
        std::uint16_t flags = 0;
        GBox box{};
        std::int16_t pageClip = 0;
        GBox clipBox{};
        std::int16_t clipRegion = 0;
        std::int16_t clipMode = 0;
        GCountedSmrtPtr<MPersistent> brush;
        GCountedSmrtPtr<MPersistent> pen;
        GCountedSmrtPtr<MPersistent> fillMode;
        GCountedSmrtPtr<MPersistent> joint;
        GCountedSmrtPtr<MPersistent> clip;
        GCountedSmrtPtr<MPersistent> rasterOperation;
        std::int16_t rasterKind = 0;
        std::uint16_t rasterCode = 0;
        std::int16_t rasterCodeKind = 0;
    };

    // The two-operand raster operation (1..16) of a ROP3 code: 13 copies the brush, 7 XORs it.
    static std::int16_t rasterKindOf(std::uint16_t code);
    // Boxes that touch or overlap by one unit do not overlap.
    static bool boxesOverlap(const GBox& a, const GBox& b);
    static GBox normalizeBox(const GBox& box);

private:
    using RecordList = std::list<Record>;
    using Attribute = GCountedSmrtPtr<MPersistent>;

    // The attributes in force on the page: pen, brush, clip, raster operation, fill mode and
    // joint.
    static constexpr std::size_t kInForceCount = 6;
    struct InForce {
        std::array<Attribute, kInForceCount> attributes;
        // The state's own attribute of the id, else the one in force.
        MPersistent* find(const GState* state, std::int32_t id) const;
        void note(const GState* state);
        void clear();
    };

    void beginDocument();
    GCommandPtr flushWith(GCommandPtr command);
    GCommandPtr releasePending();
    // False when the command makes no record (no raster operation or no brush).
    bool makeRecord(const GCommand& command, Record& record) const;
    bool isReducible(const GCommand& command) const;
    // The command after a release takes the attributes in force that the last rebuilt
    // rectangle did not leave with the printer.
    void restoreInForce(GCommand& command);
    // 1 accepted, 0 refused, 2 refused after a failed merge put the record among the held ones.
    int addRectangle(Record& record);
    static bool clipToOwnClip(Record& record);
    void appendPending(const Record& record);
    bool mergeRectangle(Record& record);
    // False when the two cannot be combined; the worklist then joins the held ones.
    bool resolveOverlap(RecordList::iterator& held, bool& heldDeleted, const Record& incoming,
                        std::vector<Record>& next);
    static std::uint16_t combineKind(const Record& incoming, const Record& held);
    static void adjustCovering(Record& record, std::uint16_t kind);
    static int splitOutside(const GBox& a, const GBox& x, GBox parts[4]);
    static GCommand* makeRectangleCommand(const Record& record);

    std::uint32_t options_ = 0;
    std::uint16_t pendingCount_ = 0;
    RecordList pending_;
    InForce inForce_;
    // The attributes the printer holds after the last release, when they are not those in
    // force.
    std::optional<InForce> printerHolds_;
};
