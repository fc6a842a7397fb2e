#pragma once
// A row of big buttons, each an icon above a title (the main window's page toolbar), or a title alone
// (the home page's link bar). At most one button is selected; a click (press and release on one button)
// reports its 1-based index.
#include "kit/ButtonRowTracker.h"
#include "platform/Text.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

class ToolbarEx : public QWidget {
    Q_OBJECT
  public:
    explicit ToolbarEx(QWidget* parent = nullptr);

    // Appends a button and returns its 1-based index. An icon that does not decode leaves the button
    // without an icon.
    int addButton(const Bytes& pngIcon, const std::string& title, int width, quintptr value);
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    std::string buttonTitle(int index) const;
    // An index out of range changes nothing.
    void setButtonTitle(int index, const std::string& title);
    quintptr buttonValue(int index) const;
    // Selecting a button unselects the others; unselecting the selected one leaves none selected.
    // An index out of range changes nothing.
    void setSelected(int index, bool selected, bool redraw = true);
    int selectedIndex() const { return selected_; }
    void setTextColour(unsigned rgb);
    unsigned textColour() const { return textColour_; }
    QRect buttonRect(int index) const;

  signals:
    void ButtonClicked(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    struct Button {
        QPixmap icon;
        QString title;
        int width = 0;
        quintptr value = 0;
    };
    int buttonAt(const QPoint& pos) const;

    std::vector<Button> buttons_;
    int selected_ = 0;
    ButtonRowTracker tracker_;
    unsigned textColour_ = 0xFFFFFF;
};
