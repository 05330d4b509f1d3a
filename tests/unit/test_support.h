// Start-up table steps, run once for the whole test binary.
#pragma once

void EnsureEngineInitialised();
