/*
 * Holds the argument checks and the last-resort error handling that the commands share. The path
 * and folder checks print their own refusal to stderr, while CheckSeed hands its text back to the
 * option parser. RunGuarded turns an escaped exception into an exit status.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <system_error>

namespace app {

int RunGuarded(std::string_view command, const std::function<int()>& run) {
    // The handlers go from narrow to wide: bad_alloc derives from std::exception, so the wider
    // handler placed first would hide it.
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::cerr << "error: " << command << " ran out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "error: " << command << " stopped on an unexpected failure: " << e.what()
                  << "\n";
    } catch (...) {
        std::cerr << "error: " << command << " stopped on an unexpected failure\n";
    }
    return kExitInternal;
}

std::string CheckSeed(const std::string& text) {
    const bool digitsOnly =
        !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone are not enough: 18446744073709551616 passes the digit test but overflows 64
    // bits, which from_chars reports in error.
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size()) {
        return "the seed must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
    }
    return {};
}

bool PathGiven(const std::optional<std::string>& value, std::string_view option) {
    // A missing value passes, since the caller then uses its default; only one that is present and
    // empty is refused.
    if (!value || !value->empty()) return true;
    std::cerr << "error: " << option
              << " is empty; give a path, or leave the option out for the default\n";
    return false;
}

bool AssetsFolderUsable(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "error: assets folder " << dir << " does not exist or is not a folder\n";
        return false;
    }
    // Listing it is what loading needs first; a folder without read permission fails here.
    std::filesystem::directory_iterator listing(dir, ec);
    if (ec) {
        std::cerr << "error: assets folder " << dir << " cannot be read: " << ec.message() << "\n";
        return false;
    }
    return true;
}

}  // namespace app
