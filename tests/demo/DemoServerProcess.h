#pragma once
// The built demo server started on a free port over the built site, as the demo command runs it.
#include <QProcess>
#include <QStringList>

#include <regex>
#include <string>

inline const std::string kDemoSiteDir = CLT_BINARY_DIR "/demo/site";

// Starts the server over `site` with `extra` arguments after the folder and port; the port it took, 0
// when it did not start or did not say where it listens.
inline int StartDemoServer(QProcess& server, const QStringList& extra = {},
                           const std::string& site = kDemoSiteDir) {
    server.start(QString(CLT_BINARY_DIR) + "/demo/demo_server",
                 QStringList{QString::fromStdString(site), "0"} + extra);
    if (!server.waitForStarted(30000) || !server.waitForReadyRead(30000))
        return 0;
    const std::string banner = server.readLine().toStdString();
    std::smatch port;
    if (!std::regex_search(banner, port, std::regex(R"(127\.0\.0\.1:([0-9]+)/)")))
        return 0;
    return std::stoi(port[1]);
}
