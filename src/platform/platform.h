// The few operating-system services the engine needs: input lines that a
// search can poll for without blocking, clocks and the processor count.
// One implementation file per platform for the raw services; the line
// buffer over them (input_lines.cpp) is shared.
#pragma once

#include <cstdint>

// Characters per input line, its newline included; a longer line is
// dropped whole, as it streams in.
constexpr int INPUT_LINE_LIMIT = 65535;

// True when a whole line, or the end of input, is waiting, so that a line
// read returns at once. Never blocks: bytes of a line still on its way stay
// buffered until the rest arrives.
bool InputAvailable();
// The next line (blocking) into buffer, which has room for
// INPUT_LINE_LIMIT characters and a terminator: its characters with the
// newline, zero-terminated; a last line without a newline keeps all its
// characters. Returns the count, or -1 at the end of input, which also sets
// inputClosed.
int ReadInputLine(char* buffer);
// Standard input has reached its end: no further line will come.
extern uint8_t inputClosed;

int64_t WallClockMicros();     // only differences between readings are used
int64_t ProcessCpuMicros();    // processor time of the whole process
uint32_t ProcessorCount();     // at least 1 where the platform can tell
// Millisecond timer resolution around a search (Windows); no-ops elsewhere.
void BeginTimerPeriod();
void EndTimerPeriod();

// The raw input of each platform, beneath the line buffer: moves bytes of
// standard input into dest, at most room of them. With wait it blocks until
// some arrive; without, it takes only what has already arrived and never
// blocks (0: nothing yet). Returns the count, or -1 at the end of input.
// The Windows builds drop a carriage return that stands before a newline,
// as a text-mode read would.
int ReadInputBytes(char* dest, int room, bool wait);
