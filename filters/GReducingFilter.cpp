/*
 * Holds back plain filled rectangles, cuts away what later ones hide or cancel, and releases the
 * rest as one composite ahead of the next command that cannot be held. filterCommand turns a
 * suitable rectangle into a Record, and mergeRectangle plays it against the records in pending_,
 * whose order is the painting order. Other commands go through flushWith, which releases the
 * records first. Rebuilt rectangles carry their own attributes, so inForce_ tracks what the
 * incoming commands have set and printerHolds_ what the last rebuilt one leaves behind;
 * restoreInForce uses the difference to repair a following command.
 */
#include "filters/GReducingFilter.h"

#include "command/GBrush.h"
#include "command/GClipToPage.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GCommandComposite.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GNoCommand.h"
#include "command/GPageStart.h"
#include "command/GPen.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRectangleGraphic.h"
#include "foundation/GAttribute.h"
#include "foundation/StoredValue.h"
#include "image/GRGBColor.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>

namespace {

// These are answers of rasterKindOf: a code with low byte 0xF0 gives 12 + 1 = 13, and one with
// 0x5A gives (2 | 4) + 1 = 7.
constexpr std::int16_t kCopyKind = 13;
constexpr std::int16_t kXorKind = 7;
// combineKind's answers and their bits.
constexpr std::uint16_t kHides = 0x11;
// 3 is 1 plus kDropsOverlap: neither rectangle paints the overlap.
constexpr std::uint16_t kCancels = 3;
// 5 is 1 plus kCopiesOverlap: the overlap is kept as a record that adjustCovering turns into a
// plain copy.
constexpr std::uint16_t kRecolours = 5;
constexpr std::uint16_t kDropsOverlap = 2;
constexpr std::uint16_t kCopiesOverlap = 4;
constexpr std::uint16_t kCopiesOverlapToo = 8;
constexpr std::uint16_t kStaysWhole = 0x10;

// The 24-bit colour of a record's brush, when its paint is a colour paint holding a colour.
std::optional<std::uint32_t> colourOf(const GReducingFilter::Record& record) {
    const auto* brush = kindCast<GBrush>(record.brush.get());
    const GPaint* paint = brush != nullptr ? brush->paint() : nullptr;
    if (paint == nullptr || paint->isA() != GColorPaint::kClassId) {
        return std::nullopt;
    }
    const GColor* colour = static_cast<const GColorPaint*>(paint)->color();
    if (colour == nullptr) {
        return std::nullopt;
    }
    const GRGBColor rgb = colour->rgb();
    // Red 255, green 128 and blue 0 give 0x0080FF, so black is 0, the value combineKind tests for.
    return rgb.red() + rgb.green() * 0x100u + rgb.blue() * 0x10000u;
}

// A copy of the attribute into the state set, flagged changed: the writer sends only changed
// attributes and clears the flag of what it sent, and the held rectangles share theirs.
void insertChangedCopy(GState& state, const MPersistent& attribute) {
    MPersistent* copy = attribute.copy();
    // An attribute that is not a GAttribute has no flag to set and goes in as copied.
    if (auto* changed = dynamic_cast<GAttribute*>(copy)) {
        changed->setChangedFlag(1);
    }
    state.insert(copy);
}

// The ids of the attributes in force, in the order InForce holds them.
constexpr std::int32_t kInForceIds[] = {kPenId,      kBrushId, kClipId, kRasterOperationId,
                                        kFillModeId, kJointId};

// Edges are half open: boxes 0 to 10 and 10 to 20 share nothing, while 0 to 10 and 9 to 20 share
// one column, which boxesOverlap does not count.
bool sharePixels(const GBox& a, const GBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom &&
           a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom;
}

bool inside(const GBox& box, const GBox& outer) {
    return outer.left <= box.left && outer.top <= box.top && box.right <= outer.right &&
           box.bottom <= outer.bottom;
}

} // namespace

GReducingFilter::GReducingFilter(std::string name, GState* defaultState,
                                 GConfiguration* configuration, std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, kAddOnKind,
                  kNoAddOns) {}

// Held rectangles belong to the filter they were given to: the copy starts with none.
GReducingFilter::GReducingFilter(const GReducingFilter& other)
    : GPeripheral(other), options_(other.options_) {}

