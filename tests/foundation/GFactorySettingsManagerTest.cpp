/*
 * Checks that the factory settings manager passes each operation on to a printer value store
 * together with its driver. A fake store keeps numbers and strings in maps and logs every call,
 * and the test drives the manager and then compares the log and the drivers. Results that the fake
 * chooses on purpose, such as a size of 7, show that answers come back unchanged.
 */
#include "foundation/GFactorySettingsManager.h"

#include "foundation/GPersistableULong.h"
#include "foundation/MPrinterValueStore.h"
#include "foundation/SettingIds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Printer values in memory; every call records the driver it was given and the value name.
class FakePrinterValues : public MPrinterValueStore {
public:
    bool setPrinterNumber(GDriver& driver, const std::string& name, uint32_t value) override {
        note(driver, "setNumber " + name);
        numbers[name] = value;
        return true;
    }
    bool setPrinterString(GDriver& driver, const std::string& name,
                          const std::string& text) override {
        note(driver, "setString " + name);
        strings[name] = text;
        return true;
    }
    bool setPrinterBytes(GDriver& driver, const std::string& name, const void*,
                         uint32_t length) override {
        note(driver, "setBytes " + name);
        // Answers by length, so a caller passing 0 bytes gets false and the test can see a refusal
        // travel back through the manager.
        return length != 0;
    }
    bool saveObject(GDriver& driver, const std::string& name, const MPersistent&) override {
        note(driver, "saveObject " + name);
        return true;
    }
    uint32_t getPrinterNumber(GDriver& driver, const std::string& name,
                              uint32_t defaultValue) override {
        note(driver, "getNumber " + name);
        // Tests for the name first because operator[] would add a missing entry with the value 0
        // instead of leaving the default to apply.
        return numbers.count(name) ? numbers[name] : defaultValue;
    }
    std::string getPrinterString(GDriver& driver, const std::string& name,
                                 const std::string& defaultValue) override {
        note(driver, "getString " + name);
        return strings.count(name) ? strings[name] : defaultValue;
    }
    bool getPrinterBytes(GDriver& driver, const std::string& name, void*, uint32_t capacity,
                         uint32_t& size) override {
        note(driver, "getBytes " + name);
        // A fixed size that no caller supplies, so finding 7 in the test proves that the output
        // argument reached the store.
        size = 7;
        return capacity == 0;
    }
    MPersistent* loadNamedObject(GDriver& driver, const std::string& name,
                                 uint32_t plain) override {
        note(driver, "loadObject " + name + " " + std::to_string(plain));
        // Returns a new object that the caller owns; the test puts it in a unique_ptr.
        return new GPersistableULong(5);
    }

    // Both lists grow together, so entry i of one belongs to entry i of the other.
    void note(GDriver& driver, const std::string& call) {
        drivers.push_back(&driver);
        calls.push_back(call);
    }
    std::map<std::string, uint32_t> numbers;
    std::map<std::string, std::string> strings;
    std::vector<GDriver*> drivers;
    std::vector<std::string> calls;
};

TEST(FactorySettings, ForwardsEveryOperationWithTheDriver) {
    // The driver is only passed on, never used: any address stands for it.
    int token = 0;
    // The reference must not be used as a driver: there is only an int behind it. Its address is
    // compared at the end, nothing more.
    GDriver& driver = *reinterpret_cast<GDriver*>(&token);
    FakePrinterValues values;
    GFactorySettingsManager settings(driver, values);
    const GPersistableULong object(1);

    EXPECT_TRUE(settings.setNumber("Copies", 3));
    EXPECT_EQ(settings.getNumber("Copies", 0), 3u);
    EXPECT_TRUE(settings.setString("Port", "LPT1"));
    EXPECT_EQ(settings.getString("Port", ""), "LPT1");
    EXPECT_FALSE(settings.setBinary("Block", nullptr, 0));
    uint32_t size = 0;
    EXPECT_TRUE(settings.getBinary("Block", nullptr, 0, size));
    EXPECT_EQ(size, 7u);
    // A numeric key reaches the store as its decimal text, here the largest 32-bit value, logged
    // as 4294967295.
    EXPECT_TRUE(settings.setObject(4294967295u, &object));
    // The manager refuses a null object itself: the log below has no saveObject entry for this
    // name.
    EXPECT_FALSE(settings.setObject("Null", nullptr));
    EXPECT_TRUE(settings.setObject("Named", &object));
    // The id is turned into the name 365 in the log, and the 0 after it is the plain argument the
    // manager passes for both kinds of key.
    std::unique_ptr<MPersistent> byKey(settings.getObject(kInstalledOptionsId));
    std::unique_ptr<MPersistent> byName(settings.getObject("Named"));
    EXPECT_NE(byKey, nullptr);

    // Compares the whole log in order, so an extra, missing or repeated call to the store fails
    // the test as well.
    EXPECT_EQ(values.calls,
              (std::vector<std::string>{"setNumber Copies", "getNumber Copies", "setString Port",
                                        "getString Port", "setBytes Block", "getBytes Block",
                                        "saveObject 4294967295", "saveObject Named",
                                        "loadObject 365 0", "loadObject Named 0"}));
    for (GDriver* passed : values.drivers) {
        EXPECT_EQ(passed, &driver);
    }
}

} // namespace
