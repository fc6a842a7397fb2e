/*
 * Shows message boxes for callers on any thread by running each box on the window thread and
 * handing back 0 for OK or 1 for anything else. ShowStyledMessageBox turns a Win32-style style
 * into a MessageBoxRequest, then either passes it to the test responder set by
 * SetMessageBoxResponder or builds a real QMessageBox in ShowOnWindowThread. The responder is
 * shared state guarded by one mutex. ShowMessageBox is the short form over ShowStyledMessageBox.
 */
#include "platform/ui/MessageBox.h"

#include "platform/Threads.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <mutex>

namespace {

// Guards only the copy of the responder; the box itself is shown with the mutex released.
std::mutex responderMutex;
MessageBoxResponder responder;

// A box asked for by a worker is not modal: the program's windows stay usable while it waits.
int ShowOnWindowThread(const MessageBoxRequest& request, QWidget* owner, bool modal) {
    QMessageBox box(owner);
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.text));
    switch (request.icon) {
    case kIconError:
        box.setIcon(QMessageBox::Critical);
        break;
    case kIconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case kIconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case kIconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
    }
    auto* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    // Any other buttons value gives a lone OK that Escape also presses, so closing that box still
    // counts as OK.
    if (request.buttons == 1)
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    else
        box.setEscapeButton(static_cast<QAbstractButton*>(ok));
    box.setDefaultButton(ok);
    if (modal) {
        box.exec();
    } else {
        // A worker's box runs its own event loop until finished, so the worker's wait ends only
        // when the box closes.
        box.setWindowModality(Qt::NonModal);
        QEventLoop loop;
        QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
        box.show();
        loop.exec();
    }
    // Escape or closing a box with Cancel leaves Cancel as the clicked button, which gives 1.
    return box.clickedButton() == static_cast<QAbstractButton*>(ok) ? 0 : 1;
}

} // namespace

void SetMessageBoxResponder(MessageBoxResponder next) {
    std::lock_guard lock(responderMutex);
    responder = std::move(next);
}

int ShowStyledMessageBox(const std::string& text, int style, const std::string& title, QWidget* owner) {
    // Only low nibble 1 gives OK and Cancel; the icon is the high nibble as it stands, e.g. style
    // 0x31 gives buttons 1 and icon 48 (warning).
    MessageBoxRequest request{text, title, (style & 0x0F) == 1 ? 1 : 0, style & 0xF0, false};
    const bool onWorker = !IsWindowThread();
    if (onWorker)
        owner = nullptr;
    request.owned = owner != nullptr;
    MessageBoxResponder answer;
    {
        std::lock_guard lock(responderMutex);
        // Copied so the responder runs outside the lock and may itself replace the responder.
        answer = responder;
    }
    if (answer)
        return OnWindowThreadAndWait([&] { return answer(request); });
    // If the owner is deleted before the window thread runs the box, data() gives null and the box
    // has no owner.
    QPointer<QWidget> guardedOwner(owner);
    return OnWindowThreadAndWait(
        [&] { return ShowOnWindowThread(request, guardedOwner.data(), /*modal=*/!onWorker); });
}

int ShowMessageBox(const std::string& text, int flags, const std::optional<std::string>& title) {
    // Any flags value other than 1 becomes a lone OK button.
    return ShowStyledMessageBox(text, flags == 1 ? 1 : 0, title.value_or("信息："), nullptr);
}
