// The command loop: reading input lines, dispatching the commands, the
// options and the "uci" reply.
#pragma once

#include <cstdint>

#include "board/upcalls.h"  // ParseErrorHook, defined in uci.cpp

extern uint8_t ponderOption;
extern int32_t ponderhitMode;      // 0 no mode, 1 Never, 2 Sometimes, 3 Always
extern int32_t hashSizeMegabytes;  // POSIX build only

void PrintBanner();
void ReadAndDispatchLine();
void DispatchCommand(char* line);
void AnswerUci();
