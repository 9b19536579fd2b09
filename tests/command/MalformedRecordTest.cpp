// Command records from outside: other versions, cut records, references of the wrong kind and
// references back into the record itself. None may crash, leak or attach a wrong object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "foundation/SettingIds.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
class MalformedRecords : public CommandTest {};

// Pieces of hand-made records on the binary file.
const std::string kRoot = "01 00 00 00 05 00 00 00 00 00 00 00 "; // version, id 5, serial 0
const std::string kOne = "01 00 00 00 ";
const std::string kNil = "FF FF 00 00 ";
// GValueAttribute 763, id 1, flag 1, value 5.
const std::string kValue =
    "FB 02 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 00 05 00 ";
// An empty GState 758 with the given id.
std::string emptySet(const char* id) {
    return std::string("F6 02 01 00 00 00 ") + id + " 00 00 00 00 00 00 " +
           "01 00 00 00 01 00 01 00 00 00 00 00 01 00 00 00 ";
}

std::unique_ptr<MPersistent> readFile(const std::string& hex, bool* failed = nullptr) {
    return restoreAs(kBinaryFileKind, hexBytes("88 88 00 00 " + hex), failed);
}

TEST_F(MalformedRecords, AnotherVersionKeepsTheDefaultsOfThatLevel) {
    struct Case {
        const char* name;
        std::string record;
        const char* documentName; // what a document start keeps
    };
    const Case cases[] = {
        {"command version 2", "C6 02 " + kRoot + "02 00 00 00 ", ""},
        {"document command version 2",
         "C1 02 " + kRoot + kOne + emptySet("F6 00") + "02 00 00 00 01 00 41 01 00 42", ""},
        {"document start version 2",
         "C1 02 " + kRoot + kOne + emptySet("F6 00") + kOne + "01 00 41 01 00 42 02 00 00 00", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MPersistent> object = readFile(c.record);
        auto* command = dynamic_cast<GCommand*>(object.get());
        ASSERT_NE(command, nullptr);
        ASSERT_NE(command->state(), nullptr);
        EXPECT_EQ(command->state()->entries(), 0);
        if (auto* start = dynamic_cast<GDocumentStart*>(command)) {
            EXPECT_EQ(start->documentName(), c.documentName);
            EXPECT_EQ(start->driver(), nullptr);
        }
    }
}

TEST_F(MalformedRecords, EveryCutOfARecordReadsBackAsNull) {
    auto* set = new GState(kDocumentSetId);
    set->insert(value(1, 2));
    GDocumentStart start("Report", "Job", "LPT1:", driver, set, 0);
    GErrorCommand error(4, new GPageEnd(0), 0);
    for (const MPersistent* object :
         {static_cast<const MPersistent*>(&start), static_cast<const MPersistent*>(&error)}) {
        for (short kind : {kBinaryFileKind, short(0), short(1), short(2)}) {
            std::vector<std::uint8_t> bytes = storeAs(kind, object);
            for (std::size_t n = 0; n < bytes.size(); ++n) {
                std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
                EXPECT_EQ(restoreAs(kind, cut), nullptr) << kind << " cut at " << n;
            }
        }
    }
}

TEST_F(MalformedRecords, AStringLongerThanTheRecordReadsBackAsNull) {
    std::string record =
        "C1 02 " + kRoot + kOne + emptySet("F6 00") + kOne + "FF 00 41 01 00 42 " + kOne + "00 00";
    bool failed = false;
    EXPECT_EQ(readFile(record, &failed), nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(MalformedRecords, AStateReferenceOfAnotherKindIsDeletedAndTheDefaultKept) {
    std::unique_ptr<MPersistent> object = readFile("C8 02 " + kRoot + kOne + kValue + kOne);
    auto* command = dynamic_cast<GNullCommand*>(object.get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->state(), nullptr);

    object = readFile("C6 02 " + kRoot + kOne + kValue + kOne + kOne);
    auto* end = dynamic_cast<GPageEnd*>(object.get());
    ASSERT_NE(end, nullptr);
    ASSERT_NE(end->state(), nullptr);
    EXPECT_EQ(end->state()->objectId(), kPageSetId);
    EXPECT_EQ(end->state()->entries(), 0);
}

TEST_F(MalformedRecords, AReferenceToARefusedObjectFailsTheRecord) {
    // An error command whose state slot holds a value attribute (refused), and whose refused
    // command then refers back to that attribute as its state.
    std::string record = "CA 02 " + kRoot + kOne + kValue + kOne + "02 00 01 00 " + "C8 02 " +
                         kRoot + kOne + "FF FF 02 00 " + kOne;
    bool failed = false;
    EXPECT_EQ(readFile(record, &failed), nullptr);
    EXPECT_TRUE(failed);
}

// The state slot holds an attribute composite 757 (refused); what it holds stays alive until
// the record is read, and a later holder that names it shares it and keeps it afterwards.
TEST_F(MalformedRecords, WhatARefusedObjectHoldsLivesOnWithItsLaterHolders) {
    const std::string composite =
        "F5 02 01 00 00 00 09 00 00 00 00 00 00 00 " + kOne + "00 00 " + kOne + "01 00 ";
    // The refused command is the attribute inside the composite (index 3): refused in turn.
    std::unique_ptr<MPersistent> object =
        readFile("CA 02 " + kRoot + kOne + composite + kValue + kOne + "02 00 01 00 FF FF 03 00");
    auto* error = dynamic_cast<GErrorCommand*>(object.get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->state(), nullptr);
    EXPECT_EQ(error->failedCommand(), nullptr);

    // The composite holds a state set, which the refused command takes as its own.
    object = readFile("CA 02 " + kRoot + kOne + composite + emptySet("F6 00") + kOne +
                      "02 00 01 00 C8 02 " + kRoot + kOne + "FF FF 03 00 " + kOne);
    error = dynamic_cast<GErrorCommand*>(object.get());
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->failedCommand(), nullptr);
    ASSERT_NE(error->failedCommand()->state(), nullptr);
    EXPECT_EQ(error->failedCommand()->state()->objectId(), kDocumentSetId);
    EXPECT_EQ(error->failedCommand()->state()->countWord(), 0);
}

TEST_F(MalformedRecords, ARefusedCommandOfAnotherKindReadsBackAsNone) {
    std::unique_ptr<MPersistent> object =
        readFile("CA 02 " + kRoot + kOne + kNil + kOne + "02 00 01 00 " + kValue);
    auto* error = dynamic_cast<GErrorCommand*>(object.get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->errorCode(), 2);
    EXPECT_EQ(error->failedCommand(), nullptr);
}

TEST_F(MalformedRecords, AnErrorCommandThatRefersToItselfIsNotRead) {
    bool failed = false;
    EXPECT_EQ(readFile("CA 02 " + kRoot + kOne + kNil + kOne + "02 00 01 00 FF FF 01 00", &failed),
              nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(MalformedRecords, APresentFlagOtherThanOneReadsNoRefusedCommand) {
    std::unique_ptr<MPersistent> object =
        readFile("CA 02 " + kRoot + kOne + kNil + kOne + "02 00 02 00");
    auto* error = dynamic_cast<GErrorCommand*>(object.get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->failedCommand(), nullptr);
}
} // namespace
