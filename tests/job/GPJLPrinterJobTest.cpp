// A whole job through the printer: the wrapper's header, the PCL XL writer's stream and the
// wrapper's trailer on one channel, in that order, and a well-formed job for the job reader.
#include <gtest/gtest.h>

#include <string>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GPrinter.h"
#include "foundation/SettingIds.h"
#include "job/GPJL.h"
#include "pclxl/GSaltor.h"
#include "tests/job/PJLTestSupport.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/JobReader.h"

namespace {
// Sends a document start and a document end through a GPrinter holding both a job wrapper and a
// language writer, then checks where header, stream and trailer lie in the bytes of one memory
// channel. A second test applies a wrapper straight to a printer, without running a job.
// statusOf() reduces an answer to a number: one that is not a GErrorCommand counts as 0, so 0
// means that no error was reported.
std::int16_t statusOf(const GCommandPtr& answer) {
    const auto* error = dynamic_cast<const GErrorCommand*>(answer.get());
    return error != nullptr ? error->errorCode() : 0;
}
} // namespace

TEST(GPJLPrinterJob, HeaderStreamAndTrailerInOrder) {
    PJLServicesScope scope;
    ChannelDriverLayer layer;
    GPrinter printer("Printer", nullptr, nullptr, kPrinterPeripheralId);
    printer.insert(new GPJL("PJL", nullptr, nullptr, kJobWrapperId, kAddOnSettingId,
                            GPeripheral::kAddOnKind, GPeripheral::kNoAddOns));
    printer.insert(new GSaltor("PCLXL", nullptr, nullptr, kLanguageWriterId, kAddOnSettingId,
                               GPeripheral::kAddOnKind, GPeripheral::kNoAddOns));
    MemoryPrintChannel channel;
    channel.open("Report");
    auto* start = new GDocumentStart("Report", "", "LPT1:", nullptr,
                                     documentSetOf({{247, 2}}, {{975, "Ann"}}), 0);
    start->setOutputChannel(&channel);
    GCommandPtr started(start);
    ASSERT_EQ(statusOf(printer.processCommand(started)), 0);
    ASSERT_EQ(statusOf(printer.processCommand(GCommandPtr(new GDocumentEnd("Report", "", 0)))), 0);
    // The channel is a local of this test, so it is taken back from the command before the last
    // reference to the command goes.
    start->takeOutputChannel();

    const std::string& bytes = channel.bytes;
    const std::string uel = "\x1B%-12345X";
    EXPECT_EQ(bytes.rfind(uel + "@PJL JOB NAME=\"Report\"\r\n", 0), 0u);
    const std::size_t enter = bytes.find("@PJL ENTER LANGUAGE=PCLXL\r\n");
    const std::size_t stream = bytes.find("-PCL XL;");
    const std::size_t trailer = bytes.rfind(uel + "@PJL EOJ NAME=\"Report\"\r\n" + uel);
    ASSERT_NE(enter, std::string::npos);
    EXPECT_NE(bytes.find("@PJL SET QTY=2\r\n"), std::string::npos);
    EXPECT_LT(enter, trailer);
    ASSERT_NE(stream, std::string::npos);
    EXPECT_LT(enter, stream);
    EXPECT_LT(stream, trailer);
    // The trailer is two UELs of 9 bytes around a 24-byte EOJ line, 42 bytes in all, and nothing
    // may follow it. This also catches a missing trailer: npos passes the LT checks, but npos + 42
    // wraps to 41, less than the header alone.
    EXPECT_EQ(trailer + 2 * uel.size() + 24, bytes.size());

    expectWellFormedJob(bytes, "pjl-job.prn");
}

TEST(GPJLPrinterJob, ThePrinterAdoptsAWrapperAppliedToIt) {
    GPrinter printer("Printer", nullptr, nullptr, kPrinterPeripheralId);
    GPJL wrapper("PJL", nullptr, nullptr, kJobWrapperId, kAddOnSettingId, GPeripheral::kAddOnKind,
                 GPeripheral::kNoAddOns);
    EXPECT_EQ(wrapper.applyToPeripheral(printer), 0);
    ASSERT_NE(printer.jobWrapper(), nullptr);
    EXPECT_EQ(printer.jobWrapper()->isA(), GPJL::kClassId);
    // The wrapper is a local of the test, so the printer must hold another object of the same
    // class.
    EXPECT_NE(printer.jobWrapper(), &wrapper);
}
