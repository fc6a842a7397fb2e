#pragma once
// A vertical list of items, each an optional icon and a caption (category lists, the news list). Items
// are numbered from 1 in the order they were added. At most one item is selected.
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class ListboxEx : public QWidget {
    Q_OBJECT
  public:
    explicit ListboxEx(QWidget* parent = nullptr);

    // Appends an item and returns its 1-based number. A null icon leaves the item without one.
    int addItem(const std::string& caption, const QPixmap& icon = QPixmap());
    void deleteAll();
    int itemCount() const { return static_cast<int>(items_.size()); }
    // Empty for a number out of range.
    std::string itemCaption(int item) const;
    void setItemCaption(int item, const std::string& caption);
    // A number out of range changes nothing.
    void setItemIcon(int item, const QPixmap& icon);
    QPixmap itemIcon(int item) const;
    // Selecting an item unselects the others; unselecting the selected one leaves none selected.
    // `scrollTo` brings the item into view. A number out of range changes nothing.
    void setSelected(int item, bool selected, bool scrollTo = true);
    int selectedItem() const { return selected_; }
    // While suppressed, changes made through these calls are kept but not painted until the list is next
    // shown, resized or used (hover, click, wheel), or the suppression ends.
    void suppressRefresh(bool suppress);
    bool refreshSuppressed() const { return suppressed_; }
    // The item's rectangle in the list's own coordinates (empty when out of range or scrolled away).
    QRect itemRect(int item) const;
    void setItemHeight(int pixels);
    int itemHeight() const { return itemHeight_; }
    void setTextColour(unsigned rgb);

  signals:
    // A press and release on the same item (the item becomes selected first).
    void ItemClicked(int item);
    void ItemDoubleClicked(int item);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Item {
        QString caption;
        QPixmap icon;
    };
    int itemAt(const QPoint& pos) const;
    void scrollBy(int pixels);
    void repaintIfAllowed();

    std::vector<Item> items_;
    int selected_ = 0;
    int hovered_ = 0;
    int pressed_ = 0;
    int itemHeight_ = 30;
    int scroll_ = 0; // pixels scrolled from the top
    bool suppressed_ = false;
    unsigned textColour_ = 0x202020;
};
