/*
 * Builds and runs the program's main window. The constructor sets up the frameless, fixed-size
 * frame and its two signal hookups. MainWindowOnCreated must then run once to settle the run and
 * base folders, take the single-instance guard, apply the remembered skin, create the six hosted
 * pages, fill the page toolbar and wire the start-up chain. Page switching shows either one hosted
 * page or the embedded web view, and the web view may also be driven from workers through posts to
 * the window thread.
 */
#include "app/MainWindow.h"

#include "Artwork.h"
#include "app/HomePage.h"
#include "app/ProcessWindows.h"
#include "app/ShareButtons.h"
#include "app/SkinCentreWindow.h"
#include "catalogue/PackUnpacking.h"
#include "catalogue/ui/CatalogPage.h"
#include "catalogue/ui/FirstFill.h"
#include "catalogue/ui/MediaPage.h"
#include "kit/BalloonTip.h"
#include "kit/HtmlViewer.h"
#include "kit/LabelEx.h"
#include "kit/PictureEx.h"
#include "kit/ToolbarEx.h"
#include "kit/WindowEx.h"
#include "online/FileHostLink.h"
#include "online/RemoteInfo.h"
#include "online/ui/GreenDownload.h"
#include "online/ui/UpdateWindow.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Shell.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QUrl>

namespace {

constexpr int kParkedLeft = 999;
constexpr unsigned kWhite = 0xFFFFFF;

constexpr const char* kPageButtonTitles[7] = {"软件首页", "编程教学", "游戏工具", "综合工具",
                                              "电影速递", "在线音乐", "搞笑视频"};

} // namespace

std::string SkinIniPath(const Globals& globals) {
    return globals.BaseFolder.get() + "/配置.ini";
}

Bytes SkinPicture(int k) {
    return ArtworkBytes(QString(":/skins/skin%1.png").arg(k).toUtf8().constData());
}

Bytes PageButtonIcon(int k) {
    return ArtworkBytes(QString(":/toolbar/page%1.png").arg(k).toUtf8().constData());
}

MainWindow::MainWindow(Globals& globals, AppSettings settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), globals_(globals),
      settings_(std::move(settings)), ui_(std::make_unique<Ui::MainWindow>()),
      chain_(std::make_unique<StartupChain>(globals)) {
    ui_->setupUi(this);
    // The size is fixed before any page is attached, so AttachPageWindow's geometry works out to
    // 681 by 400 at (2, 108) for every page.
    setFixedSize(685, 530);
    // The web view reports its address in URL normal form; the music address is kept in that form too,
    // so the "already showing it" test compares like with like.
    if (const std::string web = NormaliseWebAddress(settings_.musicPageAddress); !web.empty())
        settings_.musicPageAddress = WebUrl(web).toString().toStdString();
    ui_->公告标签->setCaption("公告：载入中请稍后！");
    ui_->图片框EX1->setPicture(ArtworkBytes(":/main/logo.png"));
    if (!settings_.visitCounterAddress.empty())
        ui_->人数统计->setAddress(settings_.visitCounterAddress);
    connect(ui_->窗口EX1, &WindowEx::ControlButtonClicked, this, &MainWindow::MainWindowOnFrameButton);
    connect(ui_->工具条_大图标, &ToolbarEx::ButtonClicked, this, &MainWindow::MainWindowOnPageToolbarClick);
}

MainWindow::~MainWindow() = default;

WindowEx* MainWindow::frame() const {
    return ui_->窗口EX1;
}
ToolbarEx* MainWindow::pageToolbar() const {
    return ui_->工具条_大图标;
}
LabelEx* MainWindow::announcement() const {
    return ui_->公告标签;
}
HtmlViewer* MainWindow::player() const {
    return ui_->播放器;
}
SkinCentreWindow* MainWindow::skinCentre() const {
    return skinCentre_.data();
}
BalloonTip* MainWindow::balloon() const {
    return ui_->气球提示框1;
}

// Page numbers follow the hosted-page order, not the toolbar: toolbar button 7 shows page 6, and
// toolbar button 6 has no page here. Any number outside 1 to 6 gives nullptr, and all six are
// nullptr until MainWindowOnCreated has made them.
QWidget* MainWindow::page(int number) const {
    switch (number) {
    case 1:
        return homePage_;
    case 2:
        return programmingPage_;
    case 3:
        return gameToolsPage_;
    case 4:
        return generalToolsPage_;
    case 5:
        return moviePage_;
    case 6:
        return funnyVideoPage_;
    default:
        return nullptr;
    }
}

