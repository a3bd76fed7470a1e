/*
 * Edits the text of level files and puts changed text back on disk in two separate steps. The text
 * functions load a string into a TomlEditor, change chosen keys and return the new string without
 * touching the disk. Replace takes finished text, checks that its destination lies in the asset
 * folder, and swaps it in through a temporary file. Failures to read or replace come back as
 * optional values, but the two use them in opposite senses.
 */
#include "game/content/level_writer.h"

#include "game/content/toml_editor.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace game::content {

namespace fs = std::filesystem;

namespace {

// The keys of a level file in their documented order; a key the file lacks is added after the
// nearest one before it.
constexpr std::array<std::string_view, 17> kLevelKeys = {
    "name",         "type",         "seed",          "maxEntityUp", "itemSetting", "tankSpacing",
    "blockSetting", "blockSpacing", "uiftue",        "map",         "levelRecipe", "uselessObj",
    "gameMoves",    "minLink",      "conveyorSpeed", "width",       "height",
};

// `before` is reversed so that the nearest preceding key comes first: for "seed" it is "type",
// "name". For "name" it is empty.
void SetLevelKey(TomlEditor& editor, std::string_view key, const std::string& value) {
    const auto at = std::find(kLevelKeys.begin(), kLevelKeys.end(), key);
    std::vector<std::string_view> before(kLevelKeys.begin(), at);
    std::reverse(before.begin(), before.end());
    editor.Set(key, value, before);
}

// True when `inner` is `outer` or lies below it; both are real paths.
bool Inside(const fs::path& outer, const fs::path& inner) {
    // Compares whole path components, not characters, so /a/levels2 is not inside /a/levels.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

// Reads the current errno, so call it before any other call that may change it.
std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

LevelWriter::LevelWriter(fs::path assetDir) : assetDir_(std::move(assetDir)) {}

std::string LevelWriter::RewriteLevel(const std::string& text, const std::string& file,
                                      const LevelData& level) {
    TomlEditor editor(text, file);
    SetLevelKey(editor, "name", TomlEditor::Quote(level.Name()));
    SetLevelKey(editor, "seed", std::to_string(level.Seed()));
    // A null map or recipe leaves whatever the text already says for that key.
    if (level.Map() != nullptr) SetLevelKey(editor, "map", TomlEditor::Quote(level.Map()->Name()));
    if (level.LevelRecipe() != nullptr)
        SetLevelKey(editor, "levelRecipe", TomlEditor::Quote(level.LevelRecipe()->Name()));
    std::vector<std::string> useless;
    for (ItemType kind : level.UselessObj()) useless.emplace_back(ItemTypeName(kind));
    // An absent list already reads as empty.
    if (!useless.empty() || editor.Has("uselessObj"))
        SetLevelKey(editor, "uselessObj", TomlEditor::QuoteAll(useless));
    SetLevelKey(editor, "gameMoves", std::to_string(level.GameMoves()));
    return editor.Text();
}

std::string LevelWriter::RenameLevels(const std::string& text, const std::string& file,
                                      std::string_view key, const Renames& renames) {
    TomlEditor editor(text, file);
    editor.RenameStrings(key, renames);
    return editor.Text();
}

// Nullopt means failure here; an empty file gives an empty string. Binary mode keeps the bytes as
// they are.
std::optional<std::string> LevelWriter::Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

// Returns nullopt on success and the problem's message otherwise. The file must already exist,
// since canonical fails on a missing path. Until the final rename it keeps its old contents.
std::optional<std::string> LevelWriter::Replace(const fs::path& file,
                                                const std::string& text) const {
    std::error_code ec;
    const fs::path root = fs::canonical(assetDir_, ec);
    if (ec)
        return fmt::format("{}: cannot resolve the asset folder: {}", assetDir_.string(),
                           ec.message());
    // The real file, every link followed: that is where the bytes would land.
    const fs::path target = fs::canonical(file, ec);
    if (ec) return fmt::format("{}: cannot resolve the file: {}", file.string(), ec.message());
    if (!Inside(root, target.parent_path()) || target == root) {
        return fmt::format("{}: refusing to write {}, which is outside the asset folder {}",
                           file.string(), target.string(), root.string());
    }
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return fmt::format("{}: not a regular file", file.string());

    // A hidden name in the same folder: the asset loader skips it if a run is cut short, and
    // the rename stays on one file system.
    std::string pattern =
        (target.parent_path() / fmt::format(".{}.XXXXXX", target.filename().string())).string();
    // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return fmt::format("{}: cannot create a temporary file: {}", file.string(), ErrnoText());
    const std::string temp(name.data());
    const auto fail = [&](std::string_view what) {
        // The message is built first because close and unlink may overwrite errno.
        const std::string message = fmt::format("{}: {}: {}", file.string(), what, ErrnoText());
        ::close(fd);
        ::unlink(temp.c_str());
        return message;
    };
    // write may take fewer bytes than asked: if it takes 4096 of 10000, the next call starts at
    // offset 4096 with 5904 left.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write the temporary file");
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file for its owner alone, so the old mode is copied; the mask drops the
    // file type bits, turning 0100644 into 0644.
    if (::fchmod(fd, info.st_mode & 07777) != 0) return fail("cannot copy the file's permissions");
    // Flushed before the rename, so that a crash cannot leave the real name on unwritten data.
    if (::fsync(fd) != 0) return fail("cannot flush the temporary file");
    // From here on `fail` must not be used, as it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const std::string message =
            fmt::format("{}: cannot close the temporary file: {}", file.string(), ErrnoText());
        ::unlink(temp.c_str());
        return message;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string message =
            fmt::format("{}: cannot replace the file: {}", file.string(), ErrnoText());
        ::unlink(temp.c_str());
        return message;
    }
    return std::nullopt;
}

}  // namespace game::content
