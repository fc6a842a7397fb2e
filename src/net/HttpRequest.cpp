#include "net/HttpRequest.h"

#include "net/Cookies.h"
#include "net/HttpTransport.h"
#include "net/NetText.h"
#include "net/TextBetween.h"
#include "net/UrlParts.h"
#include "platform/WireAddress.h"

#include <vector>

namespace {

std::string AgentFor(const std::string& extraHeaders) {
    if (FindText(extraHeaders, "User-Agent:", 1, true) == -1)
        return std::string(kDefaultUserAgent);
    std::string agent = TrimSpaces(TextBetweenFrom(extraHeaders, "User-Agent:", "\r\n"));
    return agent.empty() ? HeaderValue(extraHeaders) : agent;
}

// An address or cookie text from outside must not be able to add header lines of its own.
std::string OneLine(std::string_view text) {
    std::string line(text);
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    return line;
}

void AddDefaultHeaders(std::string& headers, std::string_view url,
                       const std::optional<std::string>& cookies) {
    if (FindText(headers, "Referer:") == -1)
        headers += (headers.empty() ? "Referer: " : "\r\nReferer: ") + OneLine(url);
    if (FindText(headers, "Accept:") == -1)
        headers += "\r\nAccept: */*";
    if (FindText(headers, "Accept-Language:") == -1)
        headers += "\r\nAccept-Language: zh-cn";
    if (FindText(headers, "Content-Type:") == -1)
        headers += "\r\nContent-Type: application/x-www-form-urlencoded";
    if (cookies && !cookies->empty())
        headers += "\r\nCookie: " + OneLine(*cookies);
}

// The header text as lines of wire bytes. Empty lines would end the header section early and a lone CR
// or LF would start a line of its own, so neither reaches the wire.
std::vector<std::string> WireLines(const std::string& headers) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitText(headers, "\r\n")) {
        std::string wire = ToGbk(line);
        std::erase_if(wire, [](char c) { return c == '\r' || c == '\n'; });
        if (!wire.empty())
            lines.push_back(std::move(wire));
    }
    return lines;
}

void ReadResponseHeaders(HttpRequestArgs& args) {
    args.returnedCookies.clear();
    for (const std::string& line : SplitText(args.rawHeaders, "\r\n")) {
        if (FindText(line, "Location:") != -1)
            args.returnedLocation = HeaderValue(line);
        if (FindText(line, "Set-Cookie") != -1) {
            // A cookie without attributes has no ";" after it; its pair runs to the end of the line.
            std::string pair = TextBetweenFrom(line, "Set-Cookie:", ";");
            if (pair.empty())
                pair = TextBetweenFrom(line + ";", "Set-Cookie:", ";");
            args.returnedCookies += TrimSpaces(pair) + "; ";
        }
    }
    if (!args.returnedCookies.empty())
        args.returnedCookies.resize(args.returnedCookies.size() - 2);
}

} // namespace

Bytes HttpRequest(std::string_view url, HttpRequestArgs&& args) {
    return HttpRequest(url, args);
}

Bytes HttpRequest(std::string_view url, HttpRequestArgs& args) {
    HttpTransportRequest request;
    request.verb = args.method == 1 ? "POST" : "GET";
    // The agent may be cut from the middle of the header text and so hold a line break.
    request.userAgent = ToGbk(OneLine(AgentFor(args.extraHeaders)));

    // What the address names must make a request at all; otherwise nothing is sent and nothing changes.
    const std::string host = UrlHost(url);
    const bool secure = LowerAscii(TextLeft(url, 5)) == "https";
    int port = UrlPort(url);
    if (port == 0) // "host:" and "host:0" name no port: the scheme's default applies
        port = secure ? 443 : 80;
    if (host.empty() || port > 65535)
        return {};
    // A proxy asked for but not named: the request must not slip past it and go out direct.
    if (args.proxy && TrimSpaces(*args.proxy).empty())
        return {};
    request.url = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
                  GbkPercentEncoded(UrlPath(url));
    request.useCookieStore = !args.cookies.has_value();
    request.followRedirects = !args.noRedirect;
    request.proxy = args.proxy;
    request.stall = args.stall;
    request.timeLimit = args.timeLimit;

    AddDefaultHeaders(args.extraHeaders, url, args.cookies);
    request.headerLines = WireLines(args.extraHeaders);
    if (args.method != 0) {
        if (args.postBytes.empty())
            args.postBytes = ToGbk(args.postText);
        request.sendBody = true;
        request.body = args.postBytes;
    }

    HttpTransportResponse response = HttpTransport(request);

    if (response.headersComplete && response.headerBlock.size() + 1 <= kRawHeaderLimit)
        args.rawHeaders = ToText(response.headerBlock);
    else
        args.rawHeaders.assign(kRawHeaderLimit, ' ');
    ReadResponseHeaders(args);
    if (args.cookies)
        MergeCookies(*args.cookies, args.returnedCookies);
    if (args.returnedLocation.empty())
        args.returnedLocation = args.rawHeaders;
    return std::move(response.body);
}
