#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// The local servers of the tests are on 127.0.0.1: a proxy named in the environment (a user behind one)
// must not take their traffic, neither the tests' own nor that of the programs they start.
void KeepLocalTrafficOffProxies() {
    QByteArray hosts = qgetenv("no_proxy");
    const QByteArray upper = qgetenv("NO_PROXY");
    if (!upper.isEmpty())
        hosts += (hosts.isEmpty() ? "" : ",") + upper;
    hosts += QByteArray(hosts.isEmpty() ? "" : ",") + "127.0.0.1,localhost";
    qputenv("no_proxy", hosts);
    qputenv("NO_PROXY", hosts);
}
} // namespace

// Every test binary runs with a real QApplication on the offscreen platform, so widget, timer and
// window-thread code runs as it does in the program.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    KeepLocalTrafficOffProxies();
    // What the code under test makes in the home folder (the proposed download folder, the web view's
    // profile) goes to a folder of this run, not the user's.
    const QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
