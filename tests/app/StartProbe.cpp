// The program's own start (AppMain) without its workers, on the folders its environment names. Once the
// start has run and the message loop turns, it prints the texts of Qt's standard save dialog and message
// box, one "name=text" a line, and ends as the program ends.
#include "app/AppMain.h"
#include "app/AppSettings.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void Print(const char* name, const QAbstractButton* button) {
    std::printf("%s=%s\n", name, button ? button->text().toUtf8().constData() : "");
}

void PrintStandardTexts() {
    QFileDialog save(nullptr, "另存为");
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    const auto* saveButtons = save.findChild<QDialogButtonBox*>();
    Print("save", saveButtons ? saveButtons->button(QDialogButtonBox::Save) : nullptr);
    Print("save-cancel", saveButtons ? saveButtons->button(QDialogButtonBox::Cancel) : nullptr);
    const auto* lookIn = save.findChild<QLabel*>("lookInLabel");
    std::printf("look-in=%s\n", lookIn ? lookIn->text().toUtf8().constData() : "");
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    Print("ok", box.button(QMessageBox::Ok));
    Print("cancel", box.button(QMessageBox::Cancel));
    std::fflush(stdout);
}

// Runs as the application is made, before AppMain goes on with its start.
void PrintOnceStarted() {
    QTimer::singleShot(0, [] {
        PrintStandardTexts();
        QCoreApplication::exit(0);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(PrintOnceStarted)

int main(int, char** argv) {
    AppSettings settings = AppSettings::Compiled();
    settings.startWorkers = false;
    settings.visitCounterAddress.clear();
    return AppMain(1, argv, settings);
}
