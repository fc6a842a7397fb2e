#pragma once
// A skinned multi-line text box (the update notes): read-only by default, scrolls when the text is long.
// It shows whole lines only: the box's height is shared out so that no line is cut by its lower edge.
#include <QPlainTextEdit>

#include <string>

class EditboxEx : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit EditboxEx(QWidget* parent = nullptr);

    // "\r\n" and "\n" both break lines. content() gives back the text exactly as set (line ends included)
    // until the box is edited; after an edit it gives the text shown, with "\n" line ends.
    void setContent(const std::string& text);
    std::string content() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int linePitch() const;
    void fitWholeLines();

    std::string content_;
};