void MainWindow::SwapPendingUpdate() {
    // A run folder given in the settings wins over the process's own. Trailing slashes are
    // trimmed, so "/opt/app//" becomes "/opt/app" before the file names are joined.
    std::string run = settings_.runFolder.empty() ? RunDirectory() : settings_.runFolder;
    while (!run.empty() && run.back() == '/')
        run.pop_back();
    // Nothing happens unless a build waits under the name with the extra x; if it does, the
    // current build is removed and the waiting one takes its name.
    if (!FileExists(run + "/澄岚工具箱x"))
        return;
    RemoveFile(run + "/澄岚工具箱");
    // The run folder is the current folder, so this is the bare name's place; naming it keeps tests that
    // give their own run folder honest.
    RenameFile(run + "/澄岚工具箱x", run + "/澄岚工具箱");
    // The old build was hidden while the update ran; hiding goes by name, so the new one would inherit it.
    ChangeFileAttributes(run + "/澄岚工具箱", 0);
}

void MainWindow::MainWindowOnCreated() {
    SwapPendingUpdate();
    // After this the base folder ends in a slash, e.g. "/data" becomes "/data/". It is published
    // before the single-instance guard, whose name is derived from it.
    std::string base = settings_.baseFolder.empty() ? BaseFolderPath() : settings_.baseFolder;
    if (base.empty() || base.back() != '/')
        base += '/';
    globals_.BaseFolder.set(base);
    EnsureSingleInstance(globals_, settings_.instanceGuardName, true, std::string("请勿重复运行！"), 48);

    const std::string skin = ReadIniValue(SkinIniPath(globals_), "皮肤中心", "当前皮肤");
    globals_.CurrentSkin.set(skin);
    // Whole-text tests in order; an empty value applies skin 1 and does not also run the "1" row.
    static const char* const kValues[] = {"", "1", "2", "3", "4", "5", "6"};
    // A stored "3" applies skin 3 and writes "3" back, and an empty value applies skin 1 and
    // writes "1". Any other text, such as "9", matches no row, so no skin is applied and the INI
    // file is left as it was.
    for (int row = 0; row < 7; ++row) {
        if (skin == kValues[row]) {
            const int k = row == 0 ? 1 : row;
            ApplySkin(k);
            WriteIniValue(SkinIniPath(globals_), "皮肤中心", "当前皮肤", std::to_string(k));
            break;
        }
    }

    globals_.VersionText.set("V5.5");
    // With the flag at 0, toolbar buttons 2 to 7 only show the please-wait balloon until the flag
    // reads 1.
    globals_.InitialisedFlag = 0;
    ui_->窗口EX1->setTitleText("澄岚工具箱 5.5");

    // Each page is parented and hidden by AttachPageWindow before its OnCreated runs. The home
    // page receives ShowInitialisingTip so its hovers and clicks can show this window's balloon.
    homePage_ = new HomePage(globals_, settings_.linkNewsPageAddress, [this] { ShowInitialisingTip(); });
    AttachPageWindow(homePage_);
    homePage_->HomePageOnCreated();
    programmingPage_ = new CatalogPage(CatalogPageId::Programming, globals_);
    AttachPageWindow(programmingPage_);
    programmingPage_->OnCreated();
    gameToolsPage_ = new CatalogPage(CatalogPageId::GameTools, globals_);
    AttachPageWindow(gameToolsPage_);
    gameToolsPage_->OnCreated();
    funnyVideoPage_ = new MediaPage(MediaPageId::FunnyVideo, globals_);
    AttachPageWindow(funnyVideoPage_);
    funnyVideoPage_->OnCreated();
    moviePage_ = new MediaPage(MediaPageId::Movie, globals_);
    AttachPageWindow(moviePage_);
    moviePage_->OnCreated();
    generalToolsPage_ = new CatalogPage(CatalogPageId::GeneralTools, globals_);
    AttachPageWindow(generalToolsPage_);
    generalToolsPage_->OnCreated();
    funnyVideoPage_->setPlayInWebView([this] { PlayInWebView(PlayerSource::FunnyVideoPage); });
    for (CatalogPage* page : {programmingPage_, gameToolsPage_, generalToolsPage_})
        page->setPlayInWebView([this](const std::string& url) { PlayAddressInWebView(url); });
    // The detail pages' share pictures and green download.
    const std::pair<CatalogPage*, FileHostPage> detailPages[] = {
        {programmingPage_, FileHostPage::Programming},
        {gameToolsPage_, FileHostPage::GameTools},
        {generalToolsPage_, FileHostPage::GeneralTools}};
    for (const auto& [page, fileHostPage] : detailPages) {
        BindShareButtons(page, settings_);
        BindGreenDownload(page, globals_, fileHostPage, FileHostNameOf(settings_.fileHostAddress));
    }

    // The data stored with each toolbar button is the address of what it shows, in button order.
    // Button 6 carries this window itself, since its click shows the embedded web view rather than
    // a page.
    QWidget* const buttonPages[7] = {
        homePage_, programmingPage_, gameToolsPage_, generalToolsPage_, moviePage_, this, funnyVideoPage_};
    for (int k = 1; k <= 7; ++k)
        ui_->工具条_大图标->addButton(PageButtonIcon(k), kPageButtonTitles[k - 1], 78,
                                      reinterpret_cast<quintptr>(buttonPages[k - 1]));
    ui_->工具条_大图标->setSelected(1, true);
    globals_.CurrentPage = 1;
    homePage_->setVisible(true);

    updateWindow_ = std::make_unique<UpdateWindow>();
    updateWindow_->UpdateWindowOnCreated();

    // The chain is wired only after the pages and the update window exist, because the wiring
    // takes their starters and handles. Workers start only when the settings ask for it, so the
    // window can be built without starting the chain.
    WireStartupChain();
    if (settings_.startWorkers)
        StartStartupChain();
}

