#include "display/display_fixture.h"

namespace display {

engine::Window& SharedWindow() {
    // One window for the whole run, made on first use and kept to the end of the process: closing
    // the last window unloads the GL driver, and memory the driver kept would then read as leaked.
    static engine::Window* const window = [] {
        engine::WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        options.width = 540;
        options.height = 960;
        return new engine::Window(options);
    }();
    // A command run in-process opens and closes a window of its own.
    window->MakeCurrent();
    return *window;
}

}  // namespace display
