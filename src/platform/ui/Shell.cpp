#include "platform/ui/Shell.h"

#include "platform/Text.h"
#include "platform/Threads.h"
#include "platform/WireAddress.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace {
std::mutex hooksMutex;
std::function<bool(const std::string&)> urlOpener;
std::function<bool(const std::string&)> programRunner;
} // namespace

void SetUrlOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard lock(hooksMutex);
    urlOpener = std::move(opener);
}

void SetProgramRunner(std::function<bool(const std::string&)> runner) {
    std::lock_guard lock(hooksMutex);
    programRunner = std::move(runner);
}

namespace {

// "host" or "host:port" of an address without a scheme; "mailto:a@b.c", "C:\\x" and the like have a colon
// that starts no port.
bool IsBareHost(std::string_view authority) {
    const size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos)
        return !authority.empty();
    const std::string_view port = authority.substr(colon + 1);
    // A leading colon (":80") or an empty port ("host:") is refused.
    return colon > 0 && !port.empty() &&
           std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string NormaliseWebAddress(const std::string& address, QueryEncoding query) {
    const std::string trimmed = Trim(address);
    if (trimmed.empty())
        return {};
    std::string candidate = trimmed;
    const size_t pathAt = trimmed.find_first_of("/?#\\");
    if (trimmed.find("://") >= pathAt) {
        // A bare host name, optionally with a port and a path; anything that looks like a local path or
        // another scheme ("mailto:", "C:\\x", "/usr/bin") is refused.
        if (trimmed.front() == '.' || !IsBareHost(std::string_view(trimmed).substr(0, pathAt)))
            return {};
        candidate = "http://" + trimmed;
    }
    candidate = BrowserAddress(candidate, query);
    const QUrl url = WebUrl(candidate);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return {};
    return candidate;
}

QUrl WebUrl(const std::string& webAddress) {
    return QUrl(QString::fromStdString(BrowserRequestAddress(webAddress)));
}

bool OpenUrl(const std::string& address) {
    const std::string url = NormaliseWebAddress(address);
    if (url.empty())
        return false;
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard lock(hooksMutex);
        opener = urlOpener;
    }
    if (opener)
        return opener(url);
    // The browser is called on the window thread, and the caller waits for its answer.
    return OnWindowThreadAndWait([&] { return QDesktopServices::openUrl(WebUrl(url)); });
}

bool RunProgram(const std::string& path) {
    std::function<bool(const std::string&)> runner;
    {
        std::lock_guard lock(hooksMutex);
        runner = programRunner;
    }
    if (runner)
        return runner(path);
    // The path is the program itself, with no arguments and no shell to read it.
    return QProcess::startDetached(QString::fromStdString(path), {});
}

void SetClipboardText(const std::string& text) {
    OnWindowThreadAndWait([&] { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); });
}

std::string ClipboardText() {
    return OnWindowThreadAndWait([] { return QGuiApplication::clipboard()->text().toStdString(); });
}

int MouseX() {
    // X and Y are separate reads of the cursor, so a moving mouse can give a pair from two
    // moments.
    return QCursor::pos().x();
}
int MouseY() {
    return QCursor::pos().y();
}
