#include "kit/EditboxEx.h"

namespace {
const char* const BoxStyle = R"(
EditboxEx { background: #ffffff; color: #202020; border: 1px solid #9fb2cb; border-radius: 3px; padding: 1px; }
QScrollBar:vertical { background: #f1f4f8; width: 10px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #b7c5d8; border-radius: 4px; min-height: 16px; margin: 1px; }
QScrollBar::handle:vertical:hover { background: #94a8c2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";
} // namespace

EditboxEx::EditboxEx(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setStyleSheet(QString::fromLatin1(BoxStyle));
}

void EditboxEx::setContent(const std::string& text) {
    content_ = text;
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(shown); // also clears the document's modified mark
}

std::string EditboxEx::content() const {
    if (document()->isModified())
        return toPlainText().toStdString();
    return content_;
}
