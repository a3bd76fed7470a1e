/*
 * Parses a comma-separated layout text into a LevelGrid. ReadLayout drops a byte-order mark,
 * splits the text into numbered lines, checks the size limits and only then allocates the grid,
 * which it fills from the top row down. The first line fixes the width. File line numbers travel
 * with the lines into errors and into the grid's rows.
 */
#include "game/flow/level_grid.h"

#include <fmt/format.h>

namespace game {

// A line of 12 gives "file:12: message", while 0 leaves the number out. The base is built first,
// so it reads `file` before the move into file_.
LayoutError::LayoutError(std::string file, int line, const std::string& message)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, message)
                                  : fmt::format("{}: {}", file, message)),
      file_(std::move(file)),
      line_(line),
      message_(message) {}

namespace {
struct Line {
    // A view into the layout text, valid only while that text lives.
    std::string_view text;
    int number;  // 1-based line of the file, counting every line end
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\0' : text[i];
        if (end || c == '\r' || c == '\n') {
            if (i > start) lines.push_back({text.substr(start, i - start), number});
            if (!end) {
                // CR LF is one line end for numbering.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++number;
            }
            start = i + 1;
        }
    }
    return lines;
}

// Empty cells are kept, so "a,,b," gives "a", "", "b" and "". There is at least one cell even for
// an empty line, so a width is never 0.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            cells.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return cells;
}
}  // namespace

LevelGrid ReadLayout(const std::string& text, const std::string& fileForErrors) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view body = std::string_view(text).starts_with(kByteOrderMark)
                                      ? std::string_view(text).substr(kByteOrderMark.size())
                                      : std::string_view(text);
    const std::vector<Line> lines = SplitLines(body);
    if (lines.empty()) throw LayoutError(fileForErrors, 0, "the layout text has no line");
    if (lines.size() > static_cast<std::size_t>(LevelGrid::kMaxSide)) {
        // Index kMaxSide is the first line over the limit, and it exists because the size was just
        // found to be larger.
        throw LayoutError(fileForErrors, lines[LevelGrid::kMaxSide].number,
                          fmt::format("the layout has more than {0} lines; a board is at most "
                                      "{0} x {0} cells",
                                      LevelGrid::kMaxSide));
    }
    const int height = static_cast<int>(lines.size());
    const std::size_t firstCells = SplitCells(lines.front().text).size();
    if (firstCells > static_cast<std::size_t>(LevelGrid::kMaxSide)) {
        throw LayoutError(fileForErrors, lines.front().number,
                          fmt::format("line has {0} cells; a board is at most {1} x {1} cells",
                                      firstCells, LevelGrid::kMaxSide));
    }
    const int width = static_cast<int>(firstCells);
    LevelGrid grid(width, height);
    for (int i = 0; i < height; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        const auto cells = SplitCells(line.text);
        // Only longer lines are refused; a shorter one leaves its remaining cells without a
        // string.
        if (static_cast<int>(cells.size()) > width) {
            throw LayoutError(fileForErrors, line.number,
                              fmt::format("line has {} cells, more than the {} of the first line",
                                          cells.size(), width));
        }
        // The text runs top down but y counts up from the bottom: with 3 lines, the first goes to
        // y = 2 and the last to y = 0.
        const int y = height - 1 - i;
        grid.SetRowLine(y, line.number);
        for (int j = 0; j < static_cast<int>(cells.size()); ++j)
            grid.Set(j, y, std::string(cells[static_cast<std::size_t>(j)]));
    }
    return grid;
}

}  // namespace game
