/*
 * Presents the program's own Qt top-level widgets through a desktop-style window API. A handle is
 * the widget's address, and each lookup scans the live top-level widgets, so a handle of a closed
 * window gives null, zero or empty results. The thread id reported for every window is one kernel
 * id, cached on first use.
 */
#include "platform/ui/TopLevelWindows.h"

#include "platform/Text.h"

#include <QApplication>

#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Every widget lives on the window thread; its kernel thread id is taken there once.
std::uint32_t windowThreadId() {
    // Function-local static: the id of whichever thread calls first, kept from then on.
    static const std::uint32_t id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    return id;
}
} // namespace

WindowHandle HandleOf(const QWidget* window) {
    return reinterpret_cast<WindowHandle>(window);
}

QWidget* WindowOf(WindowHandle handle) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (HandleOf(w) == handle)
            return w;
    return nullptr;
}

void EnumWindows(const std::function<bool(WindowHandle)>& visit) {
    // Called only to fix the cached id on the enumerating thread before any visitor asks for it.
    windowThreadId();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (!visit(HandleOf(w)))
            break;
}

std::uint32_t GetCurrentProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

std::uint32_t GetWindowThreadProcessId(WindowHandle window, std::uint32_t* processId) {
    const bool alive = WindowOf(window) != nullptr;
    if (processId)
        *processId = alive ? GetCurrentProcessId() : 0;
    // A handle that matches no live window gives 0 for both the thread and the process.
    return alive ? windowThreadId() : 0;
}

std::string GetWindowTextCut(WindowHandle window, std::size_t maxBytes) {
    QWidget* w = WindowOf(window);
    return w ? CutToBytes(w->windowTitle().toStdString(), maxBytes) : std::string();
}

std::string GetClassNameCut(WindowHandle window, std::size_t maxBytes) {
    QWidget* w = WindowOf(window);
    return w ? CutToBytes(w->metaObject()->className(), maxBytes) : std::string();
}

bool IsWindowVisible(WindowHandle window) {
    QWidget* w = WindowOf(window);
    return w && w->isVisible();
}
