// A plain static server for the demo site: files of one folder on 127.0.0.1, nothing else.
// No directory listing; httplib's mount point refuses any path that climbs out of the folder.
//
// Usage: demo_server SITE_FOLDER [PORT] [--serve PATH=FILE]...
//   PORT 0 takes any free port; the chosen port is printed.
//   --serve answers requests for PATH with the site's FILE instead, so one built site plays other
//   situations: "--serve /info.txt=/info-newer.txt" offers an update, "--serve
//   /update.txt=/update-tampered.txt" offers a build the program must refuse.
#include "Settings.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int ParsePort(const char* text) {
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || port < 0 || port > 65535)
        return -1;
    return static_cast<int>(port);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPlainFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char* ContentTypeOf(const std::string& path) {
    const std::string extension = path.substr(path.rfind('.') + 1);
    if (extension == "txt")
        return "text/plain; charset=gbk";
    if (extension == "html")
        return "text/html";
    if (extension == "zip")
        return "application/zip";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "png")
        return "image/png";
    return "application/octet-stream";
}

// The program sends the Chinese of an address as GBK, as the sites it was made for expect, while the demo
// site's files carry UTF-8 names: a request path that is GBK is answered with the file of its UTF-8 name.
// Only a plain file inside the folder is served, and no path with a ".." in it.
httplib::Server::HandlerResponse ServeGbkName(const std::string& folder, const httplib::Request& req,
                                              httplib::Response& res) {
    using Answer = httplib::Server::HandlerResponse;
    if ((req.method != "GET" && req.method != "HEAD") || IsValidUtf8(req.path))
        return Answer::Unhandled;
    const std::string path = ToText(req.path);
    if (path.empty() || path.front() != '/' || path.find("..") != std::string::npos ||
        path.find('\\') != std::string::npos || path.find("\xEF\xBF\xBD") != std::string::npos)
        return Answer::Unhandled;
    const std::string file = folder + path;
    if (!IsPlainFile(file))
        return Answer::Unhandled;
    res.set_content(ReadFileBytes(file), ContentTypeOf(path));
    return Answer::Handled;
}

// A site path: begins with "/" and never climbs out of the folder.
bool IsSitePath(const std::string& path) {
    return !path.empty() && path[0] == '/' && path.find("..") == std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::map<std::string, std::string> served; // request path -> site file
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg != "--serve") {
            positional.push_back(arg);
            continue;
        }
        const std::string mapping = i + 1 < argc ? argv[++i] : "";
        const size_t eq = mapping.find('=');
        if (eq == std::string::npos || !IsSitePath(mapping.substr(0, eq)) ||
            !IsSitePath(mapping.substr(eq + 1))) {
            std::fprintf(stderr, "demo_server: --serve wants PATH=FILE, both beginning with \"/\"\n");
            return 2;
        }
        served[mapping.substr(0, eq)] = mapping.substr(eq + 1);
    }
    if (positional.empty() || positional.size() > 2) {
        std::fprintf(stderr,
                     "usage: demo_server SITE_FOLDER [PORT] [--serve PATH=FILE]...   (default port %d)\n",
                     CLT_DEMO_PORT);
        return 2;
    }
    const std::string folder = positional[0];
    const int port = positional.size() == 2 ? ParsePort(positional[1].c_str()) : CLT_DEMO_PORT;
    if (port < 0) {
        std::fprintf(stderr, "demo_server: \"%s\" is not a port\n", positional[1].c_str());
        return 2;
    }
    if (!IsFolder(folder)) {
        std::fprintf(stderr, "demo_server: %s is not a folder (build the demo_site target first)\n",
                     folder.c_str());
        return 1;
    }

    // Signals are taken by sigwait on this thread only, so the server threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    // Text pages are GBK, as the program expects them; each HTML page names its own charset.
    server.set_file_extension_and_mimetype_mapping("txt", "text/plain; charset=gbk");
    server.set_file_extension_and_mimetype_mapping("html", "text/html");
    server.set_file_extension_and_mimetype_mapping("zip", "application/zip");
    server.set_file_extension_and_mimetype_mapping("png", "image/png");
    server.set_file_extension_and_mimetype_mapping("jpg", "image/jpeg");
    server.set_file_extension_and_mimetype_mapping("jpeg", "image/jpeg");
    server.set_file_extension_and_mimetype_mapping("gif", "image/gif");
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.has_header("Content-Type"))
            res.set_header("Content-Type", "application/octet-stream");
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_content(res.status == 404 ? "404 not found\n" : std::to_string(res.status) + " refused\n",
                        "text/plain");
    });
    server.set_pre_routing_handler([&served, folder](const httplib::Request& req, httplib::Response& res) {
        const auto it = served.find(req.path);
        if (it == served.end())
            return ServeGbkName(folder, req, res);
        const std::string body = ReadFileBytes(folder + it->second);
        if (body.empty())
            res.status = 404;
        else
            res.set_content(body, ContentTypeOf(it->second));
        return httplib::Server::HandlerResponse::Handled;
    });
    if (!server.set_mount_point("/", folder)) {
        std::fprintf(stderr, "demo_server: cannot serve %s\n", folder.c_str());
        return 1;
    }

    int boundPort = port;
    if (port == 0)
        boundPort = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        boundPort = -1;
    if (boundPort <= 0) {
        std::fprintf(stderr, "demo_server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("demo_server: serving %s on http://127.0.0.1:%d/\n", folder.c_str(), boundPort);
    std::fflush(stdout);

    std::thread listener([&server] {
        server.listen_after_bind();
        // Should listening end by itself, wake the waiting main thread as a stop signal would.
        ::kill(::getpid(), SIGTERM);
    });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    listener.join();
    return 0;
}
