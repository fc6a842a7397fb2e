#include "catalogue/ui/CountLine.h"

#include "kit/LabelEx.h"

#include <QFontDatabase>

namespace {
// A face whose Latin letters and spaces are half as wide as its Chinese characters, as the count line's
// layout assumes.
constexpr const char* kHalfWidthFace = "WenQuanYi Micro Hei Mono";
} // namespace

void FitCountLine(LabelEx& countLine) {
    if (!QFontDatabase::hasFamily(QString::fromLatin1(kHalfWidthFace)))
        return; // the line keeps its face; a long count may then touch the text after it
    QFont font = countLine.font();
    font.setFamilies({QString::fromLatin1(kHalfWidthFace), font.family()});
    countLine.setFont(font);
}
