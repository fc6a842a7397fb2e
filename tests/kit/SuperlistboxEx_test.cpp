/*
 * Drives the report list through its one-based row and column API. Columns are appended from a
 * catalogue table, and rows arrive singly or in batches. Each cell holds a title and an extra
 * text, both of which must read back byte for byte. The tests also cover how out-of-range indices
 * are handled, that a batch is one model insertion, and that inserting a column shifts cells
 * right. They also check that a left release emits CellClicked with column 0 when press and
 * release columns differ. Painting is checked by grabbing the viewport and counting pixels by
 * colour.
 */
#include "KitTestSupport.h"
#include "kit/SuperlistboxEx.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>

namespace {
// One column as passed to insertColumn. A width of 0 hides the column. Kind selects how cells are
// drawn: the painting test shows 7 as two-line text and 2 as a button. Colour 0x0000FF shows up
// there as the blue extra text.
struct ColumnSpec {
    const char* title;
    int width;
    int kind;
    unsigned colour;
};
// The catalogue pages' columns: three visible, the rest hidden but holding texts.
const ColumnSpec CatalogueColumns[] = {
    {"资源名称", 370, 7, 0x808080}, {"更新时间", 0, 0, 0x808080}, {"文件大小", 80, 7, 0x0000FF},
    {"立即打开", 80, 2, 0x808080},  {"资源类型", 0, 0, 0x808080}, {"资源图标类型", 0, 0, 0x808080},
    {"资源详情", 0, 0, 0x808080},   {"使用说明", 0, 0, 0x808080}, {"地址", 0, 0, 0x808080},
};

// Builds the nine cells of catalogue row n in column order, leaving the hidden date column's cell
// empty. The date sits in the first cell's extra text. n % 10 keeps its day to one digit, so row
// 12 gives 2014-05-02. The address ends in n, which lets tests tell rows apart.
ReportRow CatalogueRow(int n) {
    const std::string name = "资源" + std::to_string(n);
    return {{name, "更新日期：2014-05-0" + std::to_string(n % 10)},
            {},
            {"软件大小", "1" + std::to_string(n) + " MB"},
            {"立即打开", ""},
            {"资1", ""},
            {"图0", ""},
            {name + "的详情", ""},
            {name + "的用法", ""},
            {"http://127.0.0.1/" + std::to_string(n), ""}};
}

class SuperlistboxExTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list_.resize(550, 370);
        // Position columnCount() + 1 appends after the last column, so the nine columns end up
        // one-based in table order.
        for (const ColumnSpec& column : CatalogueColumns)
            list_.insertColumn(list_.columnCount() + 1, column.width, column.title, column.kind,
                               column.colour);
        list_.show();
        // Cell rectangles and grabs in the tests depend on the list being shown and exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    }
    void addRows(int count) {
        std::vector<ReportRow> rows;
        for (int n = 1; n <= count; ++n)
            rows.push_back(CatalogueRow(n));
        list_.addRows(std::move(rows));
    }
    QWidget* viewport() { return list_.viewport(); }
    // Mouse events go to the viewport, and cellRect is in viewport coordinates, so a cell centre
    // is a usable click point.
    QPoint cellCentre(int row, int column) { return list_.cellRect(row, column).center(); }

    SuperlistboxEx list_;
};
} // namespace

TEST_F(SuperlistboxExTest, ColumnsKeepTheirSettingsAndZeroWidthHidesOne) {
    ASSERT_EQ(list_.columnCount(), 9);
    for (int column = 1; column <= 9; ++column) {
        const ColumnSpec& spec = CatalogueColumns[column - 1];
        SCOPED_TRACE(column);
        EXPECT_EQ(list_.columnTitle(column), spec.title);
        EXPECT_EQ(list_.columnWidthPixels(column), spec.width);
        EXPECT_EQ(list_.columnKind(column), spec.kind);
        // isColumnHidden takes the zero-based view index, unlike the one-based accessors above it.
        EXPECT_EQ(list_.isColumnHidden(column - 1), spec.width == 0);
        EXPECT_EQ(list_.model()->headerData(column - 1, Qt::Horizontal).toString().toStdString(), spec.title);
    }
    addRows(1);
    // Rows are 40 pixels tall and hidden columns take no width. Column 3 therefore starts right
    // after column 1 at 370, and column 4 starts at 370 + 80 = 450.
    EXPECT_EQ(list_.cellRect(1, 1), QRect(0, 0, 370, 40));
    EXPECT_EQ(list_.cellRect(1, 3), QRect(370, 0, 80, 40));
    EXPECT_EQ(list_.cellRect(1, 4), QRect(450, 0, 80, 40));
    EXPECT_TRUE(list_.cellRect(1, 2).isEmpty());
    // A hidden column still keeps its texts.
    EXPECT_EQ(list_.cellTitle(1, 9), "http://127.0.0.1/1");
    EXPECT_TRUE(list_.horizontalHeader()->isVisible());
}