GReducingFilter::~GReducingFilter() = default;

GReducingFilter* GReducingFilter::newSpecies() const {
    return new (std::nothrow) GReducingFilter;
}

GReducingFilter* GReducingFilter::copy() const {
    return new (std::nothrow) GReducingFilter(*this);
}

bool GReducingFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint32_t GReducingFilter::binaryStoreSize() const {
    // The 4 bytes are the version, the one value saveGuts adds; options and held rectangles are
    // not stored.
    return GPeripheral::binaryStoreSize() + 4;
}

namespace {
template <class In> bool readVersion(In& in) {
    std::uint32_t version = 0;
    return stored::getU32(in, version) && version == GReducingFilter::kVersion;
}
} // namespace

bool GReducingFilter::restoreGuts(KitBinaryFile& file) {
    if (!GPeripheral::restoreGuts(file) || !readVersion(file)) {
        return false;
    }
    // Nothing held or noted before the restore may carry over, as it would mix with the restored
    // state.
    beginDocument();
    return true;
}
bool GReducingFilter::restoreGuts(KitVIStream& stream) {
    if (!GPeripheral::restoreGuts(stream) || !readVersion(stream)) {
        return false;
    }
    beginDocument();
    return true;
}
void GReducingFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kVersion);
}
void GReducingFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kVersion);
}

std::uint32_t GReducingFilter::setOptions(std::uint32_t bits) {
    const std::uint32_t previous = options_;
    // Bits are added, never taken away here; beginDocument is what sets them back to 0.
    options_ |= bits;
    return previous;
}

// The records of an interrupted document are freed here too.
void GReducingFilter::beginDocument() {
    options_ = 0;
    pending_.clear();
    pendingCount_ = 0;
    inForce_.clear();
    printerHolds_.reset();
}

MPersistent* GReducingFilter::InForce::find(const GState* state, std::int32_t id) const {
    // The command's own attribute wins over the one in force. The answer is null for an id that
    // neither has, so callers test for it.
    if (MPersistent* own = state != nullptr ? state->findById(id) : nullptr) {
        return own;
    }
    for (std::size_t k = 0; k < kInForceCount; ++k) {
        if (kInForceIds[k] == id) {
            return attributes[k].get();
        }
    }
    return nullptr;
}

void GReducingFilter::InForce::note(const GState* state) {
    if (state == nullptr) {
        return;
    }
    // Every command passes here: one walk over the state's members in the order findById
    // searches them, in place of a search for each id. The first member of an id is that id's
    // own; a composite member is searched for the ids still open.
    std::array<bool, kInForceCount> found{};
    const GCountedPtrVector& members = state->members();
    const std::uint16_t count = members.entries();
    for (std::uint16_t i = 0; i < count; ++i) {
        MPersistent& member = *members.at(i);
        const std::int32_t id = member.objectId();
        if (member.isComposite()) {
            for (std::size_t k = 0; k < kInForceCount; ++k) {
                MPersistent* own = nullptr;
                // An id already found is left alone, so a later member or composite cannot replace
                // the first one.
                if (!found[k] &&
                    (own = id == kInForceIds[k] ? &member : member.findById(kInForceIds[k]))) {
                    attributes[k].reset(own);
                    found[k] = true;
                }
            }
            continue;
        }
        for (std::size_t k = 0; k < kInForceCount; ++k) {
            if (id == kInForceIds[k]) {
                if (!found[k]) {
                    attributes[k].reset(&member);
                    found[k] = true;
                }
                break;
            }
        }
    }
}

void GReducingFilter::InForce::clear() {
    for (Attribute& attribute : attributes) {
        attribute.reset(nullptr);
    }
}

bool GReducingFilter::isReducible(const GCommand& command) const {
    const GState* state = command.state();
    if (state == nullptr) {
        return false;
    }
    const MPersistent* pen = inForce_.find(state, kPenId);
    // No pen at all is not enough: the pen in force must be a GNoPen, as an outline would paint
    // more than the record describes.
    if (pen == nullptr || pen->isA() != GNoPen::kClassId) {
        return false;
    }
    const auto* brush = kindCast<GBrush>(inForce_.find(state, kBrushId));
    if (brush != nullptr && brush->paint() != nullptr &&
        brush->paint()->isKindOf(GRasterPaint::kKindId)) {
        return false;
    }
    const MPersistent* clip = inForce_.find(state, kClipId);
    // makeRecord relies on this test: a clip that is neither absent nor to the page is cast there
    // to GClipToSingleRectangle.
    return clip == nullptr || clip->isA() == GClipToPage::kClassId ||
           clip->isA() == GClipToSingleRectangle::kClassId;
}

