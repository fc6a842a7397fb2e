#pragma once
// Message boxes of the run time. A box asked for on a worker is shown on the window thread without an
// owner window, so the main window stays usable, and the worker waits for the answer.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

constexpr int kIconNone = 0;
constexpr int kIconError = 16;
constexpr int kIconQuestion = 32;
constexpr int kIconWarning = 48;
constexpr int kIconInformation = 64;

struct MessageBoxRequest {
    std::string text;
    std::string title;
    int buttons = 0; // 0: OK; 1: OK and Cancel
    int icon = kIconNone;
    bool owned = false; // shown over an owner window
};

// `flags` 0 (OK) or 1 (OK, Cancel); no title shows "信息：". Returns 0 for OK, 1 for Cancel.
int ShowMessageBox(const std::string& text, int flags = 0, const std::optional<std::string>& title = {});

// The full form: the button and icon bits of a Win32-style `style` (low nibble buttons, 16/32/48/64 icon)
// and an optional owner. Returns 0 for OK, 1 for Cancel.
int ShowStyledMessageBox(const std::string& text, int style, const std::string& title, QWidget* owner);

// Tests answer boxes instead of showing them: the responder sees each request and returns the answer.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);
