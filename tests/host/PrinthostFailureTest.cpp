// printhost as a user runs it, on a disk that fills and in a hostile environment: the failing
// writes come from the platform's write-fault hook, armed for the child process through its
// environment.
#include "host/SampleJob.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/PrinthostProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run of printhost leaves to check. The printhost() helper below fills it after the child
// has ended, so a test may start further runs and still compare this one.
struct HostRun {
    int status = -1; // the exit status; -1 when the program did not exit (a signal)
    std::string errors;
    double seconds = 0;     // wall time
    long peakKilobytes = 0; // the largest resident size
};

// Gives the tests one state folder and one output file below root_. SetUp only forms the two
// paths, so a test that needs a file or folder there before its first run makes it itself.
class PrinthostFailure : public PrinthostFolderTest {
protected:
    void SetUp() override {
        // The base goes first because both paths are built on its root_.
        PrinthostFolderTest::SetUp();
        state_ = root_ / "state";
        output_ = root_ / "out" / "job.prn";
    }

    // Runs printhost with the arguments, with `environment` ("NAME=value") added to its own.
    HostRun printhost(std::vector<std::string> arguments,
                      const std::vector<std::string>& environment = {}) {
        // Taken before the process is constructed, so the measured time covers starting the child
        // as well as its run. A steady clock keeps a change of the system time out of the result.
        const auto start = std::chrono::steady_clock::now();
        PrinthostProcess process(std::move(arguments), root_ / "stderr.txt", environment);
        HostRun run;
        // Waiting comes first: the time, the peak and the error text below are those of a child
        // that has ended.
        run.status = process.wait();
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakKilobytes = process.peakKilobytes();
        run.errors = process.errors();
        return run;
    }
    // A plain sample job of that many pages. It is made of the command and complete option and
    // value pairs, so a test can append more options at the end, as the text, title and setting
    // tests do.
    std::vector<std::string> job(int pages) const {
        return {"sample",  "-o",           output_.string(), "--pages", std::to_string(pages),
                "--state", state_.string()};
    }

    fs::path state_;
    fs::path output_;
};

