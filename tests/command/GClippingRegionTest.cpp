// Clipping regions: bounds of each kind, the box list's positions and growth, the path a
// path clip owns, replacement in a bundle, and box counts that must not read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GGraphicBundle.h"
#include "command/GPathGraphic.h"
#include "command/GRectangleGraphic.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/StoredForms.h"

namespace {
// Checks the four kinds of clipping region through their common base, then the box list and the
// path clip one by one. The regions are asked for bounds, applied to a recording peripheral, put
// in a bundle, and written to bytes and read back. For the damaged input, a valid stored form is
// made first and then patched or cut, so that only the altered part can cause the result. Regions
// built with new are taken over by a unique_ptr or a bundle, and a path by its clip.
class ClippingRegions : public CommandTest {};

// The path takes over the rectangle, and the caller must hand the returned path to an owner, here
// a GClipToPath.
GPathGraphic* pathAround(const GBox& box) {
    auto* path = new GPathGraphic;
    path->insert(new GRectangleGraphic(box, nullptr, 0));
    return path;
}

TEST_F(ClippingRegions, BoundsOfEachKind) {
    struct BoundsCase {
        const char* what;
        GClippingRegion* region;
        bool has;
        GBox box;
    };
    // Bounds of a list are the smallest left and top and the largest right and bottom. For the two
    // boxes that gives min(0, 5) = 0, min(0, -5) = -5, max(10, 20) = 20 and max(10, 8) = 10.
    const BoundsCase cases[] = {
        {"two boxes",
         new GClipToRectangle(std::vector<GBox>{{0, 0, 10, 10}, {5, -5, 20, 8}}, 0, 1, 177),
         true,
         {0, -5, 20, 10}},
        {"one box in a list",
         new GClipToRectangle(GBox{3, 4, 5, 6}, 0, 1, 177),
         true,
         {3, 4, 5, 6}},
        {"empty list", new GClipToRectangle, false, {}},
        {"single box", new GClipToSingleRectangle({-7, 1, 2, 9}, 0, 1, 177), true, {-7, 1, 2, 9}},
        {"path", new GClipToPath(pathAround({10, 20, 30, 40}), 0, 1, 177), true, {10, 20, 30, 40}},
        {"no path", new GClipToPath, false, {}},
        {"page", new GClipToPage, false, {}},
    };
    for (const BoundsCase& c : cases) {
        std::unique_ptr<GClippingRegion> region(c.region);
        // No expected box equals this start value, so a bounds() that answers true without writing
        // the box is noticed.
        GBox out{1, 1, 1, 1};
        EXPECT_EQ(region->bounds(out), c.has) << c.what;
        if (c.has) {
            EXPECT_EQ(out, c.box) << c.what;
        }
    }
}

TEST_F(ClippingRegions, EachKindReachesItsOwnVisit) {
    struct VisitCase {
        GClippingRegion* region;
        const char* visit;
    };
    const VisitCase cases[] = {
        {new GClipToRectangle, "visitClipToRectangle"},
        {new GClipToSingleRectangle, "visitClipToSingleRectangle"},
        {new GClipToPath, "visitClipToPath"},
        {new GClipToPage, "visitClipToPage"},
    };
    for (const VisitCase& c : cases) {
        std::unique_ptr<GClippingRegion> region(c.region);
        RecordingPeripheral peripheral;
        // The 3 must come back from applyToPeripheral, which shows that the visit's answer is
        // passed on.
        peripheral.answer = 3;
        EXPECT_EQ(region->applyToPeripheral(peripheral), 3);
        ASSERT_EQ(peripheral.names(), std::vector<std::string>{c.visit});
        EXPECT_EQ(peripheral.visits[0].object, region.get());
    }
}

TEST_F(ClippingRegions, BoxListKeepsItsBoxesInOrder) {
    GClipToRectangle one(GBox{1, 2, 3, 4}, 0, 1, 177);
    EXPECT_EQ(one.rectangleCount(), 1);
    EXPECT_EQ(one.rectangleAt(0), (GBox{1, 2, 3, 4}));
    // An index past the end gives an empty box instead of reading beyond the list.
    EXPECT_EQ(one.rectangleAt(1), GBox{});
    std::vector<GBox> boxes;
    for (std::int16_t i = 0; i < 65; ++i) {
        // Neighbouring boxes differ in left and right, so a lost or swapped box shows up at its
        // index.
        boxes.push_back({i, 0, static_cast<std::int16_t>(i + 1), 1});
    }
    GClipToRectangle many(boxes, 0, 1, 177);
    ASSERT_EQ(many.rectangleCount(), 65);
    for (std::uint16_t i = 0; i < 65; ++i) {
        EXPECT_EQ(many.rectangleAt(i), boxes[i]);
    }
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&many));
    EXPECT_TRUE(back->isEqualTo(many));
}

