#pragma once

#include "game/ui/simple_buttons.h"
