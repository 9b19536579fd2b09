/*
 * Ties the inherited value handling to the compression flags setting.
 */
#include "ui/GJPEGFeature.h"

#include "foundation/SettingIds.h"

GJPEGFeature::GJPEGFeature(GGuardian& owner) : GValueFeature(owner, kCompressionId) {}
