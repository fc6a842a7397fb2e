#pragma once
// The single-instance guard and the enumeration of the program's top-level windows that finds the owner
// of its warning box.
#include "state/Globals.h"

#include <optional>
#include <string>

// Returns when this is the only instance; otherwise shows the message (when asked) and ends with code 0.
void EnsureSingleInstance(Globals& globals, const std::string& name, std::optional<bool> showMessage = {},
                          std::optional<std::string> message = {}, std::optional<int> icon = {});

// Returns 0 for OK, 1 for Cancel (the run time's numbering).
int ShowOwnedMessageBox(Globals& globals, const std::string& text, std::optional<int> style = {},
                        std::optional<std::string> title = {}, std::optional<std::uintptr_t> owner = {});

// The first shown top-level window of the process whose title and class hold the given parts; 0 when none.
std::uintptr_t FindProcessWindow(Globals& globals, std::uint32_t processId,
                                 std::optional<std::string> titlePart = {},
                                 std::optional<std::string> classPart = {});

// Replaces `list` with every top-level window; returns how many.
int EnumTopLevelWindows(Globals& globals, std::vector<WindowInfo>& list);
void CollectWindowInfo(Globals& globals, std::uintptr_t window);

std::uint32_t GetWindowProcessId(std::uintptr_t window);
std::uint32_t GetWindowThreadId(std::uintptr_t window);
std::string GetWindowTitle(std::uintptr_t window);
std::string GetWindowClassName(std::uintptr_t window);
bool IsWindowShown(std::uintptr_t window);
