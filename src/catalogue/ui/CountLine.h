#pragma once
// The count line of a page: its caption keeps eight spaces where the row count, a label of its own laid
// over it, stands. The templates place that label for a face whose space is half a Chinese character;
// faces with narrower spaces would let a long count run into the text after it, so the line takes such a
// face where one is installed.
class LabelEx;

void FitCountLine(LabelEx& countLine);
