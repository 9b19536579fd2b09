// Font tests with the test font kinds: a registry with them, bodies with recording metrics
// sources, and one driver (an opaque address) filed under key 0x1234 with its job font store.
#pragma once

#include <memory>

#include "fonts/GJobFontStore.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/TestFontKinds.h"

class FontBodyTest : public TextStoreTest {
protected:
    static constexpr std::uint32_t kKey = 0x1234;

    FontBodyTest() {
        registry.addRows(testFontRows());
        services.metricsMaker = []() -> GFontMetrics* { return new RecordingMetrics; };
        services.fileDriver(driver, kKey, &store);
        TestFontImp::destroyed().clear();
    }

    // A new body with the test signature (and the given transform).
    static TestFontImp* newBody(const GFontTransform& transform = GFontTransform()) {
        return new TestFontImp(&physical, testSignature(), transform);
    }
    static RecordingMetrics& metricsOf(const GFontImp& body) {
        return static_cast<RecordingMetrics&>(*body.metrics());
    }
    static bool wasDestroyed(const GFontImp* body) {
        for (const TestFontImp* gone : TestFontImp::destroyed()) {
            if (gone == body) {
                return true;
            }
        }
        return false;
    }

    static inline const std::uint8_t physicalBytes[platform::FontInfo::kHeaderSize] = {};
    static inline const platform::FontInfo physical{physicalBytes, sizeof physicalBytes};
    int driverObject = 0;
    GPrintDriver* driver = reinterpret_cast<GPrintDriver*>(&driverObject);
    GJobFontStore store{driver};
};