void MainWindow::AttachPageWindow(QWidget* page) {
    page->setParent(this);
    page->setVisible(false);
    page->setGeometry(2, 108, width() - 4, height() - 130);
}

void MainWindow::ApplySkin(int k) {
    ui_->窗口EX1->setBackgroundPicture(SkinPicture(k));
    ui_->窗口EX1->setTitleTextColour(kWhite);
    ui_->公告标签->setTextColour(kWhite);
    ui_->工具条_大图标->setTextColour(kWhite);
}

void MainWindow::MainWindowOnClosing() {
    DeleteDirectory(globals_.BaseFolder.get() + "/澄岚工具箱资源");
    ExitProgram(0);
}

// The close request is ignored. The program ends through MainWindowOnClosing instead, which
// deletes the resource folder under the base folder and exits with code 0.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    MainWindowOnClosing();
}

void MainWindow::MainWindowOnFrameButton(int index) {
    if (index != 1)
        return;
    // A skin centre that is still open is brought to the front instead of opening a second one.
    // WA_DeleteOnClose clears the QPointer when that window closes, so the next click builds a new
    // one.
    if (skinCentre_) {
        skinCentre_->raise();
        skinCentre_->activateWindow();
        return;
    }
    skinCentre_ = new SkinCentreWindow(globals_, *this);
    skinCentre_->setAttribute(Qt::WA_DeleteOnClose);
    skinCentre_->SkinCentreWindowOnCreated();
    skinCentre_->show();
}

void MainWindow::MainWindowOnSizeChanged() {}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MainWindowOnSizeChanged();
}

void MainWindow::ShowInitialisingTip() {
    const int x = MouseX();
    const int y = MouseY();
    ui_->气球提示框1->ShowBalloon(x, y, "正在初始化中，请稍后！", -1, true);
}

void MainWindow::ParkPlayer() {
    ui_->播放器->setVisible(false);
    // The web view is hidden and moved to left position 999, which keeps it out of the page area
    // while a page is shown.
    ui_->播放器->setLeft(kParkedLeft);
}

void MainWindow::ShowOnlyPage(QWidget* shown) {
    for (int n = 1; n <= 6; ++n)
        if (page(n) != shown)
            page(n)->setVisible(false);
    shown->setVisible(true);
}

void MainWindow::MainWindowOnPageToolbarClick(int index) {
    // CurrentPage is set before any test, so a click during initialisation still moves the
    // selection and CurrentPage even though the shown page does not change.
    ui_->工具条_大图标->setSelected(index, true, true);
    globals_.CurrentPage = index;
    const int current = globals_.CurrentPage;
    if (current == 1) {
        ShowOnlyPage(homePage_);
        ParkPlayer();
        return;
    }
    if (current < 2 || current > 7)
        return;
    if (globals_.InitialisedFlag.load() != 1) {
        ShowInitialisingTip();
        return;
    }
    // Button 6 hides all pages and shows the web view. The address is set only when it differs;
    // this works because the constructor stored the music address in the normal form the web view
    // reports, so returning to it does not reload it.
    if (current == 6) {
        for (int n = 1; n <= 6; ++n)
            page(n)->setVisible(false);
        ui_->播放器->setVisible(true);
        ui_->播放器->setLeft(2);
        if (ui_->播放器->address() != settings_.musicPageAddress)
            ui_->播放器->setAddress(settings_.musicPageAddress);
        return;
    }
    // Button 7 shows page 6 (funny videos); buttons 2 to 5 show pages 2 to 5.
    ShowOnlyPage(page(current == 7 ? 6 : current));
    ParkPlayer();
}

