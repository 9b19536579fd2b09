/*
 * Looks up a composite by the value of its name attribute, ending the walk at the first match, so
 * a later duplicate is never returned.
 */
#include "ui/BundleMembers.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"

MPersistent* bundleNamed(MPersistent* list, std::int16_t id) {
    MPersistent* bundle = nullptr;
    forEachMemberWhile(list, [&](MPersistent& member) {
        if (member.isA() == GAttributeComposite::kClassId) {
            // A composite without the name attribute is passed over.
            const auto* name = bundleMember<GValueAttribute>(member, kModelBundleId);
            if (name != nullptr && name->value() == id) {
                bundle = &member;
            }
        }
        return bundle == nullptr;
    });
    return bundle;
}
