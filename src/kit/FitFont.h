#pragma once
// Fixed texts and short ratings are information down to their last character, so where one is wider
// than its place it is drawn smaller rather than cut.
#include <QFont>
#include <QString>

// The font, made smaller where needed, in which the text's advance fits the width; the font itself when
// it fits already. It stops at a size below which the text would no longer be legible.
QFont FontToFit(QFont font, const QString& text, qreal width);