GCommandPtr GReducingFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    if (command->isA() == GDocumentStart::kClassId) {
        activate();
        beginDocument();
        return command;
    }
    if (command->isA() == GPageStart::kClassId) {
        // A page starts from the writer's defaults: nothing is in force.
        GCommandPtr passed = flushWith(std::move(command));
        inForce_.clear();
        printerHolds_.reset();
        return passed;
    }
    if (command->isA() != GRectangleGraphic::kClassId || !isReducible(*command)) {
        return flushWith(std::move(command));
    }
    Record record;
    const bool made = makeRecord(*command, record);
    // The attributes are noted before addRectangle, since an answer of 2 leads to releasePending,
    // which compares the last record with what is in force after this command.
    inForce_.note(command->state());
    // The answers are 0 for a rectangle not taken, 1 for one held or used up, and 2 for one taken
    // whose records must be released now.
    const int added = made ? addRectangle(record) : 0;
    if (added == 1) {
        // The rectangle now lives on in pending_, if anything of it is left, so an empty command
        // takes its place in the chain.
        return GCommandPtr(new GNoCommand(0));
    }
    if (added == 2) {
        // The rectangle is among the released ones.
        return releasePending();
    }
    if (pendingCount_ > 0) {
        command->ownData();
    }
    return flushWith(std::move(command));
}

GCommandPtr GReducingFilter::flushWith(GCommandPtr command) {
    GCommandPtr passed = command;
    if (pendingCount_ > 0) {
        passed = releasePending();
        // The command goes in behind the rebuilt rectangles, which keeps the order in which they
        // arrived.
        passed->insert(command.get());
    }
    if (printerHolds_) {
        restoreInForce(*command);
    }
    // Noted after restoreInForce, so that the copies it has just inserted become the attributes in
    // force.
    inForce_.note(command->state());
    return passed;
}

GCommandPtr GReducingFilter::releasePending() {
    GCommandPtr composite(new GCommandComposite(0));
    for (const Record& record : pending_) {
        composite->insert(makeRectangleCommand(record));
    }
    // With nothing held there is no last record to read, and an earlier printerHolds_ stays for
    // the command that will take it.
    if (!pending_.empty()) {
        // What the last rebuilt rectangle leaves with the printer.
        const Record& last = pending_.back();
        InForce holds;
        // The order must be that of kInForceIds, because restoreInForce walks both by the same
        // index.
        holds.attributes = {last.pen,      last.brush, last.clip, last.rasterOperation,
                            last.fillMode, last.joint};
        if (holds.attributes != inForce_.attributes) {
            printerHolds_ = holds;
        } else {
            printerHolds_.reset();
        }
    }
    pending_.clear();
    pendingCount_ = 0;
    return composite;
}

void GReducingFilter::restoreInForce(GCommand& command) {
    GState* state = command.state();
    if (state == nullptr) {
        // The next command with a state set takes them.
        return;
    }
    for (std::size_t k = 0; k < kInForceCount; ++k) {
        const Attribute& wanted = inForce_.attributes[k];
        // Nothing is needed when the printer already holds the wanted attribute, or when the
        // command brings its own, which would take precedence.
        if (wanted == printerHolds_->attributes[k] || state->findById(kInForceIds[k]) != nullptr) {
            continue;
        }
        if (wanted) {
            insertChangedCopy(*state, *wanted);
        } else if (kInForceIds[k] == kClipId) {
            state->insert(new GClipToPage());
        }
    }
    printerHolds_.reset();
}

