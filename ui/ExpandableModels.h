// The printer models of the family that take more memory and font DIMMs: the model setting
// (927), or the preset choice (1243) while the model is the user's own configuration.
#pragma once

class GFeature;

bool isExpandableModel(GFeature& feature);
