#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace game {

// Base of the managers that exist once per scene. The first instance of each concrete type
// registers itself when it is created; a second one logs an error and its object is destroyed.
// The registration is never cleared; being a Ref, it reads empty once the instance is gone.
template <typename T>
class SingletonComponent : public engine::Component {
public:
    // The registered instance, or null.
    static T* Instance() { return instance_.Get(); }

protected:
    // Subclasses that do more at creation call this first and return when it gives false.
    bool RegisterInstance() {
        if (instance_) {
            engine::log::Error("{} of {} already exists, aborting creation of a new instance.",
                               "SingletonComponent", TypeName());
            duplicate_ = true;
            GetScene().Destroy(Object());
            return false;
        }
        instance_ = engine::Ref<T>(static_cast<T*>(this));
        return true;
    }
    void OnCreate() override { RegisterInstance(); }
    // True for an instance refused at creation; it does nothing while waiting to be destroyed.
    bool IsDuplicate() const { return duplicate_; }

private:
    static inline engine::Ref<T> instance_;
    bool duplicate_ = false;
};

}  // namespace game
