/*
 * Checks two guards at the edge of the command line: RunGuarded, which turns whatever a command
 * throws into an exit status and one error line, and CheckSeed, which returns an empty string for
 * a usable seed and a message for a bad one. Each test walks through a table of cases, so a new
 * rule needs only a new row.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

namespace app {
namespace {

TEST(RunGuarded, AFailureThatEscapesACommandEndsInOneErrorLineAndStatusThree) {
    struct Case {
        const char* name;
        std::function<int()> run;
        int status;
        std::string errors;
    };
    const Case cases[] = {
        {"runs through", [] { return 1; }, 1, ""},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, 3,
         "error: check-levels ran out of memory\n"},
        {"a fault of ours", []() -> int { throw std::logic_error("grid index 7 outside 0..6"); }, 3,
         "error: check-levels stopped on an unexpected failure: grid index 7 outside 0..6\n"},
        {"not an exception class", []() -> int { throw 42; }, 3,
         "error: check-levels stopped on an unexpected failure\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        const int status = RunGuarded("check-levels", c.run);
        // Restored before err goes out of scope, as std::cerr would otherwise write through a
        // destroyed buffer.
        std::cerr.rdbuf(old);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(err.str(), c.errors);
    }
}

TEST(CheckSeed, TakesDecimalWholeNumbersOfSixtyFourBitsOnly) {
    for (const char* fine : {"0", "7", "18446744073709551615", "007"}) {
        EXPECT_EQ(CheckSeed(fine), "") << fine;
    }
    // 18446744073709551616 is 2^64, one past the largest value accepted above. The message must
    // quote the rejected text.
    for (const char* bad : {"", "-1", "+1", "1e23", "1.5", "0x10", " 7", "7 ",
                            "18446744073709551616", "99999999999999999999999"}) {
        EXPECT_NE(CheckSeed(bad).find(std::string("'") + bad + "'"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace app
