#pragma once

// Writes the default module catalogue "./Config/ModeInfo.json" (relative to the working folder) when no
// entry of that name exists, creating "./Config" when needed. Prints one line on stdout (success) or stderr
// (failure), never throws, and returns normally in every case so that start-up goes on.
void writeDefaultModeInfo();