TEST_F(ClippingRegions, PathClipOwnsItsPathAndCopiesIt) {
    GPathGraphic* path = pathAround({0, 0, 5, 5});
    GClipToPath clip(path, 1, 0, 177);
    EXPECT_EQ(clip.path(), path);
    {
        // The copy dies at the end of this block. Had it shared the path instead of cloning it,
        // the bounds call below would read a deleted object.
        GClipToPath copied(clip);
        ASSERT_NE(copied.path(), nullptr);
        EXPECT_NE(copied.path(), path);
        EXPECT_TRUE(copied.isEqualTo(clip));
    }
    GBox box;
    ASSERT_TRUE(clip.bounds(box));
    EXPECT_EQ(box, (GBox{0, 0, 5, 5}));
}

TEST_F(ClippingRegions, PageClipReplacesABoxListInABundle) {
    GGraphicBundle bundle;
    bundle.setPen(value(0, 1));
    bundle.setClip(new GClipToRectangle(GBox{0, 0, 9, 9}, 0, 1, 0));
    bundle.setFillMode(value(0, 2));
    ASSERT_EQ(bundle.entries(), 3);
    // The new clip takes the old one's place at index 1, between pen and fill mode, so the count
    // stays at 3.
    auto* page = new GClipToPage(0);
    bundle.setClip(page);
    EXPECT_EQ(bundle.entries(), 3);
    EXPECT_EQ(bundle.clip(), page);
    EXPECT_EQ(bundle.members().at(1), page);
}

// A stored list with its count altered: too many boxes, or more than the data holds.
std::vector<std::uint8_t> listBytes(std::uint16_t count) {
    GClipToRectangle clip(std::vector<GBox>{{0, 0, 1, 1}, {2, 2, 3, 3}}, 0, 1, 177);
    std::vector<std::uint8_t> bytes = storeOnFile(&clip);
    // The stored form ends with the boxes, two of four 16-bit values each, so 2 * 8 = 16 bytes;
    // the 2-byte count lies just before them, low byte first. A count of 8192 (0x2000) is written
    // as 0x00, 0x20.
    std::size_t countAt = bytes.size() - 16 - 2;
    bytes[countAt] = static_cast<std::uint8_t>(count);
    bytes[countAt + 1] = static_cast<std::uint8_t>(count >> 8);
    return bytes;
}

TEST_F(ClippingRegions, BoxCountsBeyondLimitOrDataReadBackAsNull) {
    bool failed = true;
    // Writing the true count 2 must still read back, which proves that the patch hits the right
    // place.
    EXPECT_NE(restoreAs(kBinaryFileKind, listBytes(2), &failed), nullptr);
    EXPECT_FALSE(failed);
    // The data holds two boxes, so even 3 asks for 8 bytes more than there are.
    for (std::uint16_t count : {3, 8192, 0xFFFF}) {
        EXPECT_EQ(restoreAs(kBinaryFileKind, listBytes(count), &failed), nullptr) << count;
        EXPECT_TRUE(failed);
    }
    std::vector<std::uint8_t> whole = listBytes(2);
    // Each shorter prefix, from no bytes up to one byte less than the whole, must be refused.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_EQ(restoreAs(kBinaryFileKind, part), nullptr) << size;
    }
}

// A path clip whose path reference names a box list: the list is dropped and the clip reads
// back without path.
TEST_F(ClippingRegions, PathOfAnotherKindIsDropped) {
    GClipToPath clip(nullptr, 1, 0, 177);
    GClipToRectangle list(GBox{0, 0, 1, 1}, 0, 1, 3);
    std::vector<std::uint8_t> bytes = storeOnFile(&clip);
    std::vector<std::uint8_t> listStored = storeOnFile(&list);
    // The four bytes cut off stand for the missing path. The list's stored form goes in their
    // place without its own first four bytes, because it now sits inside the clip's data.
    bytes.resize(bytes.size() - 4);
    bytes.insert(bytes.end(), listStored.begin() + 4, listStored.end());
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes, &failed);
    // Dropping the foreign object is no read failure: the clip and its other fields survive.
    EXPECT_FALSE(failed);
    auto* read = dynamic_cast<GClipToPath*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->path(), nullptr);
    EXPECT_EQ(read->clipRegion(), 1);
}
} // namespace
