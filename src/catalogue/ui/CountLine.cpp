#include "catalogue/ui/CountLine.h"

#include "kit/LabelEx.h"

#include <QFontMetricsF>

void FitCountLine(LabelEx& countLine) {
    QFont font = countLine.font();
    const QFontMetricsF metrics(font);
    const qreal extra =
        metrics.horizontalAdvance(QChar(0x5171)) / 2 - metrics.horizontalAdvance(QLatin1Char(' '));
    if (extra > 0) {
        font.setWordSpacing(extra);
        countLine.setFont(font);
    }
}
