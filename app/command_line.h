#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Exit statuses shared by every command (docs/cli.md).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the command ran and found problems
inline constexpr int kExitUnusable = 2;  // bad arguments, or assets / files it cannot use
inline constexpr int kExitInternal = 3;  // out of memory, or a fault of the program itself

// Runs one command. An exception that escapes it (an allocation failure, a fault of ours) ends
// the run with one "error: ..." line on stderr and kExitInternal instead of an abort.
int RunGuarded(std::string_view command, const std::function<int()>& run);

// CLI11 check of a --seed value: decimal digits only, 0 to 2^64-1. "" when the text is fine,
// otherwise the reason.
std::string CheckSeed(const std::string& text);

// A path option given as "" is refused, so that a script with an unset variable never falls
// back to the player's own files. False, after an "error:" line, when `value` is empty.
bool PathGiven(const std::optional<std::string>& value, std::string_view option);

// False, after an "error:" line naming it, when `dir` is not a folder whose entries can be read.
bool AssetsFolderUsable(const std::string& dir);

}  // namespace app
