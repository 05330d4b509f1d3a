// The few operating-system services the engine needs: input readiness,
// clocks and the processor count. One implementation file per platform.
#pragma once

#include <cstdint>

// True when a line read may be started without waiting for input to arrive
// (it may still wait for the rest of the line). Never blocks.
bool InputAvailable();
int64_t WallClockMicros();     // only differences between readings are used
int64_t ProcessCpuMicros();    // processor time of the whole process
uint32_t ProcessorCount();     // at least 1 where the platform can tell
// Millisecond timer resolution around a search (Windows); no-ops elsewhere.
void BeginTimerPeriod();
void EndTimerPeriod();

// The next byte of standard input (blocking), or -1 at its end. The
// Windows builds read through the C library in text mode, so a carriage
// return before a newline disappears there.
int ReadInputByte();