TEST_F(PrinthostFailure, ASpoolDiskThatFillsFailsTheJobAndDeliversNothing) {
    // This run has no fault armed. It tells whether the driver prints at all, and it leaves the
    // good output file that the failing runs below must not touch.
    const HostRun printed = printhost(job(1));
    if (printed.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(printed.status, 0) << printed.errors;
    // Runs a job whose spool write number `failing` fails and checks what a failed job leaves
    // behind. The run is returned so that the callers can tell failure from success and read its
    // errors.
    const auto fillsAt = [&](int pages, int failing) {
        SCOPED_TRACE("pages " + std::to_string(pages) + ", failing write " +
                     std::to_string(failing));
        // Read anew on each call, before the run, because an earlier call that succeeded may have
        // replaced the file.
        const std::string good = contents(output_);
        const HostRun run = printhost(
            job(pages), {std::string(kFailWritesVariable) + "=spool:" + std::to_string(failing)});
        // The job made fewer writes than `failing`, so the fault was not reached and there is no
        // failure to check. The loop below ends on this status.
        if (run.status == 0) {
            return run;
        }
        EXPECT_EQ(run.status, kSampleFailed);
        EXPECT_NE(run.errors.find("failed (-4: the spool disk is full)"), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("was not written"), std::string::npos) << run.errors;
        EXPECT_EQ(contents(output_), good) << "the earlier output file stays as it was";
        // The exact listing also catches a temporary file left beside the output, which comparing
        // the contents of job.prn would miss.
        EXPECT_EQ(entries(output_.parent_path()), std::vector<std::string>{"job.prn"});
        EXPECT_TRUE(entries(state_ / "spool").empty()) << "no job file is left in the spool folder";
        return run;
    };
    // Every write of a one-page job in turn, up to the first that the job no longer makes: the
    // last one goes out with the document end.
    HostRun last;
    int failing = 1;
    // A job of 7 writes, say, fails for 1 to 7 and succeeds at 8: the loop ends with failing at 8
    // and `last` holding the run whose 7th write failed. The bound of 100 ends the loop even if no
    // run succeeds.
    for (HostRun run; failing < 100 && (run = fillsAt(1, failing)).status != 0; ++failing) {
        last = run;
    }
    // Had the very first faulted run succeeded, failing would still be 1 and `last` empty, and the
    // check of its errors would have nothing to look at.
    EXPECT_GT(failing, 1) << "the job writes to the spool file";
    EXPECT_NE(last.errors.find("ENDDOC failed"), std::string::npos) << last.errors;
    // A disk that fills in the middle of a long job.
    EXPECT_EQ(fillsAt(200, 100).status, kSampleFailed);
}

// Here the fault is armed for the delivery and not for the spool, so the job gets as far as its
// first write towards the output file.
TEST_F(PrinthostFailure, AFailingCopyLeavesTheEarlierOutputFileAsItWas) {
    // No run has come before this one in the test, so the folder must be made before the earlier
    // job can be put into it.
    fs::create_directories(output_.parent_path());
    std::ofstream(output_, std::ios::binary) << "an earlier good job";
    const HostRun run = printhost(job(3), {std::string(kFailWritesVariable) + "=delivery:1"});
    if (run.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    EXPECT_EQ(run.status, kSampleFailed);
    EXPECT_NE(run.errors.find("cannot be written"), std::string::npos) << run.errors;
    EXPECT_EQ(contents(output_), "an earlier good job");
    EXPECT_EQ(entries(output_.parent_path()), std::vector<std::string>{"job.prn"})
        << "no temporary file is left beside it";
    // A failed delivery has to clear the spool folder just as a failed spool write does.
    EXPECT_TRUE(entries(state_ / "spool").empty());
}

TEST_F(PrinthostFailure, AnUnusableTemporaryFolderEndsWithAMessage) {
    // The arguments are written out instead of taken from job(), which would pass --state. Without
    // a state folder named, the run has to end with a message about the folder that TMPDIR gives.
    const HostRun run = printhost({"sample", "-o", output_.string()}, {"TMPDIR=/nonexistent"});
    if (run.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    // A child ended by a signal would show as -1 in HostRun, so this comparison tells a reported
    // failure from a crash.
    EXPECT_EQ(run.status, kSampleFailed) << "an exit, not an abort: " << run.errors;
    EXPECT_NE(run.errors.find("/nonexistent"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(output_));
}

TEST_F(PrinthostFailure, OptionValuesLongerThanTheirLimitAreRefused) {
    // Texts count characters, names of files bytes.
    struct Case {
        const char* option;
        std::size_t limit;
        const char* unit;
    };
    // Each value is one longer than its limit. An 'x' is one byte and one character, so the same
    // filler serves both units. In the -o case the option is given twice, and the long second
    // value must still be refused.
    for (const Case& c :
         {Case{"--title", kMaxTextOption, " characters"},
          Case{"--printer", kMaxTextOption, " characters"},
          Case{"--port", kMaxTextOption, " characters"}, Case{"-o", kMaxNameOption, " bytes"},
          Case{"--state", kMaxNameOption, " bytes"}}) {
        SCOPED_TRACE(c.option);
        const HostRun run =
            printhost({"sample", "-o", output_.string(), c.option, std::string(c.limit + 1, 'x')});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(std::string(c.option) + " takes at most " +
                                  std::to_string(c.limit) + c.unit),
                  std::string::npos)
            << run.errors;
    }
    const HostRun language = printhost({"sample", "-o", output_.string(), "--language", "pcl6"});
    EXPECT_EQ(language.status, 2);
    EXPECT_NE(language.errors.find("--language takes"), std::string::npos) << language.errors;
    // The other side of the limit: a title of exactly kMaxTextOption characters is taken. Whether
    // the driver can then print does not matter here, so both statuses pass.
    const HostRun longest = printhost({"sample", "-o", output_.string(), "--state", state_.string(),
                                       "--title", std::string(kMaxTextOption, 't')});
    EXPECT_TRUE(longest.status == 0 || longest.status == kSampleNotAvailable) << longest.errors;
}

TEST_F(PrinthostFailure, AnEndlessOrOversizedFontCatalogueEndsAtOnceWithItsLine) {
    const fs::path longLine = root_ / "long.txt";
    std::ofstream(longLine) << std::string(1024 * 1024, 'a') << "\n";
    const fs::path manyLines = root_ / "many.txt";
    {
        // The inner block closes the stream, so that all lines are on the disk before a child
        // reads them. At 17 bytes a line the file comes to 1.7 million bytes, far past the 4096
        // lines allowed.
        std::ofstream many(manyLines);
        for (int i = 0; i < 100000; ++i) {
            many << "# a comment line\n";
        }
    }
    struct Case {
        std::string catalogue;
        std::string message;
    };
    // The catalogue that cannot be opened comes first: its run reads none of it, and its peak
    // is the program's own (a few megabytes, some hundred under the address sanitizer). A
    // catalogue read no further than its limits adds little to it.
    long ownPeakKilobytes = 0;
    for (const Case& c :
         {Case{(root_ / "none.txt").string(),
               "cannot read " + (root_ / "none.txt").string() + " (No such file"},
          Case{"/dev/zero", "PD_FONT_CATALOGUE: line 1 of /dev/zero: longer than 8192 bytes"},
          Case{longLine.string(), "line 1 of " + longLine.string() + ": longer than 8192 bytes"},
          Case{manyLines.string(),
               "line 4097 of " + manyLines.string() + ": a catalogue holds at most 4096 lines"}}) {
        SCOPED_TRACE(c.catalogue);
        const HostRun run = printhost(job(1), {"PD_FONT_CATALOGUE=" + c.catalogue});
        EXPECT_EQ(run.status, kSampleFailed) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // /dev/zero has no end and no line break, so a reader that looked for either before
        // checking its limit would not come back.
        EXPECT_LT(run.seconds, 1.0);
        // Zero means not measured yet. The first case sets the mark and so passes the comparison
        // below by itself; the later three may exceed it by less than 40 MiB.
        if (ownPeakKilobytes == 0) {
            ownPeakKilobytes = run.peakKilobytes;
        }
        EXPECT_LT(run.peakKilobytes, ownPeakKilobytes + 40 * 1024);
        EXPECT_FALSE(fs::exists(output_));
    }
}

TEST_F(PrinthostFailure, AJobWithoutUsableFontsEndsNamingTheFolderOrFace) {
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/";
    if (!fs::exists(dejaVu + "DejaVuSans.ttf")) {
        GTEST_SKIP() << "the system's DejaVu fonts are not installed";
    }
    fs::create_directories(root_ / "empty");
    // Arial cut short: its table directory runs past the end.
    {
        // The block closes both files before the runs start. cut.txt names the font without a
        // folder, while the expected warning gives it below root_, where the catalogue lies.
        const std::string whole = contents(dejaVu + "DejaVuSans.ttf");
        std::ofstream(root_ / "cut.ttf", std::ios::binary) << whole.substr(0, whole.size() / 4);
        std::ofstream(root_ / "cut.txt") << "Arial;400;0;cut.ttf\n";
    }
    std::vector<std::string> text = job(1);
    // The sample is switched to text, since the job must need a font for these failures to show.
    text.insert(text.end(), {"--sample", "text"});
    struct Case {
        std::string variable;
        std::vector<std::string> messages;
    };
    // The first two cases end on the folder itself. In the third the bad catalogue line is only a
    // warning, and the run fails because the face Arial is then left without a font, so both
    // messages must appear.
    for (const Case& c :
         {Case{"PD_FONT_DIRECTORY=" + (root_ / "nope").string(),
               {"PD_FONT_DIRECTORY: the font folder " + (root_ / "nope").string() +
                " does not exist"}},
          Case{"PD_FONT_DIRECTORY=" + (root_ / "empty").string(),
               {"the font folder " + (root_ / "empty").string() + " holds none of the fonts"}},
          Case{"PD_FONT_CATALOGUE=" + (root_ / "cut.txt").string(),
               {"warning: PD_FONT_CATALOGUE: line 1 of " + (root_ / "cut.txt").string() + ": " +
                    (root_ / "cut.ttf").string() + " is no TrueType font, or one cut short",
                "the face \"Arial\" of the sample has no font that can be drawn"}}}) {
        SCOPED_TRACE(c.variable);
        const HostRun run = printhost(text, {c.variable});
        EXPECT_EQ(run.status, kSampleFailed) << run.errors;
        for (const std::string& message : c.messages) {
            EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
        }
        EXPECT_FALSE(fs::exists(output_));
    }

    // One bad line among good ones: a warning for it, and the job prints with the rest.
    std::ofstream(root_ / "mixed.txt") << "Arial;400;0;" << dejaVu << "DejaVuSans.ttf\n"
                                       << "Arial;700;0\n"
                                       << "Times New Roman;400;0;" << dejaVu << "DejaVuSerif.ttf\n";
    const HostRun mixed = printhost(text, {"PD_FONT_CATALOGUE=" + (root_ / "mixed.txt").string()});
    if (mixed.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    EXPECT_EQ(mixed.status, 0) << mixed.errors;
    // The whole error output is compared, so the two good lines must pass without a word. The
    // second line has three fields where four are needed: its path is missing.
    EXPECT_EQ(mixed.errors, "printhost: warning: PD_FONT_CATALOGUE: line 2 of " +
                                (root_ / "mixed.txt").string() +
                                ": not face;weight;italic;path (a face of at most 31 bytes, "
                                "weight 1 to 1000, italic 0 or 1); the line is left out\n");
    EXPECT_TRUE(fs::exists(output_));
}

TEST_F(PrinthostFailure, EachBadArgumentIsOneLineAndThePointerToTheHelp) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string out = output_.string();
    // The cases go through the commands in turn, mixing unknown options, missing values, numbers
    // just out of range such as 1000 pages or index 65536, and malformed pairs.
    for (const Case& c : {
             Case{{"sample", "--bogus"}, "unknown option --bogus"},
             Case{{"sample", "-o", out, "--bogus", "1"}, "unknown option --bogus"},
             Case{{"sample", "extra"}, "sample takes no argument \"extra\""},
             Case{{"sample", "-o"}, "missing value after -o"},
             Case{{"sample"}, "sample needs -o FILE"},
             Case{{"sample", "-o", out, "--pages", "1000"}, "--pages takes a number from 1 to 999"},
             Case{{"sample", "-o", out, "--set", "1=65535"},
                  "--set takes [GROUP/]ID=VALUE: the value \"65535\" is not a 16-bit number "
                  "from -32768 to 32767"},
             Case{{"sample", "-o", out, "--set", "0=1"},
                  "--set takes [GROUP/]ID=VALUE: the id \"0\" is not a number from 1 to "
                  "2147483647"},
             Case{{"sample", "-o", out, "--config", "5/1=1"},
                  "--config takes ID=VALUE: a configuration value takes no group"},
             Case{{"sample", "-o", out, "--printer", "a\\b"},
                  "--printer takes a name without \"\\\""},
             Case{{"sample", "-o", out, "--title", std::string(256, 't')},
                  "--title takes at most 255 characters"},
             Case{{"devicemode", "--bogus", "1"}, "unknown option --bogus"},
             Case{{"devicemode", "--set", "copies=70000"},
                  "--set copies: the value \"70000\" is not a 16-bit number from -32768 to "
                  "32767"},
             Case{{"devicemode", "--set", "size=3"}, "--set takes FIELD=VALUE, FIELD one of"},
             Case{{"capabilities", "--index", "65536"}, "--index takes a number from 0 to 65535"},
             Case{{"capabilities", "--index"}, "missing value after --index"},
             Case{{"properties", "--click", "5@x"},
                  "--click takes ID[@X,Y]: a point is @X,Y after a click's control"},
             Case{{"properties", "--set", "1021"},
                  "--set takes CONTROL=VALUE, CONTROL a control id from 0 to 65535"},
             Case{{"properties", "--set", "x=1"},
                  "--set takes CONTROL=VALUE: a control id is a number from 0 to 65535"},
             Case{{"properties", "--page", "\xE6\x97\xA5"},
                  "--page takes UTF-8 text that code page 1250 holds"},
             Case{{"properties", "--answer", "MAYBE"}, "--answer takes OK, CANCEL, YES or NO"},
             Case{{"properties", "--in", "file"}, "unknown option --in"},
             Case{{"properties", "--render"}, "missing value after --render"},
             Case{{"print"}, "the first argument must be"},
         }) {
        std::string shown;
        for (const std::string& argument : c.arguments) {
            // Cut to 20 bytes an argument, so that the title of 256 letters does not fill the
            // trace.
            shown += argument.substr(0, 20) + " ";
        }
        SCOPED_TRACE(shown);
        const HostRun run = printhost(c.arguments);
        EXPECT_EQ(run.status, 2);
        // Searching backwards from position 0 makes this a test of the beginning only; the message
        // may go on after the expected words.
        EXPECT_EQ(run.errors.rfind("printhost: " + c.message, 0), 0u) << run.errors;
        const std::string pointer = "\nprinthost --help lists the options\n";
        // The first line break must be the one that opens the pointer, which proves a single line
        // before it. For "printhost: unknown option --bogus" alone that is 33 bytes and the
        // pointer's 36, so the break is at 69 - 36 = 33.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - pointer.size()) << run.errors;
        EXPECT_EQ(run.errors.substr(run.errors.find('\n')), pointer) << run.errors;
    }
    // A title of 128 two-byte characters is 128 characters long.
    std::string accents;
    // These are 256 bytes, one more than the 255 a title may have in characters. A count of bytes
    // would refuse the title.
    for (int i = 0; i < 128; ++i) {
        accents += "\xC3\xA9";
    }
    std::vector<std::string> titled = job(1);
    titled.insert(titled.end(), {"--title", accents});
    const HostRun accented = printhost(titled);
    EXPECT_TRUE(accented.status == 0 || accented.status == kSampleNotAvailable) << accented.errors;
}

TEST_F(PrinthostFailure, SettingsApplyToARunOnAKeptStateFolderAsOnANewOne) {
    // The job without its time of printing.
    const auto printedJob = [&](const HostRun& run) {
        EXPECT_EQ(run.status, 0) << run.errors;
        std::string bytes = contents(output_);
        const std::size_t stamp = bytes.find("JobAcct4=");
        // 23 is the 9 characters of "JobAcct4=" and the 14 of the time after them. Without this
        // cut two equal jobs printed at different seconds would differ.
        return stamp == std::string::npos ? bytes : bytes.erase(stamp, 23);
    };
    std::vector<std::string> nUp = job(2);
    nUp.insert(nUp.end(), {"--set", "329/266=2"});
    const HostRun first = printhost(job(2));
    if (first.status == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    // Both results are kept as strings because the runs all write to the same output file.
    const std::string plain = printedJob(first);
    const std::string kept = printedJob(printhost(nUp));
    EXPECT_NE(kept, plain) << "two pages on a sheet";
    // A setting given to one run must not stay in the state folder and reach the next.
    EXPECT_EQ(printedJob(printhost(job(2))), plain) << "and back without the setting";
    // With the state gone the same setting must give the same bytes, so nothing in the kept folder
    // had a part in the result.
    fs::remove_all(state_);
    EXPECT_EQ(printedJob(printhost(nUp)), kept) << "as in a new folder";
}

TEST_F(PrinthostFailure, HelpAfterACommandIsThatCommandsHelp) {
    struct Case {
        const char* command;
        const char* shown;
        const char* notShown;
    };
    for (const Case& c :
         {Case{"sample", "329/266=2", "--index N"}, Case{"devicemode", "not taken", "--title"},
          Case{"capabilities", "--index N", "--title"}}) {
        SCOPED_TRACE(c.command);
        const fs::path help = root_ / "help.txt";
        // The help is read from standard output, which HostRun does not hold, so a shell redirects
        // it to a file. The quotes keep a path with spaces in one piece.
        const std::string command = std::string("'") + PD_PRINTHOST + "' " + c.command +
                                    " --help > '" + help.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string text = contents(help);
        EXPECT_EQ(text.rfind(std::string("usage: printhost ") + c.command, 0), 0u) << text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        // The absent text is an option of another command, which shows that the help is not one
        // common list.
        EXPECT_EQ(text.find(c.notShown), std::string::npos) << text;
    }
}

TEST_F(PrinthostFailure, ARefusedOrUnreadableDeviceModeIsSaid) {
    const fs::path shortMode = root_ / "short.bin";
    // The file can be read but is only 40 bytes long, so the refusal has to come from the driver's
    // answer and not from reading the file.
    std::ofstream(shortMode, std::ios::binary) << std::string(40, '\x01');
    const HostRun refused =
        printhost({"devicemode", "--state", state_.string(), "--in", shortMode.string()});
    EXPECT_EQ(refused.status, 1);
    // Equality with the whole output also shows that the pointer to the help is absent: it goes
    // with bad arguments and status 2, not with a run that fails with 1.
    EXPECT_EQ(refused.errors,
              "printhost: the driver refused the device mode (EXTDEVICEMODE answered -1)\n");
    // A folder given as the input file fails with the system's own reason, before any device mode
    // reaches the driver.
    const HostRun folder =
        printhost({"capabilities", "--state", state_.string(), "--in", root_.string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.errors, "printhost: cannot read " + root_.string() + " (Is a directory)\n");
}

TEST_F(PrinthostFailure, AStateFolderNotWritableIsNamedWithTheReason) {
    // Permission bits do not hold the superuser back, so the run would not fail as expected.
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes into read-only folders";
    }
    fs::create_directories(state_ / "spool");
    // The folder can still be listed and entered; only writing is taken away, which the message
    // must name as the reason.
    fs::permissions(state_ / "spool", fs::perms::owner_read | fs::perms::owner_exec);
    const HostRun spool = printhost(job(1));
    // Given back right after the run and before the checks, so that nothing later, clearing the
    // test's folder included, meets a read-only one.
    fs::permissions(state_ / "spool", fs::perms::owner_all);
    EXPECT_EQ(spool.status, kSampleFailed);
    EXPECT_NE(spool.errors.find("the data directory's folder " + (state_ / "spool").string() +
                                " is not writable (Permission denied)"),
              std::string::npos)
        << spool.errors;
}

} // namespace
