// The shorthand the evaluation's term tables are written in.
#pragma once

#include "core/types.h"

// A packed opening/endgame term.
constexpr PackedScore S(int opening, int endgame) { return PackScore(opening, endgame); }
