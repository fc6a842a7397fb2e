#pragma once
// Shell services: web addresses to the default browser, starting a program, the clipboard, the mouse.
#include <functional>
#include <string>

// Opens a web address in the default browser, without a shell. Any http or https address with a host
// opens, as in a browser: characters an address may not hold go percent-encoded (non-ASCII as GBK, like
// WireAddress), and a bare host name, with or without a port, gets "http://". Other schemes and local
// paths are refused (addresses come from remote pages and must not start or open a local program).
// Returns whether the address was handed to the browser.
bool OpenUrl(const std::string& address);
// The address OpenUrl would open, or empty when it refuses it.
std::string NormaliseWebAddress(const std::string& address);

// Starts a program without waiting and without a shell.
bool RunProgram(const std::string& path);

void SetClipboardText(const std::string& text);
std::string ClipboardText();

int MouseX();
int MouseY();

// Tests see what would be opened instead of starting a browser or a program.
void SetUrlOpener(std::function<bool(const std::string&)> opener);
void SetProgramRunner(std::function<bool(const std::string&)> runner);
