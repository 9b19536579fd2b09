/*
 * Puts the record of what the printer has been sent back to its starting values, at a page start
 * or for a whole job.
 */
#include "pcl5/GP5PaintState.h"

void GP5PaintState::resetForPage() {
    transformSent = 0;
    givenTransform.reset();
    labelRotation = -1;
    // No real width equals -1, so even a first width of 0 is sent.
    penWidth = -1;
    selectedPen = 255;
    fillType = -1;
    polygonFlags = 0;
    gl2FillSent = false;
    pclFillSent = false;
    penColorCache = {};
    brushColorCache = {};
    cachedPolygon.reset();
}

void GP5PaintState::resetForJob() {
    inGL2 = 0;
    gl2SetUp = 0;
    resetForPage();
    paintBits = 1;
    pendingPcl = 0;
    pendingGL2 = 0;
    fillRule = 0;
    logicalOperation = kPrinterLogicalOperation;
    patternTransparency = 1;
    sourceTransparency = 1;
    clipKind = 0;
    clipKindSent = 0;
    clipBox = {};
    penPaintKind = 3;
    brushPaintKind = 3;
    scaleX = 1.0f;
    scaleY = 1.0f;
    paintMode = 10;
}
