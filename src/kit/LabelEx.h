#pragma once
// A transparent text line: left-aligned, vertically centred, elided when too long. A label tall enough
// for several lines wraps the text and elides the last line that fits.
#include <QString>
#include <QWidget>

#include <string>

class LabelEx : public QWidget {
    Q_OBJECT
  public:
    explicit LabelEx(QWidget* parent = nullptr);

    void setCaption(const std::string& text);
    std::string caption() const { return caption_.toStdString(); }
    // For a fixed caption: a font small enough that the whole caption fits the label's width, which
    // would otherwise be cut.
    void fitCaptionToWidth();
    void setTextColour(unsigned rgb);
    unsigned textColour() const { return textColour_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    unsigned textColour_ = 0x000000;
};
