#pragma once

#include "game/ui/level_labels.h"
