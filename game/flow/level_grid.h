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
    LevelGrid() = default;
    LevelGrid(int width, int height)
        : width_(width), height_(height),
          cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return cells_.empty(); }
    bool InRange(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    const std::optional<std::string>& At(int x, int y) const { return cells_.at(Index(x, y)); }
    void Set(int x, int y, std::string cell) { cells_.at(Index(x, y)) = std::move(cell); }

private:
    std::size_t Index(int x, int y) const {
        if (!InRange(x, y)) throw std::out_of_range("layout cell outside the grid");
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<std::optional<std::string>> cells_;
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
// every comma; the first line is the top row. Throws LayoutError for a text without a line or a
// line with more cells than the first.
LevelGrid ReadLayout(const std::string& text, const std::string& fileForErrors);

}  // namespace game
