/*
 * Checks that the box breaks lines on both \r\n and \n, yet content() returns the string exactly
 * as set until the user edits it.
 */
#include "KitTestSupport.h"
#include "kit/EditBox.h"
#include "kit/EditboxEx.h"

#include <QTextBlock>
#include <gtest/gtest.h>

TEST(EditboxEx, BothLineEndsBreakLinesAndContentReadsBackAsSet) {
    EditboxEx box;
    box.resize(272, 60);
    EXPECT_TRUE(box.isReadOnly());
    // Blocks count lines: a trailing line end adds an empty last block, and empty content is still
    // one block.
    const struct {
        std::string content;
        int lines;
    } cases[] = {{"修复了若干问题\r\n新增皮肤中心", 2},
                 {"一\n二\n三", 3},
                 {"混合\r\n行尾\n第三行\r\n", 4},
                 {"", 1},
                 {"单行", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        box.setContent(c.content);
        EXPECT_EQ(box.content(), c.content);
        EXPECT_EQ(box.blockCount(), c.lines);
        EXPECT_FALSE(box.toPlainText().contains(QLatin1Char('\r')));
    }
    box.setContent("第一行\r\n第二行");
    EXPECT_EQ(box.document()->findBlockByNumber(1).text(), QString::fromUtf8("第二行"));
}

TEST(EditboxEx, AnEditedBoxGivesWhatItShows) {
    EditboxEx box;
    box.setReadOnly(false);
    box.setContent("甲\r\n乙");
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, "ok");
    // Once edited, content() gives the shown text, so \r\n comes back as \n; a new setContent
    // keeps its form again.
    EXPECT_EQ(box.content(), "甲\n乙ok");
    box.setContent("新\r\n");
    EXPECT_EQ(box.content(), "新\r\n");
}

TEST(EditBox, ContentReadsBack) {
    EditBox edit;
    for (const std::string text : {"http://127.0.0.1/下载/文件.zip", "", "ＱＱ"}) {
        edit.setContent(text);
        EXPECT_EQ(edit.content(), text);
    }
}
