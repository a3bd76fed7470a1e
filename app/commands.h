#pragma once

#include <string>

namespace app {

// The assets folder to use when none is given: the installed one next to the executable if
// there is one, otherwise the checkout's assets/.
std::string DefaultAssetsDir();

struct CheckLevelsOptions {
    std::string assets;
};
// Exit status: 0 when every level loaded, 1 when any failed, 2 when the folder is unusable.
int RunCheckLevels(const CheckLevelsOptions& options);

}  // namespace app
