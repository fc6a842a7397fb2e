#include "kit/EditboxEx.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
const char* const BoxStyle = R"(
EditboxEx { background: #ffffff; color: #202020; border: 1px solid #9fb2cb; border-radius: 3px; padding: 1px; }
QScrollBar:vertical { background: #f1f4f8; width: 10px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #b7c5d8; border-radius: 4px; min-height: 16px; margin: 1px; }
QScrollBar::handle:vertical:hover { background: #94a8c2; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

// Space above the first line and beside the text; the line pitch decides the space below.
constexpr int TextInset = 3;
} // namespace

EditboxEx::EditboxEx(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // a long address is broken, not cut
    setStyleSheet(QString::fromLatin1(BoxStyle));
    // Without a document margin the top line starts at the viewport's edge on every scroll step, so a
    // viewport a whole number of lines tall shows no line's text in part.
    document()->setDocumentMargin(0);
    setViewportMargins(TextInset, TextInset, TextInset, 0);
}

// Receives the viewport's resizes.
void EditboxEx::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitWholeLines();
}

void EditboxEx::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitWholeLines();
}

// The height of the text's lines: the fonts that Chinese text falls back to are taller than the box's
// own, and a laid-out line is a whole number of pixels.
int EditboxEx::linePitch() const {
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    qreal pitch = std::ceil(QFontMetricsF(font()).lineSpacing());
    for (QTextBlock block = document()->begin(); layout && block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        if (block.layout()->lineCount() > 0)
            pitch = std::max(pitch, block.layout()->lineAt(0).height());
    }
    return std::max(1, static_cast<int>(pitch));
}

// The viewport is made as tall as the lines that fit whole; the rest of the box stays below it.
void EditboxEx::fitWholeLines() {
    const QMargins margins = viewportMargins();
    const int room = viewport()->height() + margins.bottom();
    const int pitch = linePitch();
    const int below = room > pitch ? room % pitch : 0;
    if (below != margins.bottom())
        setViewportMargins(margins.left(), margins.top(), margins.right(), below);
}

void EditboxEx::setContent(const std::string& text) {
    content_ = text;
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(shown); // also clears the document's modified mark
    fitWholeLines();
}

std::string EditboxEx::content() const {
    if (document()->isModified())
        return toPlainText().toStdString();
    return content_;
}
