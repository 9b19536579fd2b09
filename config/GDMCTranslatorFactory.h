// Makes the translator of a library feature name: the names are compared exactly in a fixed
// order and the first equal one decides. A name that matches none gives null, and so does
// "Stapling" without job settings. The caller owns the translator and destroys it after one
// call.
#pragma once

#include <cstddef>

class GDMCLibrary;
class GDMCTranslator;
class GDriver;
class MPersistent;

// What the converter hands its translators: its library, its driver and the settings root of
// the run (the "Stapling" choice depends on the job settings).
struct DMCTranslatorContext {
    GDMCLibrary* library = nullptr;
    GDriver* driver = nullptr;
    const MPersistent* settings = nullptr;
};

GDMCTranslator* createTranslator(const DMCTranslatorContext& context, const char16_t* featureName);

// The feature name of the factory's row at the index, in the factory's order; null past the
// last row.
const char16_t* translatorFeatureName(std::size_t index);
