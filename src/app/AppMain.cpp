#include "app/AppMain.h"

#include "app/AppSettings.h"
#include "app/MainWindow.h"
#include "platform/Curl.h"
#include "platform/Files.h"
#include "platform/RuntimeFolderNote.h"
#include "platform/ui/EndSignals.h"
#include "platform/ui/ProgramEnd.h"
#include "state/Globals.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#include <unistd.h>

void EmptyStartupStep() {}

int StartupRoutine() {
    EmptyStartupStep();
    return 0;
}

namespace {
QtMessageHandler passOn = nullptr;

// The single-instance guard falls back to /tmp when there is no runtime folder; every message but the
// note on its absence passes on.
void KeepRuntimeFolderNoteQuiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (IsRuntimeFolderNote(type, message))
        return;
    if (passOn)
        passOn(type, context, message);
}

void InitializeRuntime() {
    passOn = qInstallMessageHandler(KeepRuntimeFolderNoteQuiet);
    // The web view's renderer refuses to start as root with its sandbox.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine reports its graphics set-up on every start (about 25 lines), and its browser core
    // logs notes of its own. Quiet unless the user set these variables: Qt's warnings and the core's
    // errors still show.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules("qt.webenginecontext.debug=false\nqt.webenginecontext.info=false");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=2");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Qt's own texts (the buttons and labels of its standard dialogs and boxes) in the program's language,
// when the system has a translation of them.
void InstallQtTranslations() {
    auto* translator = new QTranslator(qApp);
    if (!translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator))
        delete translator;
}
} // namespace

int AppMain(int argc, char** argv) {
    return AppMain(argc, argv, AppSettings::Compiled());
}

int AppMain(int argc, char** argv, const AppSettings& settings) {
    InitializeRuntime();
    QApplication app(argc, argv);
    InstallQtTranslations();
    QApplication::setQuitOnLastWindowClosed(false);
    SetCurrentFolder(RunDirectory());
    CurlGlobalInit();

    // Never freed: workers still running at the end may read it; ReleaseGlobals empties it instead.
    Globals& globals = *InitGlobals().release();
    RegisterExitRoutine([&globals] { ReleaseGlobals(globals); });
    (void)StartupRoutine();

    // A logout, `kill`, Ctrl-C or a closed terminal ends the program as a close of the main window
    // does. Before the window is made (a refused second start showing its warning) this start has no
    // catalogue of its own to remove, so it only ends.
    MainWindow* created = nullptr;
    WatchEndSignals([&created](int) {
        if (created)
            created->MainWindowOnClosing();
        ExitProgram(0);
    });

    auto* mainWindow = new MainWindow(globals, settings);
    mainWindow->MainWindowOnCreated();
    created = mainWindow;
    mainWindow->show();
    QApplication::exec();
    ExitProgram(0);
}