bool GReducingFilter::makeRecord(const GCommand& command, Record& record) const {
    const GState* state = command.state();
    MPersistent* rasterOperation = inForce_.find(state, kRasterOperationId);
    const auto* rop = kindCast<GRasterOperation>(rasterOperation);
    MPersistent* brush = inForce_.find(state, kBrushId);
    // Without a raster operation or a brush the effect on older rectangles cannot be worked out,
    // so the caller passes the command on unheld.
    if (rop == nullptr || brush == nullptr) {
        return false;
    }
    record.box = normalizeBox(static_cast<const GRectangleGraphic&>(command).boundingBox());
    MPersistent* clip = inForce_.find(state, kClipId);
    record.clip.reset(clip);
    record.rasterOperation.reset(rasterOperation);
    if (clip == nullptr || clip->isA() == GClipToPage::kClassId) {
        // The number and the flag must agree: clipToOwnClip tests the flag, makeRectangleCommand
        // the number.
        record.pageClip = 1;
        record.flags |= kPageClipFlag;
    } else {
        const auto& single = static_cast<const GClipToSingleRectangle&>(*clip);
        record.clipBox = normalizeBox(single.rectangle());
        record.clipRegion = single.clipRegion();
        record.clipMode = single.clipMode();
    }
    record.brush.reset(brush);
    record.pen.reset(inForce_.find(state, kPenId));
    record.fillMode.reset(inForce_.find(state, kFillModeId));
    record.joint.reset(inForce_.find(state, kJointId));
    // The flags record which attributes were absent, so that the rebuilt rectangle does not set
    // them.
    record.flags |= (record.pen ? 0 : kNoPenFlag) | (record.fillMode ? 0 : kNoFillModeFlag) |
                    (record.joint ? 0 : kNoJointFlag);
    record.rasterCode = rop->rop();
    record.rasterCodeKind = rop->ropKind();
    record.rasterKind = rasterKindOf(rop->rop());
    return true;
}

std::int16_t GReducingFilter::rasterKindOf(std::uint16_t code) {
    // Keeps bits 0, 1, 4 and 5 of the code and packs them into 0 to 15, so the answer runs from 1
    // to 16. For 0x5A, bits 1 and 4 are set: 2 | 4 = 6, answer 7.
    return static_cast<std::int16_t>(((code & 3u) | ((code & 0x30u) >> 2)) + 1);
}

int GReducingFilter::addRectangle(Record& record) {
    if (testOptions(0xFFFF & ~kMergingOption) != 0) {
        return 0;
    }
    // A rectangle that paints less than its box (its clip misses part of it) cannot stand for
    // the box when older ones are cut: it passes as it is.
    if (!clipToOwnClip(record)) {
        return 0;
    }
    if (pendingCount_ == 0) {
        appendPending(record);
        return 1;
    }
    // A full list takes no more: the answer 0 makes filterCommand release it and send this
    // rectangle behind it.
    if (pendingCount_ >= kMaxPending) {
        return 0;
    }
    if (!mergeRectangle(record)) {
        // The pieces are already in pending_ at this point; an answer of 0 would paint the
        // rectangle twice.
        return 2;
    }
    // Cuts can leave more than the bound held: release them at once.
    return pendingCount_ > kMaxPending ? 2 : 1;
}

bool GReducingFilter::clipToOwnClip(Record& record) {
    if ((record.flags & kPageClipFlag) != 0) {
        return true;
    }
    // A box from 0 to 100 with a clip from 20 to 60 becomes 20 to 60 and passes the test below. A
    // box outside its clip stays uncut and fails it.
    if (boxesOverlap(record.box, record.clipBox)) {
        record.box = GBox::intersection(record.box, record.clipBox);
    }
    return inside(record.box, record.clipBox);
}

GBox GReducingFilter::normalizeBox(const GBox& box) {
    // Edges given in reverse, such as left 30 and right 10, become 10 and 30; the overlap tests
    // and cuts need them in this order.
    return {std::min(box.left, box.right), std::min(box.top, box.bottom),
            std::max(box.left, box.right), std::max(box.top, box.bottom)};
}

// In 32 bits: x1 - 1 of a box at -32768 must not wrap. An empty box paints nothing and
// overlaps nothing, though it may lie well inside another.
bool GReducingFilter::boxesOverlap(const GBox& a, const GBox& b) {
    // The overlap must exceed one unit: 0 to 10 against 9 to 20 fails, as 9 < 9 is false, while 8
    // to 20 passes.
    const auto lt = [](std::int32_t low, std::int32_t high) { return low < high - 1; };
    return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom &&
           lt(a.left, b.right) && lt(b.left, a.right) && lt(a.top, b.bottom) && lt(b.top, a.bottom);
}

