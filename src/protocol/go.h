// The "go" command: search limits and the time allotment.
#pragma once

#include <cstdint>

void ParseGoAndAllotTime(char* line);
