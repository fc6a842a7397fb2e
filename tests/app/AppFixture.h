#pragma once
// A main window built as the program builds it, on a temporary base folder, with its own guard name and
// no start-up workers unless a test starts them.
#include "app/MainWindow.h"
#include "platform/NamedGuard.h"
#include "state/Globals.h"
#include "support/DemoSiteSettings.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"
#include "support/Workers.h"

#include <atomic>
#include <memory>
#include <string>

#include <unistd.h>

inline std::string UniqueGuardName() {
    static std::atomic<int> counter{0};
    return "test-guard-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

struct AppFixture {
    TempDir base;
    TempDir run;
    std::unique_ptr<Globals> globals = InitGlobals();
    // Addresses a test does not set lead to a port nobody serves.
    AppSettings settings = [this] {
        AppSettings s = DemoSiteSettings(UnusedPort());
        s.baseFolder = base.path();
        s.runFolder = run.path();
        s.instanceGuardName = UniqueGuardName();
        s.startWorkers = false;
        s.visitCounterAddress.clear();
        return s;
    }();
    std::unique_ptr<MainWindow> window;

    // Workers still running read the state below; the guard's lock file lives in the runtime folder,
    // outside the temporary folders: removed here.
    ~AppFixture() {
        WaitForWorkers();
        window.reset();
        ::unlink(NamedGuardPath(FolderGuardName(settings.instanceGuardName, settings.baseFolder)).c_str());
    }

    MainWindow& create() {
        window = std::make_unique<MainWindow>(*globals, settings);
        window->MainWindowOnCreated();
        window->show();
        return *window;
    }
    std::string iniPath() const { return base.path() + "/配置.ini"; }
};