void GReducingFilter::appendPending(const Record& record) {
    pending_.push_back(record);
    pending_.back().box = normalizeBox(record.box);
    // pendingCount_ mirrors the length of pending_, so code that inserts or erases a record must
    // change both.
    ++pendingCount_;
}

bool GReducingFilter::mergeRectangle(Record& record) {
    record.box = normalizeBox(record.box);
    // The new rectangle starts as one piece. Each held record, oldest first, may cut the pieces or
    // use them up, and those that survive the whole walk are appended.
    std::vector<Record> worklist{record};
    std::vector<Record> next;
    // Records appended during the walk are visited too, which matters because a part cut from one
    // held record can still lie under another piece. The iterator must therefore stay valid across
    // insertions.
    for (auto held = pending_.begin(); held != pending_.end() && !worklist.empty();) {
        next.clear();
        bool heldDeleted = false;
        for (std::size_t k = 0; k < worklist.size(); ++k) {
            Record& entry = worklist[k];
            // Once the held record is erased, held points to the following one, or to the end, and
            // must not be read in this round. The remaining pieces meet it in the next.
            if (heldDeleted || !boxesOverlap(held->box, entry.box)) {
                next.push_back(std::move(entry));
                continue;
            }
            if (!resolveOverlap(held, heldDeleted, entry, next)) {
                // Starts at k itself, as the failed piece was not changed or moved. Pieces already
                // compared, this one and those behind it are then appended, so the rectangle is
                // complete when released.
                for (std::size_t rest = k; rest < worklist.size(); ++rest) {
                    next.push_back(std::move(worklist[rest]));
                }
                for (const Record& piece : next) {
                    appendPending(piece);
                }
                return false;
            }
        }
        worklist.swap(next);
        if (!heldDeleted) {
            ++held;
        }
    }
    for (const Record& piece : worklist) {
        appendPending(piece);
    }
    return true;
}

// Settles one piece against one held record: the held record is cut to its parts outside the
// overlap, and what remains of the piece goes into next or to the tail of pending_. False means
// that nothing was changed.
bool GReducingFilter::resolveOverlap(RecordList::iterator& held, bool& heldDeleted,
                                     const Record& incoming, std::vector<Record>& next) {
    const std::uint16_t kind = combineKind(incoming, *held);
    if (kind == 0) {
        return false;
    }
    const GBox overlap = GBox::intersection(held->box, incoming.box);
    // Cancelling and recolouring take the held rectangle's colour as what lies under the
    // overlap; a later one that paints there (it overlaps by one unit) makes that untrue.
    if (kind != kHides && std::any_of(std::next(held), pending_.end(), [&](const Record& later) {
            return sharePixels(later.box, overlap);
        })) {
        return false;
    }
    GBox heldParts[4];
    GBox incomingParts[4];
    const int heldCount = splitOutside(held->box, overlap, heldParts);
    const int incomingCount = splitOutside(incoming.box, overlap, incomingParts);
    // The piece lies wholly within the held rectangle. Unless it cancels, it goes straight to the
    // tail, where it paints last, and leaves nothing to compare further.
    if (incomingCount == 0) {
        if ((kind & kDropsOverlap) == 0) {
            Record covering = incoming;
            adjustCovering(covering, kind);
            appendPending(covering);
        }
    } else if ((kind & kStaysWhole) != 0) {
        // A hiding rectangle stays in one piece, because it covers whatever it meets; only the
        // held one needs cutting.
        next.push_back(incoming);
    } else {
        if ((kind & kDropsOverlap) == 0) {
            Record covering = incoming;
            // The overlap is settled here as a record of its own, and just the parts outside it go
            // on to meet later held records.
            covering.box = overlap;
            adjustCovering(covering, kind);
            appendPending(covering);
        }
        for (int k = 0; k < incomingCount; ++k) {
            next.push_back(incoming);
            next.back().box = incomingParts[k];
        }
    }
    if (heldCount == 0) {
        held = pending_.erase(held);
        --pendingCount_;
        heldDeleted = true;
        return true;
    }
    // The first part takes over the held record's place, so the iterator stays usable for the
    // remaining pieces of this round.
    held->box = heldParts[0];
    // A part goes to the tail unless a later rectangle shares pixels with it (one that overlaps
    // by one unit is not cut): then it keeps the held one's place in the painting order.
    auto place = std::next(held);
    for (int k = 1; k < heldCount; ++k) {
        Record part = *held;
        part.box = heldParts[k];
        if (std::any_of(place, pending_.end(),
                        [&](const Record& later) { return sharePixels(later.box, part.box); })) {
            pending_.insert(place, std::move(part));
            ++pendingCount_;
        } else {
            appendPending(part);
        }
    }
    return true;
}

