#pragma once

// Program entry: initialises the run time and the global state, loads the main window and runs the
// message loop. Returns 0; every real end goes through ExitProgram.
int AppMain(int argc, char** argv);

int StartupRoutine();
void EmptyStartupStep();
