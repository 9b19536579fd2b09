// The driver core's media questions: the media list, paper sizes and their limits,
// resolutions, bins and user forms.
#include "driver/GDriver.h"

#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GPaperPathAttribute.h"
#include "media/GTray.h"
#include "media/MediaFromSettings.h"

#include <algorithm>

namespace {

// Media that bound the custom paper sizes: the smallest and largest custom size of the media
// pool.
constexpr std::int16_t kSmallestCustomMedia = 17389;
constexpr std::int16_t kLargestCustomMedia = 17388;
// Custom size ids of user forms, and the mapping ids of user forms.
constexpr std::int16_t kFirstFormSizeId = 16385;
// Exclusive bound: addUserForm hands out ids up to 17383, which leaves room for 999 forms.
constexpr std::int16_t kFormSizeIdLimit = 17384;
// Base numbers to which mapUserForms adds the form's position in the list, so the third form gets
// system id 16692 and driver id 52.
constexpr std::int16_t kFirstFormSystemId = 16690;
constexpr std::int16_t kFirstFormDriverId = 50;
// Starting range for callers of paperSizeLimits, which overwrites just the bounds it finds. A
// bound that stays at these values leaves its side open over the non-negative 16-bit range.
constexpr GPoint kNoSmallest{0, 0};
constexpr GPoint kNoLargest{0x7FFF, 0x7FFF};

// The media with its imageable area centred on the sheet: both margins of an axis become the
// larger of the two.
GMedia* centredCopy(const GMedia& media) {
    const GPoint paper = media.paperSize();
    const GPoint size = media.imageableSize();
    const GPoint origin = media.imageableOrigin();
    const auto margin = [](std::int16_t sheet, std::int16_t imageable, std::int16_t start) {
        // The far margin is what the sheet has left after the near margin and the imageable
        // length. With sheet 1000, start 20 and length 940 it is 40, so 40 wins over 20 and the
        // centred length becomes 1000 - 2 * 40 = 920.
        return std::max<std::int32_t>(start, sheet - start - imageable);
    };
    const std::int32_t x = margin(paper.x, size.x, origin.x);
    const std::int32_t y = margin(paper.y, size.y, origin.y);
    const GPoint centredOrigin{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    // Two large margins can use up more than the sheet: paper 100 with margin 60 would give -20.
    // The length is held at 0 instead, and the arithmetic stays in 32 bits until the final
    // narrowing.
    const GPoint centredSize{static_cast<std::int16_t>(std::max<std::int32_t>(0, paper.x - 2 * x)),
                             static_cast<std::int16_t>(std::max<std::int32_t>(0, paper.y - 2 * y))};
    return new GMedia(media.name(), paper, centredSize, centredOrigin, media.orientation(),
                      media.sizeId(), media.xResolution(), media.yResolution(), media.objectId(),
                      media.auxValue(), media.auxName().c_str(), media.mediaType().c_str());
}

} // namespace

// Works in dots, so the limits must belong to the same resolution that is passed in. Both bounds
// are inclusive and both axes must fit; width and height are not swapped to make a size fit.
bool GDriver::customSizeFits(const GCustomMediaSize& size, std::uint16_t xResolution,
                             std::uint16_t yResolution, const GPoint& smallest,
                             const GPoint& largest) {
    const GMediaDimensions dots = size.sizeInDots(xResolution, yResolution);
    const auto inside = [](std::uint32_t value, std::int16_t low, std::int16_t high) {
        // A reversed range holds nothing. Negative bounds are raised to 0 before the unsigned
        // cast, since -1 would otherwise turn into 4294967295 and reject every size as a lower
        // bound or admit nearly every size as an upper one.
        return low <= high && value >= static_cast<std::uint32_t>(std::max<std::int16_t>(low, 0)) &&
               value <= static_cast<std::uint32_t>(std::max<std::int16_t>(high, 0));
    };
    return inside(dots.width, smallest.x, largest.x) && inside(dots.height, smallest.y, largest.y);
}

// The configuration list takes precedence over the centring switch, so its media come back with
// their margins unchanged. The result stays owned by the driver or its settings trees, and callers
// cast it to GMediaPool themselves because the configuration list is returned unchecked.
MPersistent* GDriver::mediaList() {
    const MPersistent* document = documentSettingsKept();
    if (settingValue(document, kUseConfigurationMediaId).value_or(0) != 0) {
        return findSetting(printerConfiguration(), kConfigurationMediaListId);
    }
    auto* pool = dynamic_cast<GMediaPool*>(mediaPool());
    if (pool == nullptr || settingValue(document, kCentredMediaId).value_or(0) == 0) {
        return pool;
    }
    // The copy is built once and then reused, so media added to the pool later do not show up in
    // it while centredMediaPool_ stays set. Members that are not GMedia are left out.
    if (centredMediaPool_ == nullptr) {
        auto* centred = new GMediaPool(pool->objectId());
        forEachMember(pool, [centred](const MPersistent& member) {
            if (const auto* media = dynamic_cast<const GMedia*>(&member)) {
                centred->insert(centredCopy(*media));
            }
        });
        centredMediaPool_ = centred;
    }
    return centredMediaPool_;
}

// Searches the same list that enumerateMedia walks. An output whose media is missing keeps the
// caller's value, so callers fill both points with defaults first. The answer may be ignored, as
// enumerateMedia does, when one open side is acceptable.
bool GDriver::paperSizeLimits(std::int16_t orientation, std::uint16_t xResolution,
                              std::uint16_t yResolution, GPoint& smallest, GPoint& largest) {
    const auto* pool = dynamic_cast<const GMediaPool*>(mediaList());
    const GMedia* low = pool != nullptr ? pool->findBySizeId(kSmallestMediaSize, orientation,
                                                             xResolution, yResolution)
                                        : nullptr;
    const GMedia* high = pool != nullptr ? pool->findBySizeId(kLargestMediaSize, orientation,
                                                              xResolution, yResolution)
                                         : nullptr;
    if (low != nullptr) {
        smallest = low->paperSize();
    }
    if (high != nullptr) {
        largest = high->paperSize();
    }
    return low != nullptr && high != nullptr;
}

// The count includes the media that made the hit: if the second of five is accepted, count is 2
// and the answer 1. An answer of -1 covers both a walk without a hit and a missing media pool, and
// in the latter case count is 0.
std::int16_t GDriver::enumerateMedia(const MediaVisitor& visitor, std::int16_t orientation,
                                     std::uint16_t xResolution, std::uint16_t yResolution,
                                     bool mapIds, bool useLimits, std::int32_t& count) {
    count = 0;
    const auto* pool = dynamic_cast<const GMediaPool*>(mediaList());
    if (pool == nullptr) {
        return -1;
    }
    GPoint smallest = kNoSmallest;
    GPoint largest = kNoLargest;
    if (useLimits) {
        paperSizeLimits(orientation, xResolution, yResolution, smallest, largest);
    }
    // The pool does the filtering by orientation, resolution and size range; the iterator may be
    // null, which ends the loop at once.
    for (auto it = pool->select(orientation, xResolution, yResolution, smallest, largest);
         it && it->advance();) {
        const auto* media = dynamic_cast<const GMedia*>(it->current());
        // Starts as the media's own id, which the visitor gets when mapIds is off. With mapIds on,
        // mapDriverToSystemId replaces it, and a media without a system id is neither counted nor
        // shown.
        std::int16_t sizeId = media != nullptr ? media->sizeId() : 0;
        if (media == nullptr || (mapIds && !mapDriverToSystemId(media->sizeId(), sizeId))) {
            continue;
        }
        ++count;
        if (visitor(*media, sizeId)) {
            return 1;
        }
    }
    return -1;
}

std::int16_t GDriver::enumerateBins(const BinVisitor& visitor, std::int32_t& count) {
    count = 0;
    const MPersistent* bins = findSetting(printerConfiguration(), kBinListId);
    const auto listed = [bins](std::int16_t id) {
        // Without a bin list the search starts as found, so each tray passes. A list that exists
        // but is empty lets none through.
        bool found = bins == nullptr;
        forEachMember(bins, [&](const MPersistent& entry) {
            std::int16_t value = 0;
            attributeValue(&entry, value);
            found = found || value == id;
        });
        return found;
    };
    // The forEachMember callbacks return nothing and cannot break off the walk, so this flag turns
    // the remaining calls into no-ops. Without the checks on it, a later tray could overwrite a
    // hit with false and the count would run on.
    bool hit = false;
    forEachMember(paperHandlingDevices(), [&](const MPersistent& member) {
        const auto* device = dynamic_cast<const GPaperHandlingDevice*>(&member);
        if (hit || device == nullptr || device->isInstalled() == 0) {
            return;
        }
        forEachMember(device, [&](const MPersistent& inner) {
            // Paper sources only: an output device's bins are no trays.
            const auto* tray = dynamic_cast<const GTray*>(&inner);
            if (hit || tray == nullptr || !listed(tray->id())) {
                return;
            }
            ++count;
            hit = visitor(*tray);
        });
    });
    return hit ? 1 : -1;
}

// Asks the media list first, with ids mapped to system ids, and turns to the custom sizes of the
// document settings when no media matches.
bool GDriver::supportsPaperSize(std::int16_t orientation, std::uint16_t xResolution,
                                std::uint16_t yResolution, bool checkLimits,
                                std::int16_t systemPaperSize) {
    std::int32_t count = 0;
    if (enumerateMedia(
            [systemPaperSize](const GMedia&, std::int16_t id) { return id == systemPaperSize; },
            orientation, xResolution, yResolution, true, checkLimits, count) == 1) {
        return true;
    }
    const MPersistent* document = documentSettingsKept();
    // The settings are taken as kept and not created here. Without them the custom sizes cannot be
    // checked, so the size is accepted.
    if (document == nullptr) {
        return true;
    }
    // These defaults apply when limits are not checked or a limiting media is missing. Even then
    // customSizeFits refuses an axis above 32767 dots.
    GPoint smallest = kNoSmallest;
    GPoint largest = kNoLargest;
    if (checkLimits) {
        paperSizeLimits(orientation, xResolution, yResolution, smallest, largest);
    }
    bool found = false;
    forEachMember(document->findById(kCustomSizesId), [&](const MPersistent& member) {
        const auto* size = dynamic_cast<const GCustomMediaSize*>(&member);
        std::int16_t systemId = 0;
        // The order matters: the mapping call fills systemId before it is compared, and a size
        // without a mapping drops out there.
        found = found || (size != nullptr && mapDriverToSystemId(size->sizeId(), systemId) &&
                          systemId == systemPaperSize &&
                          customSizeFits(*size, xResolution, yResolution, smallest, largest));
    });
    return found;
}

// Goes through enumerateBins, so trays of devices that are not installed, or that the bin list
// leaves out, do not count.
bool GDriver::supportsResolution(std::int16_t resolutionId) {
    std::int32_t count = 0;
    return enumerateBins(
               [resolutionId](const MPersistent& tray) {
                   // The unchecked cast relies on enumerateBins passing GTray objects to its
                   // visitor.
                   return static_cast<const GPaperPathAttribute&>(tray).id() == resolutionId;
               },
               count) == 1;
}

// The selector alone decides. If it is 2 and the document settings have no list, the answer is
// null; there is no fall back to the printer configuration.
const MPersistent* GDriver::resolutionList() const {
    const MPersistent* document = documentSettingsKept();
    return settingValue(document, kResolutionListSelectorId).value_or(0) == 2
               ? findSetting(document, kDocumentResolutionListId)
               : findSetting(printerConfiguration(), kResolutionListId);
}

bool GDriver::findResolutionPair(std::int16_t x, std::int16_t y) {
    bool found = false;
    forEachMember(resolutionList(), [&](const MPersistent& entry) {
        std::int16_t ex = 0;
        std::int16_t ey = 0;
        // Both values must come from the same entry and in this order: an entry 600 by 300 does
        // not match a query for 300 by 600. An entry that lacks either value cannot match.
        found = found || (attributeValue(entry.findById(kXResolutionId), ex) &&
                          attributeValue(entry.findById(kYResolutionId), ey) && ex == x && ey == y);
    });
    return found;
}

// Takes over a non-null form whatever the outcome: it ends up in the list or is deleted, so the
// caller must not use the pointer after an answer of 0.
std::int16_t GDriver::addUserForm(GCustomMediaSize* form, MPersistent& list) {
    if (form == nullptr) {
        return 0;
    }
    std::int16_t id = kFirstFormSizeId;
    const auto used = [&list](std::int16_t sizeId) {
        bool found = false;
        forEachMember(&list, [&](const MPersistent& member) {
            const auto* size = dynamic_cast<const GCustomMediaSize*>(&member);
            found = found || (size != nullptr && size->sizeId() == sizeId);
        });
        return found;
    };
    // Takes the lowest free id, so gaps left by removed forms are filled again: with 16385 and
    // 16387 in use the new form gets 16386.
    while (id < kFormSizeIdLimit && used(id)) {
        ++id;
    }
    // This happens before a form of the same name is removed, so a failed call leaves the list as
    // it was.
    if (id >= kFormSizeIdLimit) {
        delete form;
        return 0;
    }
    // The member is only noted during the walk and removed afterwards, so the list does not change
    // while it is being iterated. Its id was still in use when the new one was chosen, so a
    // replacement gets a different id.
    const MPersistent* sameName = nullptr;
    forEachMember(&list, [&](const MPersistent& member) {
        const auto* size = dynamic_cast<const GCustomMediaSize*>(&member);
        if (sameName == nullptr && size != nullptr && size->name() == form->name()) {
            sameName = &member;
        }
    });
    if (sameName != nullptr) {
        delete list.remove(sameName);
    }
    form->setSizeId(id);
    list.insert(form);
    return 1;
}

// The ids depend on position alone, so reordering or removing forms changes the numbers of those
// that follow. The returned list belongs to the document settings, which are created here if
// needed.
const MPersistent* GDriver::mapUserForms(GResourceMappingList& list) {
    std::int16_t index = 0;
    const MPersistent* forms = findSetting(documentSettings(), kUserFormsId);
    forEachMember(forms, [&](const MPersistent&) {
        auto* mapping =
            new GResourceMapping(0, static_cast<std::int16_t>(kFirstFormSystemId + index),
                                 static_cast<std::int16_t>(kFirstFormDriverId + index), 0);
        // A refused mapping was not adopted by the list and has to be freed here.
        if (!list.addUniqueDriverId(mapping)) {
            delete mapping;
        }
        // Advances after a refusal too, which keeps the numbers tied to the form's position.
        ++index;
    });
    return forms;
}

// Pairs forms with mappings by position, counting driver ids from 50 in the same order as
// mapUserForms. A stored mapping for that id wins over the fresh one. The visitor must not keep
// the mapping reference, as it may point into the local list.
std::int16_t GDriver::enumerateForms(const FormVisitor& visitor, std::int32_t& count) {
    count = 0;
    GResourceMappingList fresh(kUserFormMappingsId);
    std::int16_t driverId = kFirstFormDriverId;
    bool hit = false;
    forEachMember(mapUserForms(fresh), [&](const MPersistent& form) {
        const GResourceMapping* mapping =
            userFormMappings() != nullptr ? userFormMappings()->findByDriverId(driverId) : nullptr;
        if (mapping == nullptr) {
            mapping = fresh.findByDriverId(driverId);
        }
        // Counted up before the early return, so a form without a mapping does not shift the ids
        // of the forms after it.
        ++driverId;
        if (hit || mapping == nullptr) {
            return;
        }
        ++count;
        hit = visitor(form, *mapping);
    });
    return hit ? 1 : -1;
}

// The lookup runs on the stored mappings first and is repeated on a fresh list if that gives null,
// so it must answer null for a miss. Both ids keep their old values when the result is FALSE.
bool GDriver::findUserForm(const UserFormLookup& lookup, std::int16_t& systemId,
                           std::int16_t& driverId) {
    const GResourceMapping* found =
        userFormMappings() != nullptr ? lookup(*userFormMappings()) : nullptr;
    // Declared outside the branch because the found mapping can point into this list, which has to
    // live until both ids are copied out.
    GResourceMappingList fresh(kUserFormMappingsId);
    if (found == nullptr) {
        mapUserForms(fresh);
        found = lookup(fresh);
    }
    if (found == nullptr) {
        return false;
    }
    systemId = found->systemId();
    driverId = found->driverId();
    return true;
}

// Just the existence of a mapping counts here; the ids that findUserForm writes are discarded.
bool GDriver::hasUserForm(std::int16_t driverId) {
    std::int16_t systemId = 0;
    std::int16_t found = 0;
    return findUserForm(
        [driverId](const GResourceMappingList& list) { return list.findByDriverId(driverId); },
        systemId, found);
}

bool GDriver::isMediaTypeSource(std::int16_t systemId) {
    std::int16_t found = 0;
    std::int16_t driverId = 0;
    return findUserForm(
        [systemId](const GResourceMappingList& list) { return list.findBySystemId(systemId); },
        found, driverId);
}

// Tray ids act as driver ids in the tray map, so each usable tray is translated to its system
// number and compared. Without a tray map of the right kind no source is supported.
bool GDriver::supportsSource(std::int16_t systemId) {
    const auto* trays = dynamic_cast<const GResourceMappingList*>(osTrayMap());
    if (trays == nullptr) {
        return false;
    }
    std::int32_t count = 0;
    return enumerateBins(
               [&](const MPersistent& tray) {
                   const GResourceMapping* mapping =
                       trays->findByDriverId(static_cast<const GPaperPathAttribute&>(tray).id());
                   return mapping != nullptr && mapping->systemId() == systemId;
               },
               count) == 1;
}

std::int16_t GDriver::paperSizeForSettings(const MPersistent*, std::int16_t paperId) {
    return paperId;
}

// The size is always looked up in the document settings; the settings argument supplies just the
// orientation and resolution for the comparison. An id that is not listed there answers FALSE.
bool GDriver::paperSizeWithinLimits(std::int16_t sizeId, MPersistent* settings) {
    MPersistent* document = documentSettings();
    if (settings == nullptr) {
        settings = document;
    }
    const GCustomMediaSize* size = nullptr;
    forEachMember(findSetting(document, kCustomSizesId), [&](const MPersistent& member) {
        const auto* custom = dynamic_cast<const GCustomMediaSize*>(&member);
        if (size == nullptr && custom != nullptr && custom->sizeId() == sizeId) {
            size = custom;
        }
    });
    return size != nullptr && customSizeWithinLimits(*size, settings);
}

// Reads the media pool directly, so the configuration list and the centring switch of mediaList
// play no part.
bool GDriver::customSizeWithinLimits(const GCustomMediaSize& size, const MPersistent* settings) {
    const auto* pool = dynamic_cast<const GMediaPool*>(mediaPool());
    if (pool == nullptr) {
        return false;
    }
    // Turning the size into a media first gives it the orientation and resolution under which the
    // two limiting media are looked up, so the paper sizes compared below belong together.
    const std::unique_ptr<GMedia> media =
        makeMediaFromSettings(size, settings, printerConfiguration());
    if (media == nullptr) {
        return false;
    }
    const GMedia* largest = pool->findBySizeId(kLargestCustomMedia, media->orientation(),
                                               media->xResolution(), media->yResolution());
    const GMedia* smallest = pool->findBySizeId(kSmallestCustomMedia, media->orientation(),
                                                media->xResolution(), media->yResolution());
    // Both limits are required here, unlike in enumerateMedia, where a missing one leaves its side
    // open.
    if (largest == nullptr || smallest == nullptr) {
        return false;
    }
    const GPoint paper = media->paperSize();
    // Inclusive on both axes: with limits of 900 by 1200 and 3000 by 4200, a paper of 900 by 1200
    // passes and one of 3001 by 2000 fails.
    return paper.x >= smallest->paperSize().x && paper.y >= smallest->paperSize().y &&
           paper.x <= largest->paperSize().x && paper.y <= largest->paperSize().y;
}

// The list names exclusions, so without a list, or with an empty one, each type is allowed. The
// comparison is exact, including case, and entries that are not strings are ignored.
bool GDriver::isMediaTypeAllowed(const std::string& name) {
    bool listed = false;
    forEachMember(findSetting(printerConfiguration(), kExcludedMediaTypesId),
                  [&](const MPersistent& entry) {
                      const auto* text = dynamic_cast<const GStringAttribute*>(&entry);
                      listed = listed || (text != nullptr && text->value() == name);
                  });
    return !listed;
}
