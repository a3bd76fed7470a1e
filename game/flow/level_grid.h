#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// The layout cells of a level, indexed [x, y] with y = 0 the bottom row. A cell may hold no
// string at all (a short line leaves the rest of its row so), which is not the same as "".
class LevelGrid {
public:
    // The largest board, in cells along each side; larger layouts are refused before any cell is
    // stored.
    static constexpr int kMaxSide = 200;

    LevelGrid() = default;
    LevelGrid(int width, int height)
        : width_(width),
          height_(height),
          cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return cells_.empty(); }
    bool InRange(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    const std::optional<std::string>& At(int x, int y) const { return cells_.at(Index(x, y)); }
    void Set(int x, int y, std::string cell) { cells_.at(Index(x, y)) = std::move(cell); }

    // The 1-based line of the layout file that row y came from, as an editor counts lines (blank
    // lines included); 0 when the grid was not read from a text.
    int RowLine(int y) const {
        return y >= 0 && y < static_cast<int>(rowLines_.size())
                   ? rowLines_[static_cast<std::size_t>(y)]
                   : 0;
    }
    void SetRowLine(int y, int line) {
        if (rowLines_.size() != static_cast<std::size_t>(height_))
            rowLines_.assign(static_cast<std::size_t>(height_), 0);
        rowLines_.at(static_cast<std::size_t>(y)) = line;
    }

private:
    std::size_t Index(int x, int y) const {
        if (!InRange(x, y)) throw std::out_of_range("layout cell outside the grid");
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<std::optional<std::string>> cells_;
    std::vector<int> rowLines_;
};

// A malformed layout text. `file` and `line` (1-based, 0 when there is none) say where.
class LayoutError : public std::runtime_error {
public:
    LayoutError(std::string file, int line, const std::string& message);
    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    const std::string& Message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

// Cuts a layout text into a grid: lines at every CR and LF (empty pieces dropped), cells at
// every comma; the first line is the top row. A UTF-8 byte-order mark at the very start is
// skipped, as editors write one. Throws LayoutError for a text without a line, a line with more
// cells than the first, and a board over kMaxSide cells in either direction.
LevelGrid ReadLayout(const std::string& text, const std::string& fileForErrors);

}  // namespace game
