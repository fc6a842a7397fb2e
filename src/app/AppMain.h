#pragma once

struct AppSettings;

// Program entry: initialises the run time and the global state, loads the main window and runs the
// message loop. Returns 0; every real end goes through ExitProgram.
int AppMain(int argc, char** argv);
// The same with other addresses than the compiled-in ones.
int AppMain(int argc, char** argv, const AppSettings& settings);

int StartupRoutine();
void EmptyStartupStep();