TEST_F(SuperlistboxExTest, InsertPositionIsClippedAndExistingCellsMoveAlong) {
    addRows(3);
    // Before column 2: old column 2 onwards shift right by one, and the new column is empty.
    EXPECT_EQ(list_.insertColumn(2, 60, "新列", 0), 2);
    EXPECT_EQ(list_.columnCount(), 10);
    EXPECT_EQ(list_.columnTitle(3), "更新时间");
    for (int row = 1; row <= 3; ++row) {
        const ReportRow expected = CatalogueRow(row);
        EXPECT_EQ(list_.cellTitle(row, 1), expected[0].title);
        EXPECT_EQ(list_.cellExtraText(row, 1), expected[0].extra);
        EXPECT_EQ(list_.cellTitle(row, 2), "");
        EXPECT_EQ(list_.cellTitle(row, 4), expected[2].title);
        EXPECT_EQ(list_.cellExtraText(row, 4), expected[2].extra);
        EXPECT_EQ(list_.cellTitle(row, 10), expected[8].title);
    }
    // Widths follow their columns: the hidden one is still hidden after the shift.
    EXPECT_TRUE(list_.isColumnHidden(2));
    EXPECT_EQ(list_.cellRect(1, 2).width(), 60);
    // The 60-pixel column now sits before the size column, so that column starts at 370 + 60 =
    // 430. The old hidden column 2 is now view index 2 and is still hidden.
    EXPECT_EQ(list_.cellRect(1, 4), QRect(430, 0, 80, 40));

    // Positions below 1 clamp to 1. Positions past the end clamp to count + 1, so with eleven
    // columns 99 becomes 12.
    EXPECT_EQ(list_.insertColumn(0, 10, "最前", 0), 1);
    EXPECT_EQ(list_.insertColumn(99, 10, "最后", 0), 12);
    EXPECT_EQ(list_.columnTitle(1), "最前");
    EXPECT_EQ(list_.columnTitle(12), "最后");
    // The front insertion moved row 2's name from column 1 to column 2, and the new last column
    // starts empty.
    EXPECT_EQ(list_.cellTitle(2, 2), "资源2");
    EXPECT_EQ(list_.cellTitle(2, 12), "");
    list_.setCellTitle(2, 12, "末列");
    EXPECT_EQ(list_.cellTitle(2, 12), "末列");
}

TEST_F(SuperlistboxExTest, BatchOfRowsIsOneInsertion) {
    QSignalSpy inserted(list_.model(), &QAbstractItemModel::rowsInserted);
    std::vector<ReportRow> rows(5000, CatalogueRow(7));
    // addRows returns the one-based number of the first added row. The whole batch arrives as a
    // single rowsInserted covering zero-based rows 0 to 4999.
    EXPECT_EQ(list_.addRows(std::move(rows)), 1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(inserted.first().at(2).toInt(), 4999);
    EXPECT_EQ(list_.rowCount(), 5000);

    inserted.clear();
    EXPECT_EQ(list_.addRows({CatalogueRow(1), CatalogueRow(2)}), 5001);
    // An empty batch adds nothing and emits nothing, yet still returns the next row number, 5003.
    EXPECT_EQ(list_.addRows({}), 5003);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 5000);
    EXPECT_EQ(list_.cellTitle(5002, 1), "资源2");
    EXPECT_EQ(list_.addRow(), 5003);
    EXPECT_EQ(list_.cellTitle(5003, 1), "");

    list_.deleteAll();
    EXPECT_EQ(list_.rowCount(), 0);
    // After deleteAll, row 1 lies outside the range and reads as empty, and numbering restarts at
    // 1.
    EXPECT_EQ(list_.cellTitle(1, 1), "");
    EXPECT_EQ(list_.addRow(), 1);
}

