#include "game/flow/level_grid.h"

#include <fmt/format.h>

namespace game {

LayoutError::LayoutError(std::string file, int line, const std::string& message)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, message)
                                  : fmt::format("{}: {}", file, message)),
      file_(std::move(file)), line_(line), message_(message) {}

namespace {
struct Line {
    std::string_view text;
    int number;  // 1-based line of the file, counting every line end
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\0' : text[i];
        if (end || c == '\r' || c == '\n') {
            if (i > start) lines.push_back({std::string_view(text).substr(start, i - start), number});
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
    const std::vector<Line> lines = SplitLines(text);
    if (lines.empty()) throw LayoutError(fileForErrors, 0, "the layout text has no line");
    const int height = static_cast<int>(lines.size());
    const int width = static_cast<int>(SplitCells(lines.front().text).size());
    LevelGrid grid(width, height);
    for (int i = 0; i < height; ++i) {
        const auto cells = SplitCells(lines[static_cast<std::size_t>(i)].text);
        if (static_cast<int>(cells.size()) > width) {
            throw LayoutError(fileForErrors, lines[static_cast<std::size_t>(i)].number,
                              fmt::format("line has {} cells, more than the {} of the first line",
                                          cells.size(), width));
        }
        for (int j = 0; j < static_cast<int>(cells.size()); ++j)
            grid.Set(j, height - 1 - i, std::string(cells[static_cast<std::size_t>(j)]));
    }
    return grid;
}

}  // namespace game
