/*
 * Shows six skin thumbnails with a tick on the skin in use, applies a pressed skin through the
 * main window and stores its number in the skin INI file. The constructor builds the controls and
 * connects them. SkinCentreWindowOnCreated must run afterwards to load every picture and read the
 * INI, because the ticks have no picture before it. The loading timer only swaps the loading cover
 * for the gallery.
 */
#include "app/SkinCentreWindow.h"

#include "Artwork.h"
#include "app/MainWindow.h"
#include "kit/LabelEx.h"
#include "kit/PicBox.h"
#include "kit/PictureEx.h"
#include "kit/ShapeframeEx.h"
#include "kit/Timer.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "ui_SkinCentreWindow.h"

namespace {
constexpr const char* kCaptions[6] = {"默认皮肤", "青碧流光", "落日余晖", "黑色简约", "梦幻紫", "梦幻紫"};
}

SkinCentreWindow::SkinCentreWindow(Globals& globals, MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), globals_(globals), mainWindow_(mainWindow),
      ui_(std::make_unique<Ui::SkinCentreWindow>()) {
    ui_->setupUi(this);
    setFixedSize(550, 329);
    loadingTimer_ = new Timer(this);
    loadingTimer_->setObjectName("时钟1");
    connect(loadingTimer_, &Timer::Tick, this, &SkinCentreWindow::SkinCentreWindowOnLoadingTimer);
    ui_->图片框1->setStyleSheet("background: white;");
    ui_->标签1->setAlignment(Qt::AlignCenter);
    LabelEx* captions[6] = {ui_->标签EX1, ui_->标签EX2, ui_->标签EX3,
                            ui_->标签EX4, ui_->标签EX5, ui_->标签EX6};
    for (int k = 0; k < 6; ++k)
        captions[k]->setCaption(kCaptions[k]);
    // Ticks 2 to 6 start hidden: they show only where the INI value is none of the six skins.
    for (int k = 2; k <= 6; ++k)
        tick(k)->setElementVisible(false);
    // k is captured by value, so each thumbnail reports its own number; the press position is
    // ignored.
    for (int k = 1; k <= 6; ++k)
        connect(thumbnail(k), &PictureEx::LeftButtonDown, this, [this, k](int, int) { OnThumbnailClick(k); });
}

SkinCentreWindow::~SkinCentreWindow() = default;

PictureEx* SkinCentreWindow::thumbnail(int k) const {
    PictureEx* all[6] = {ui_->图片框EX1, ui_->图片框EX2, ui_->图片框EX3,
                         ui_->图片框EX4, ui_->图片框EX5, ui_->图片框EX6};
    // A number outside 1 to 6 gives null; every caller in this file stays within that range.
    return (k >= 1 && k <= 6) ? all[k - 1] : nullptr;
}

PictureEx* SkinCentreWindow::tick(int k) const {
    PictureEx* all[6] = {ui_->对勾1, ui_->对勾2, ui_->对勾3, ui_->对勾4, ui_->对勾5, ui_->对勾6};
    return (k >= 1 && k <= 6) ? all[k - 1] : nullptr;
}

QWidget* SkinCentreWindow::gallery() const {
    return ui_->外形框EX1;
}
QWidget* SkinCentreWindow::loadingCover() const {
    return ui_->图片框1;
}

// A k outside 1 to 6 hides all six ticks.
void SkinCentreWindow::ShowOnlyTick(int k) {
    for (int n = 1; n <= 6; ++n)
        tick(n)->setElementVisible(n == k);
}

void SkinCentreWindow::SkinCentreWindowOnCreated() {
    ui_->图片框2->setPicture(ArtworkBytes(":/skins/loading.gif"));
    // Tick 1 is made visible before the INI is read, so it stays the one shown when the stored
    // value matches no skin.
    ui_->对勾1->setElementVisible(true);
    const Bytes tickPicture = ArtworkBytes(":/skins/tick.png");
    for (int k = 1; k <= 6; ++k)
        tick(k)->setPicture(tickPicture);
    for (int k = 1; k <= 6; ++k)
        thumbnail(k)->setPicture(ArtworkBytes(QString(":/skins/thumb%1.png").arg(k).toUtf8().constData()));
    loadingTimer_->setPeriod(1500);
    const std::string ini = SkinIniPath(globals_);
    if (FileExists(ini)) {
        // The value is compared as whole text with "1" to "6", so "02" or " 2" selects nothing;
        // CurrentSkin still takes it as read.
        const std::string skin = ReadIniValue(ini, "皮肤中心", "当前皮肤");
        globals_.CurrentSkin.set(skin);
        for (int k = 1; k <= 6; ++k)
            if (skin == std::to_string(k))
                ShowOnlyTick(k);
    } else {
        ShowOnlyTick(1);
    }
}

void SkinCentreWindow::SkinCentreWindowOnLoadingTimer() {
    // 999 lies beyond the window's fixed width of 550, so the cover moves out of view and the
    // gallery at 10 shows.
    ui_->外形框EX1->setLeft(10);
    ui_->图片框1->setLeft(999);
}

void SkinCentreWindow::OnThumbnailClick(int k) {
    ShowOnlyTick(k);
    mainWindow_.ApplySkin(k);
    // The number is stored as text, the same form that SkinCentreWindowOnCreated compares.
    WriteIniValue(SkinIniPath(globals_), "皮肤中心", "当前皮肤", std::to_string(k));
}