std::uint16_t GReducingFilter::combineKind(const Record& incoming, const Record& held) {
    const std::optional<std::uint32_t> incomingColour = colourOf(incoming);
    const std::optional<std::uint32_t> heldColour = colourOf(held);
    // Both colours must be known, even for a copy. The answer 0 makes mergeRectangle stop and the
    // held records be released.
    if (!incomingColour || !heldColour) {
        return 0;
    }
    if (incoming.rasterKind == kCopyKind) {
        return kHides;
    }
    // Combining the same colour twice by exclusive or restores what lay beneath, so the overlap
    // needs no painting.
    if (incoming.rasterKind == kXorKind && held.rasterKind == kXorKind &&
        *incomingColour == *heldColour) {
        return kCancels;
    }
    // Exclusive or with black yields the incoming colour itself: 0 combined with 0x0000FF is
    // 0x0000FF, the same as copying it.
    if (incoming.rasterKind == kXorKind && held.rasterKind == kCopyKind && *heldColour == 0) {
        return kRecolours;
    }
    return 0;
}

void GReducingFilter::adjustCovering(Record& record, std::uint16_t kind) {
    if ((kind & (kCopiesOverlap | kCopiesOverlapToo)) != 0) {
        record.rasterKind = kCopyKind;
        // The high byte is kept and the low one becomes the copy code, so 0x125A turns into
        // 0x12F0; rasterKind is changed with it to stay in step.
        record.rasterCode = static_cast<std::uint16_t>((record.rasterCode & 0xFF00u) | 0xF0u);
    }
}

// Cuts a into up to four boxes that cover it outside x without overlapping; x must lie within a.
// For a = {0, 0, 10, 10} and x = {3, 3, 6, 6} they are {0, 3, 3, 10}, {6, 3, 10, 10}, {0, 0, 10,
// 3} and {3, 6, 6, 10}. The answer is 0 when x equals a.
int GReducingFilter::splitOutside(const GBox& a, const GBox& x, GBox parts[4]) {
    int count = 0;
    if (a.left < x.left) {
        parts[count++] = {a.left, x.top, x.left, a.bottom};
    }
    if (x.right < a.right) {
        parts[count++] = {x.right, x.top, a.right, a.bottom};
    }
    if (a.top < x.top) {
        parts[count++] = {a.left, a.top, a.right, x.top};
    }
    if (x.bottom < a.bottom) {
        parts[count++] = {x.left, x.bottom, x.right, a.bottom};
    }
    return count;
}

GCommand* GReducingFilter::makeRectangleCommand(const Record& record) {
    auto* bundle = new GGraphicBundle();
    if (record.pageClip == 1) {
        bundle->setClip(new GClipToPage());
    } else {
        bundle->setClip(new GClipToSingleRectangle(normalizeBox(record.clipBox), record.clipRegion,
                                                   record.clipMode, kClipId));
    }
    const auto share = [&](const GCountedSmrtPtr<MPersistent>& attribute, std::uint16_t flag) {
        // An absent attribute is left out of the bundle.
        if (attribute && (record.flags & flag) == 0) {
            insertChangedCopy(*bundle, *attribute);
        }
    };
    share(record.pen, kNoPenFlag);
    share(record.brush, kNoBrushFlag);
    share(record.fillMode, kNoFillModeFlag);
    share(record.joint, kNoJointFlag);
    // Built from the record's numbers and not from the held attribute, because adjustCovering may
    // have changed the code.
    bundle->setRasterOperation(
        new GRasterOperation(record.rasterCode, record.rasterCodeKind, kRasterOperationId));
    return new GRectangleGraphic(normalizeBox(record.box), bundle, 0);
}
