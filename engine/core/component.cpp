#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

// What switching a component on or off reads is on its first line (see the slots).
static_assert(sizeof(Component) == 64);

Component::~Component() = default;

Scene& Component::GetScene() const { return object_->GetScene(); }
const GameTime& Component::Time() const { return object_->GetScene().Time(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GetScene().SetComponentEnabled(*this, enabled);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; on failure it
    // returns null and the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop namespaces: log lines name the class as the game knows it.
    const auto colon = name.rfind("::");
    // "game::Door" gives "Door"; the 2 skips both colons.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetScene().Routines().Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { GetScene().Routines().Stop(handle); }
void Component::StopAllRoutines() { GetScene().Routines().StopAll(*this); }

}  // namespace engine
