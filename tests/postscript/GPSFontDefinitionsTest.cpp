// The PostScript writer's record of the fonts on the printer: the procedure sets sent, the
// numbers download faces hold and the job's first download, each on its own.
#include "postscript/GPSFontDefinitions.h"

#include <gtest/gtest.h>

namespace {

using ProcSet = GPSFontDefinitions::ProcSet;

// The marks are independent: setting one set leaves the others unsent, and clearing drops the
// marks of both sets sent here.
TEST(PSFontDefinitionsTest, ProcedureSetsAreMarkedOneByOneAndClearedTogether) {
    GPSFontDefinitions definitions;
    definitions.markProcSetSent(ProcSet::kType42);
    EXPECT_TRUE(definitions.procSetSent(ProcSet::kType42));
    EXPECT_FALSE(definitions.procSetSent(ProcSet::kType1));
    EXPECT_FALSE(definitions.procSetSent(ProcSet::kType3));
    definitions.markProcSetSent(ProcSet::kType1);
    definitions.clearProcSets();
    for (const ProcSet set : {ProcSet::kType1, ProcSet::kType3, ProcSet::kType42}) {
        EXPECT_FALSE(definitions.procSetSent(set));
    }
}

TEST(PSFontDefinitionsTest, DownloadFaceNumbersAreHeldOnceAndLetGoWithTheTable) {
    GPSFontDefinitions definitions;
    definitions.createSubfontTable();
    definitions.markSubfontDefined(7, 0);
    // The answer tells whether this call took the number: true the first time, false once it is
    // already held.
    EXPECT_TRUE(definitions.holdDownloadFaceNumber(7));
    EXPECT_FALSE(definitions.holdDownloadFaceNumber(7));
    EXPECT_TRUE(definitions.holdsDownloadFaceNumber(7));
    EXPECT_FALSE(definitions.holdsDownloadFaceNumber(8));
    // Letting the table go also drops the defined subfont and the held number. Both can still be
    // asked about afterwards, without a table, and answer false.
    definitions.freeSubfontTable();
    EXPECT_FALSE(definitions.hasSubfontTable());
    EXPECT_FALSE(definitions.isSubfontDefined(7, 0));
    EXPECT_FALSE(definitions.holdsDownloadFaceNumber(7));
}

// A new record starts with the download due. Marking it ends that, and freeing the subfont table
// does not bring it back; expectFirstDownload does.
TEST(PSFontDefinitionsTest, TheFirstDownloadIsDueOncePerDocument) {
    GPSFontDefinitions definitions;
    EXPECT_TRUE(definitions.firstDownloadDue());
    definitions.markFirstDownload();
    EXPECT_FALSE(definitions.firstDownloadDue());
    definitions.freeSubfontTable();
    EXPECT_FALSE(definitions.firstDownloadDue()) << "only a document start makes it due";
    definitions.expectFirstDownload();
    EXPECT_TRUE(definitions.firstDownloadDue());
}

} // namespace
