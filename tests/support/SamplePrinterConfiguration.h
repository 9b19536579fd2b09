// The sample printer's own configuration and default state, for a recording device tree to
// adopt: Letter media at 600 and 300 dpi, both resolutions listed, the capability sets of the
// graphics information, the templates of the settings, and a job template at 600 dpi on
// Letter; with the id mappings of its media. Header-only: the fuzz targets build it too.
#pragma once

#include "command/GPeripheral.h"
#include "command/GState.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"

#include <cstdint>

struct SamplePrinterConfiguration {
    SamplePrinterConfiguration() {
        auto* pool = new GMediaPool(189);
        pool->insert(letter(600));
        pool->insert(letter(300));
        own->insert(pool);
        auto* resolutions = new GAttributeComposite(kResolutionListId);
        resolutions->insert(resolutionPair(0xCF, 600, 600));
        resolutions->insert(resolutionPair(0xCF, 300, 300));
        own->insert(resolutions);
        own->insert(value(kHorizontalMarginId, 2500));
        own->insert(value(kVerticalMarginId, 5000));
        own->insert(new GStringAttribute("LUMOHELP.HLP", kHelpFileId));
        capabilities->insert(new GCapabilities(0x71, 8, {0, 1, 2}));
        capabilities->insert(new GCapabilities(0x74, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
        capabilities->insert(new GCapabilities(0x76, 8, {0, 1, 2, 3, 4}));
        capabilities->insert(new GCapabilities(0x78, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
        capabilities->insert(new GCapabilities(0x7E, 16, {3, 7, 8}));
        capabilities->insert(new GCapabilities(0x7F, 24, {4, 5, 9, 14, 18}));
        own->insert(capabilities);
        auto* base = new GAttributeComposite(kBaseTemplateId);
        documentTemplate->insert(value(kColorSpaceId, 1));
        base->insert(documentTemplate);
        base->insert(new GAttributeComposite(kInstalledOptionsId));
        own->insert(base);

        jobTemplate->insert(resolutionPair(0xF9, 600, 600));
        jobTemplate->insert(value(kOrientationId, 0));
        jobTemplate->insert(value(kPaperSizeId, 1));
        defaultState->insert(jobTemplate);
        defaultState->insert(new GAttributeComposite(kPageSetId));
    }

    // Letter (system and driver id 1) in portrait at a resolution.
    static GMedia* letter(std::uint16_t resolution) {
        const auto dots = [resolution](int hundredths) {
            return static_cast<std::int16_t>(hundredths * resolution / 100);
        };
        return new GMedia("Letter", {dots(850), dots(1100)}, {dots(800), dots(1050)},
                          {dots(25), dots(25)}, 0, 1, resolution, resolution, 190, 0, nullptr,
                          nullptr);
    }
    // A pair of x and y resolutions under the id.
    static GAttributeComposite* resolutionPair(std::int32_t id, int x, int y) {
        auto* pair = new GAttributeComposite(id);
        pair->insert(value(kXResolutionId, x));
        pair->insert(value(kYResolutionId, y));
        return pair;
    }
    // The mappings of system to driver media ids that a driver of the sample printer holds.
    static GResourceMappingList* idMappings() {
        auto* mappings = new GResourceMappingList(kIdMappingsId);
        mappings->add(new GResourceMapping(1001, 9, 23, 0));
        mappings->add(new GResourceMapping(1002, 1, 1, 0));
        return mappings;
    }

    // Adopted by the device tree that is given them.
    GConfiguration* own = new GConfiguration(kConfigurationId);
    GState* defaultState = new GState(0);
    // Members of the two, for the tests to change.
    MPersistentComposite* capabilities = new MPersistentComposite(0x70);
    GAttributeComposite* documentTemplate = new GAttributeComposite(kDocumentSettingsId);
    GAttributeComposite* jobTemplate = new GAttributeComposite(kDocumentSetId);

private:
    static GValueAttribute* value(std::int32_t id, int v) {
        return new GValueAttribute(static_cast<std::int16_t>(v), id);
    }
};
