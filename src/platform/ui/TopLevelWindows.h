#pragma once
// The program's own top-level windows, enumerated as a desktop's windows are: a handle per window, the
// process and thread that made it, its title and class name, and whether it is shown.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

using WindowHandle = std::uintptr_t;

WindowHandle HandleOf(const QWidget* window);
// The live top-level window behind a handle, or null when it is gone.
QWidget* WindowOf(WindowHandle handle);

// Calls `visit` for each top-level window until it returns false.
void EnumWindows(const std::function<bool(WindowHandle)>& visit);
// The id of the thread that made the window; `processId` receives the process id.
std::uint32_t GetWindowThreadProcessId(WindowHandle window, std::uint32_t* processId);
std::uint32_t GetCurrentProcessId();
// Window text cut to at most `maxBytes` bytes of whole characters (the caller's buffer size less one).
std::string GetWindowTextCut(WindowHandle window, std::size_t maxBytes);
std::string GetClassNameCut(WindowHandle window, std::size_t maxBytes);
bool IsWindowVisible(WindowHandle window);
