#include "display/display_fixture.h"

namespace display {

engine::Window& SharedWindow() {
    // One window for the whole run: made on first use, closed when the program ends.
    static const std::unique_ptr<engine::Window> window = [] {
        engine::WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        options.width = 540;
        options.height = 960;
        return std::make_unique<engine::Window>(options);
    }();
    // A command run in-process opens and closes a window of its own.
    window->MakeCurrent();
    return *window;
}

}  // namespace display
