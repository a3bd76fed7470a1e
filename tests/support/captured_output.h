/*
 * Swaps the buffers of the two standard streams for in-memory ones and puts the old ones back on
 * destruction, so nested captures must end in reverse order.
 */
#pragma once

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

// Collects what is written to std::cout and std::cerr while it lives, for commands run
// in-process.
class CapturedOutput {
public:
    CapturedOutput()
        : oldOut_(std::cout.rdbuf(out_.rdbuf())), oldErr_(std::cerr.rdbuf(err_.rdbuf())) {}
    ~CapturedOutput() {
        std::cout.rdbuf(oldOut_);
        std::cerr.rdbuf(oldErr_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out_.str());
        // A final newline adds no extra entry: "a\n\nb\n" gives "a", an empty line and "b".
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string Err() const { return err_.str(); }

private:
    // Declared ahead of the saved pointers, whose initialisers already use these buffers.
    std::ostringstream out_;
    std::ostringstream err_;
    std::streambuf* oldOut_;
    std::streambuf* oldErr_;
};

}  // namespace test
