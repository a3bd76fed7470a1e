/*
 * Turns the exception being handled into one error line for the catch blocks of the header's Guard
 * templates.
 */
#include "engine/core/callback_dispatch.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <exception>

namespace engine {
namespace {
std::string CurrentMessage() {
    try {
        // A bare rethrow with no exception being handled ends in std::terminate, so call this only
        // while a catch block is running.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

void CallbackDispatch::LogCurrentException(std::string_view what) {
    log::Error("{} failed: {}", what, CurrentMessage());
}

void CallbackDispatch::LogComponentException(Component& c, std::string_view callback) {
    const std::string name = c.object_ != nullptr ? c.object_->Name() : std::string("?");
    log::Error("{} of {} on '{}' failed: {}", callback, c.TypeName(), name, CurrentMessage());
}

}  // namespace engine
