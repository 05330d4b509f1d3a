// The "go" command: search limits and the time allotment.
#pragma once

#include <cstdint>

// The time period, kept from one "go" to the next.
extern uint8_t movesToGoStored;  // moves-to-go at the period's start (low 8 bits)
extern int64_t whiteBaseTime;    // each side's clock then, less a margin
extern int64_t blackBaseTime;
extern int32_t lastMovesToGo;    // of the last "go" that gave one

void ParseGoAndAllotTime(char* line);
