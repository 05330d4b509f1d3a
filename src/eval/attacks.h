// Attack sets, checkers and x-ray blockers of the current ply record,
// computed without scoring.
#pragma once

#include <cstdint>

// For the lowest square of a slider's x-ray set, the square of that slider.
// Written whenever such a set is found, never cleared.
extern uint8_t WhiteXraySlider[64];
extern uint8_t BlackXraySlider[64];

// Fills whiteAttacks, blackAttacks, both checker sets and both blocker sets
// of the current record from the pieces and the occupancy layouts.
void ComputeAttackMaps();