TEST_F(SuperlistboxExTest, TextsReadBackByteForByte) {
    // The texts cover full-width characters, CR LF, four-byte UTF-8, an embedded NUL (its ten-byte
    // length given explicitly), invalid UTF-8 and the empty string. None may be altered or cut
    // short.
    const std::string texts[] = {
        "资源名称",      "更新日期：2014-05-01",         "ＱＱ飞车 ＣＳＯＬ",  "第一行\r\n第二行",
        "emoji 😀 and ß", std::string("nul\0inside", 10), "\xff\xfe not UTF-8", "",
    };
    list_.addRow();
    // Row 1 is the empty row from addRow and row 2 is a catalogue row; the direct writes go to row
    // 1 only.
    addRows(1);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        list_.setCellTitle(1, 3, text);
        list_.setCellExtraText(1, 3, text + "!");
        EXPECT_EQ(list_.cellTitle(1, 3), text);
        EXPECT_EQ(list_.cellExtraText(1, 3), text + "!");
        // Through a batch as well.
        ReportRow row(9);
        row[8] = {text, text};
        const int added = list_.addRows({row});
        EXPECT_EQ(list_.cellTitle(added, 9), text);
        EXPECT_EQ(list_.cellExtraText(added, 9), text);
    }
    // The view shows the same text.
    list_.setCellTitle(2, 1, "逆战工具");
    // The model is zero-based, so cell (2, 1) is index (1, 0). Its display string equals the UTF-8
    // decoding of the stored bytes.
    EXPECT_EQ(list_.model()->index(1, 0).data().toString(), QString::fromUtf8("逆战工具"));
}

TEST_F(SuperlistboxExTest, OutOfRangeReadsEmptyAndWritesNothing) {
    addRows(2);
    const struct {
        int row, column;
    } outside[] = {{0, 1}, {1, 0}, {3, 1}, {1, 10}, {-1, -1}, {INT_MAX, INT_MAX}, {INT_MIN, 1}};
    for (const auto& cell : outside) {
        SCOPED_TRACE(testing::Message() << cell.row << "," << cell.column);
        list_.setCellTitle(cell.row, cell.column, "x");
        list_.setCellExtraText(cell.row, cell.column, "y");
        EXPECT_EQ(list_.cellTitle(cell.row, cell.column), "");
        EXPECT_EQ(list_.cellExtraText(cell.row, cell.column), "");
        EXPECT_TRUE(list_.cellRect(cell.row, cell.column).isEmpty());
    }
    EXPECT_EQ(list_.rowCount(), 2);
    EXPECT_EQ(list_.columnCount(), 9);
    // The writes left the hidden ninth cell of row 2 untouched.
    EXPECT_EQ(list_.cellTitle(2, 9), "http://127.0.0.1/2");
    EXPECT_EQ(list_.columnTitle(0), "");
    EXPECT_EQ(list_.columnTitle(10), "");
    EXPECT_EQ(list_.columnWidthPixels(10), 0);
    // A batch row longer than the columns keeps only the cells that have a column.
    ReportRow longRow(12, ReportCell{"多", "余"});
    // Twelve cells against nine columns: the three extra cells are dropped, so a column inserted
    // at 10 afterwards starts empty.
    const int row = list_.addRows({longRow});
    EXPECT_EQ(list_.cellTitle(row, 9), "多");
    list_.insertColumn(10, 50, "新", 0);
    EXPECT_EQ(list_.cellTitle(row, 10), "");
}

