#pragma once
// A plain one-line edit box of the run time; the program only writes and reads its Content.
#include <QLineEdit>

#include <string>

class EditBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit EditBox(QWidget* parent = nullptr);

    void setContent(const std::string& text) { setText(QString::fromStdString(text)); }
    std::string content() const { return text().toStdString(); }
};
