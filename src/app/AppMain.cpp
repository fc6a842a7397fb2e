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

#include <clocale>
#include <langinfo.h>
#include <string>
#include <strings.h>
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

// The program's texts are UTF-8 and Qt hands them on as such, but Qt keeps the environment's character
// type: with no locale set (LANG unset or C, as in a plain container) Xlib then stores the window titles
// that older window managers and tools read (WM_NAME) as Latin-1, and they show mojibake. The character
// type is switched to the UTF-8 form of the same locale, or to C.UTF-8.
void UseUtf8CharacterType() {
    const char* codeset = nl_langinfo(CODESET);
    if (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0)
        return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string name = current ? current : "C";
    name = name.substr(0, name.find_first_of(".@")) + ".UTF-8";
    if (!std::setlocale(LC_CTYPE, name.c_str()) && !std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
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
    UseUtf8CharacterType(); // after the application, which sets the locale from the environment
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
