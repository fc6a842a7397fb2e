#include "app/ProcessWindows.h"

#include "platform/NamedGuard.h"
#include "platform/Text.h"
#include "platform/Threads.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/TopLevelWindows.h"

namespace {
constexpr const char* kDefaultGuardName = "澄岚工具箱单实例";
}

void EnsureSingleInstance(Globals& globals, const std::string& name, std::optional<bool> showMessage,
                          std::optional<std::string> message, std::optional<int> icon) {
    const std::string guardName = name.empty() ? kDefaultGuardName : name;
    // Testing for the guard and taking it is one atomic step here, so two instances started at the same
    // moment cannot both run. The guard is named after the base folder, so two instances sharing one
    // catalogue folder refuse each other, and it lives in the runtime folder, so it works also when the
    // base folder could not be made. A guard that cannot be taken at all lets the program run.
    if (TakeNamedGuard(FolderGuardName(guardName, globals.BaseFolder.get())) != GuardResult::HeldElsewhere)
        return;
    if (showMessage.value_or(false)) {
        ShowOwnedMessageBox(globals, message.value_or("对不起,该进程已打开!"), icon,
                            std::string("友情提醒:"));
    }
    ExitProgram(0);
}

int ShowOwnedMessageBox(Globals& globals, const std::string& text, std::optional<int> style,
                        std::optional<std::string> title, std::optional<std::uintptr_t> owner) {
    const std::uintptr_t ownerWindow = owner ? *owner : FindProcessWindow(globals, GetCurrentProcessId());
    return ShowStyledMessageBox(text, style.value_or(kIconInformation), title.value_or("友情提醒"),
                                WindowOf(ownerWindow));
}

std::uintptr_t FindProcessWindow(Globals& globals, std::uint32_t processId,
                                 std::optional<std::string> titlePart, std::optional<std::string> classPart) {
    return OnWindowThreadAndWait([&]() -> std::uintptr_t {
        std::vector<WindowInfo> list;
        EnumTopLevelWindows(globals, list);
        int titlePos = 0;
        int classPos = 0;
        for (const WindowInfo& info : list) {
            if (info.ProcessId != processId || !IsWindowShown(info.Handle))
                continue;
            if (titlePart)
                titlePos = FindText(info.Title, *titlePart, 1, true);
            if (classPart)
                classPos = FindText(info.ClassName, *classPart, 1, true);
            if (titlePos > -1 && classPos > -1)
                return info.Handle;
        }
        return 0;
    });
}

int EnumTopLevelWindows(Globals& globals, std::vector<WindowInfo>& list) {
    // Windows and the scratch list belong to the window thread; a caller on a worker waits for it.
    list = OnWindowThreadAndWait([&globals] {
        EnumWindows([&](WindowHandle window) {
            CollectWindowInfo(globals, window);
            return true;
        });
        std::vector<WindowInfo> copy = *globals.WindowInfoList;
        globals.WindowInfoList->clear();
        return copy;
    });
    return static_cast<int>(list.size());
}

void CollectWindowInfo(Globals& globals, std::uintptr_t window) {
    globals.WindowInfoList->push_back(WindowInfo{window, GetWindowProcessId(window),
                                                 GetWindowThreadId(window), GetWindowTitle(window),
                                                 GetWindowClassName(window)});
}

std::uint32_t GetWindowProcessId(std::uintptr_t window) {
    std::uint32_t pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

std::uint32_t GetWindowThreadId(std::uintptr_t window) {
    return GetWindowThreadProcessId(window, nullptr);
}

std::string GetWindowTitle(std::uintptr_t window) {
    return GetWindowTextCut(window, 255);
}

std::string GetWindowClassName(std::uintptr_t window) {
    return GetClassNameCut(window, 49);
}

bool IsWindowShown(std::uintptr_t window) {
    return IsWindowVisible(window);
}