void MainWindow::PlayInWebView(PlayerSource source) {
    // The address is read from its shared text at call time, so the page's latest choice is the
    // one played.
    SharedText* address = nullptr;
    switch (source) {
    case PlayerSource::ProgrammingPage:
        address = &globals_.ProgrammingPageDetailUrl;
        break;
    case PlayerSource::GameToolsPage:
        address = &globals_.GameToolsPageDetailUrl;
        break;
    case PlayerSource::GeneralToolsPage:
        address = &globals_.GeneralToolsPageDetailUrl;
        break;
    case PlayerSource::FunnyVideoPage:
        address = &globals_.FunnyVideoPageRowUrl;
        break;
    }
    PlayAddressInWebView(address->get());
}

void MainWindow::PlayAddressInWebView(const std::string& url) {
    // Only the copy of url goes into the posted routine, so the caller's string may go away at
    // once. The web view is shown and placed before the six pages are hidden.
    OnWindowThread(this, [this, url] {
        ui_->播放器->setVisible(true);
        ui_->播放器->setLeft(2);
        ui_->播放器->setAddress(url);
        for (QWidget* p : {page(2), page(4), page(5), page(1), page(3), page(6)})
            p->setVisible(false);
    });
}

void MainWindow::WireStartupChain() {
    StartupChain& chain = *chain_;
    chain.infoAddressCipher = settings_.infoAddressCipher;
    chain.infoAddressKey = settings_.infoAddressKey;
    chain.connectivityTestUrl = settings_.connectivityTestAddress;
    chain.firstRefetchDelayMs = settings_.firstRefetchDelayMs;
    QPointer<LabelEx> announcement = ui_->公告标签;
    chain.setAnnouncement = [announcement](const std::string& caption) {
        OnWindowThread([announcement, caption] {
            if (announcement) // checked on the window thread, where the label may have gone
                announcement->setCaption(caption);
        });
    };
    chain.startCarousel = homePage_->carouselThreadStarter();
    chain.startLinkBarAndNews = homePage_->linkBarAndNewsThreadStarter();
    chain.startUnpack = [&chain] { UnpackResourcePackThread(chain); };
    // The home page is held through a QPointer, so arming the ring after the page is gone does
    // nothing.
    chain.armCarouselRing = [home = QPointer<HomePage>(homePage_)] {
        if (home)
            home->ArmCarouselRing();
    };
    auto fill = std::make_shared<FirstFill>();
    fill->globals = &globals_;
    fill->catalogPages = {programmingPage_->handle(), gameToolsPage_->handle(), generalToolsPage_->handle()};
    fill->mediaPages = {moviePage_->handle(), funnyVideoPage_->handle()};
    fill->showDoneBalloon = [window = QPointer<MainWindow>(this)] {
        if (window)
            window->balloon()->ShowBalloon(window->x() + 40, window->y() + 40, "初始化成功，感谢使用！", -1,
                                           true);
    };
    // These routines look up the chain's members when called, not when made. promptForUpdate,
    // which is assigned only at the end of this method, is therefore still reached by the fill.
    fill->armCarouselRing = [&chain] {
        if (chain.armCarouselRing)
            chain.armCarouselRing();
    };
    fill->promptForUpdate = [&chain] {
        if (chain.promptForUpdate)
            chain.promptForUpdate();
    };
    fill->waitMs = settings_.versionPromptDelayMs;
    chain.startFillAllLists = [fill] { FillAllListsThread(fill); };
    chain.startRefetch = [&chain] { RefetchRemoteInfoThread(chain); };
    updateWindow_->attach(
        globals_,
        {settings_.updatePageAddress, settings_.productSiteAddress, settings_.runFolder,
         settings_.updatePublicKey},
        {homePage_, programmingPage_, gameToolsPage_, generalToolsPage_, moviePage_, funnyVideoPage_, this});
    chain.promptForUpdate = updateWindow_->promptForUpdateRoutine();
}

void MainWindow::StartStartupChain() {
    // exchange(true) lets only the first call start the chain; later calls return at once.
    if (chain_->started.exchange(true))
        return;
    CheckNetworkAndFetchThread(*chain_);
}