TEST_F(SuperlistboxExTest, LeftReleaseReportsRowAndColumnOrColumnZero) {
    addRows(3);
    struct Case {
        int pressRow, pressColumn, releaseRow, releaseColumn;
        std::optional<std::pair<int, int>> expected;
    };
    // The expected pair is always (release row, release column) when the press and release columns
    // match, else (release row, 0). The press row is never compared.
    const Case cases[] = {
        {2, 1, 2, 1, std::pair(2, 1)}, {1, 4, 1, 4, std::pair(1, 4)},
        {3, 3, 3, 3, std::pair(3, 3)}, {1, 1, 1, 3, std::pair(1, 0)}, // different columns
        {1, 4, 3, 4, std::pair(3, 4)}, // same column, another row: the release counts
        {3, 4, 2, 1, std::pair(2, 0)},
    };
    QSignalSpy clicked(&list_, &SuperlistboxEx::CellClicked);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressRow << "," << c.pressColumn << " -> " << c.releaseRow << ","
                                        << c.releaseColumn);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, cellCentre(c.pressRow, c.pressColumn));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cellCentre(c.releaseRow, c.releaseColumn));
        ASSERT_EQ(clicked.size(), 1);
        EXPECT_EQ(clicked.first().at(0).toInt(), c.expected->first);
        EXPECT_EQ(clicked.first().at(1).toInt(), c.expected->second);
        clicked.clear();
    }
    // A press in the empty space right of the columns and a release on a cell: different columns.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(540, 60));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cellCentre(2, 4));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().at(1).toInt(), 0);
    clicked.clear();

    // Each release of a double click (press, release, double-click press, release) is a click.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(2, 4));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellCentre(2, 4));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cellCentre(2, 4));
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.last(), (QList<QVariant>{2, 4}));
    clicked.clear();

    // Three 40-pixel rows end at y 120, so y 150 lies in the empty space below them.
    const QPoint belowRows(100, 3 * 40 + 30);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, belowRows);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, belowRows);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, cellCentre(1, 4));
    QTest::mousePress(viewport(), Qt::LeftButton, {}, cellCentre(1, 4));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(100, -5)); // over the header
    // Nothing emits here: a release below the rows, a click in the empty space, a right click, and
    // a release above the viewport over the header.
    EXPECT_TRUE(clicked.isEmpty());
}

// Kind 7 draws the title above and the extra text below in the column's colour; kind 2 draws a button.
TEST_F(SuperlistboxExTest, CellKindsDrawTheirParts) {
    addRows(2);
    list_.setCellExtraText(1, 3, "888888888");
    const QImage shot = viewport()->grab().toImage();
    // Counts strongly blue pixels in an area, including both edges.
    auto bluePixels = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor colour = shot.pixelColor(x, y);
                count += colour.blue() > 180 && colour.red() < 90 && colour.green() < 90;
            }
        return count;
    };
    const QRect sizeCell = list_.cellRect(1, 3);
    // The title sits in the upper half and the blue extra text in the lower half. Each half is
    // counted separately, and the centre row is left out of the lower one.
    const QRect upper(sizeCell.left(), sizeCell.top(), sizeCell.width(), sizeCell.height() / 2);
    const QRect lower(sizeCell.left(), sizeCell.center().y() + 1, sizeCell.width(),
                      sizeCell.height() / 2 - 1);
    EXPECT_GT(bluePixels(lower), 10);
    EXPECT_EQ(bluePixels(upper), 0);

    // The action cell has a button: a frame darker than the row, between the cell's edge and its caption.
    const QRect action = list_.cellRect(1, 4);
    const int background = shot.pixelColor(action.left() + 1, action.center().y()).lightness();
    int darkest = 255;
    // The scan runs from the cell's left edge to 20 pixels left of its centre. The darkest pixel
    // found must be over 40 lightness below the row's background.
    for (int x = action.left(); x < action.center().x() - 20; ++x)
        darkest = std::min(darkest, shot.pixelColor(x, action.center().y()).lightness());
    EXPECT_LT(darkest, background - 40);
    // Rows alternate their background.
    EXPECT_NE(shot.pixelColor(list_.cellRect(1, 1).left() + 2, list_.cellRect(1, 1).bottom() - 1),
              shot.pixelColor(list_.cellRect(2, 1).left() + 2, list_.cellRect(2, 1).bottom() - 1));
}
