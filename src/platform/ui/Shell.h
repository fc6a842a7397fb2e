#pragma once
// Shell services: web addresses to the default browser, starting a program, the clipboard, the mouse.
#include "platform/WireAddress.h"

#include <functional>
#include <string>

class QUrl;

// Opens a web address in the default browser, without a shell. Any http or https address with a host
// opens, as in a browser: it is written as a browser writes an address handed over from outside a page
// (BrowserAddress: non-ASCII as UTF-8, the characters an address may not hold percent-encoded, a backslash
// as it stands), and a bare host name, with or without a port, gets "http://". Other schemes and local paths
// are refused (addresses come from remote pages and must not start or open a local program). Returns
// whether the address was handed to the browser.
bool OpenUrl(const std::string& address);
// The address OpenUrl would open, or empty when it refuses it; `query` is the encoding of the page a link
// was found on, which a browser gives its query.
std::string NormaliseWebAddress(const std::string& address, QueryEncoding query = QueryEncoding::Utf8);
// An address NormaliseWebAddress gave, as Qt's browser hand-off and web view take it. QUrl cannot hold a
// bare backslash (it writes "%5C", another resource), so the path's goes as the "/" a browser reads.
QUrl WebUrl(const std::string& webAddress);

// Starts a program without waiting and without a shell.
bool RunProgram(const std::string& path);

void SetClipboardText(const std::string& text);
std::string ClipboardText();

int MouseX();
int MouseY();

// Tests see what would be opened instead of starting a browser or a program.
void SetUrlOpener(std::function<bool(const std::string&)> opener);
void SetProgramRunner(std::function<bool(const std::string&)> runner);
