#include "online/ui/UpdateWindow.h"

#include "kit/ButtonEx.h"
#include "kit/EditboxEx.h"
#include "kit/LabelEx.h"
#include "kit/ProgressbarEx.h"
#include "kit/Timer.h"
#include "kit/WindowEx.h"
#include "online/UpdateInstall.h"
#include "online/UpdatePage.h"
#include "platform/Download.h"
#include "platform/Files.h"
#include "platform/HttpReadFile.h"
#include "platform/Text.h"
#include "platform/Threads.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/Shell.h"
#include "state/Globals.h"
#include "ui_UpdateWindow.h"

#include <QCloseEvent>

#include <atomic>
#include <mutex>

namespace {

const char* const kExecutable = "澄岚工具箱";
const char* const kPending = "澄岚工具箱x";
const char* const kDownload = "澄岚工具箱.bak";
const char* const kNotesFile = "澄岚工具箱更新说明.txt";
const std::string kAdviceTitle = "温馨提示：";

// A signature file is a few hundred bytes; anything much larger is not one.
HttpReadLimits SignatureLimits() {
    HttpReadLimits limits;
    limits.maxBodyBytes = 64 * 1024;
    limits.connectTimeout = std::chrono::milliseconds(5000);
    limits.stall = std::chrono::milliseconds(10000);
    return limits;
}

} // namespace

struct UpdateRun {
    Globals* globals = nullptr;
    UpdateSettings settings;
    std::string runFolder; // without a trailing "/"
    std::vector<QPointer<QWidget>> hiddenInOrder;
    std::vector<QPointer<QWidget>> shownBeforeUpdate; // window thread only
    QPointer<UpdateWindow> window;
    std::atomic<bool> offered{false}; // the update runs at most once per program run
    std::string downloadUrl;          // written before AddTask, read by the task's events
    std::string offeredVersion;       // the version the prompt offered; the build must be signed as it

    // The finish's rename and attribute changes and the cleanup's removals never interleave; once the
    // cleanup has run, nothing the download does may leave a build behind.
    std::mutex fileMutex;
    bool abandoned = false;

    std::string path(const char* name) const { return runFolder + "/" + name; }
};

// ---- the window ---------------------------------------------------------------------------------

UpdateWindow::UpdateWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::UpdateWindow>()),
      run_(std::make_shared<UpdateRun>()) {
    ui_->setupUi(this);
    setObjectName("UpdateWindow");
    setFixedSize(300, 185);
    run_->window = this;
    时钟1 = new Timer(this);
    时钟1->setObjectName("时钟1");
    ui_->标签EX1->setCaption("更新信息：");
    ui_->编辑框1->setReadOnly(true);
    ui_->标签2->setCaption("总进度：0%");
    ui_->标签3->setCaption("正在下载中..");
    ui_->进度条1->setPosition(0);
    ui_->按钮2->setCaption("点击进入此次更新备份下载地址");
    ui_->按钮1->setCaption("取消");
    // The skin button has no skin centre to open here.
    ui_->窗口EX1->setCaptionButtonVisible(1, false);
    connect(时钟1, &Timer::Tick, this, &UpdateWindow::UpdateWindowOnProgressTimer);
    connect(ui_->按钮1, &ButtonEx::Clicked, this, &UpdateWindow::UpdateWindowOnMainButton);
    connect(ui_->按钮2, &ButtonEx::Clicked, this, &UpdateWindow::UpdateWindowOnBackupButton);
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::UpdateWindowOnCreated() {}

void UpdateWindow::attach(Globals& globals, UpdateSettings settings,
                          const std::vector<QWidget*>& hiddenInOrder) {
    run_->globals = &globals;
    std::string folder = settings.runFolder.empty() ? RunDirectory() : settings.runFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    run_->runFolder = folder;
    run_->settings = std::move(settings);
    run_->hiddenInOrder.assign(hiddenInOrder.begin(), hiddenInOrder.end());
}

std::function<void()> UpdateWindow::promptForUpdateRoutine() const {
    return [run = run_] { PromptForUpdate(run); };
}

EditboxEx* UpdateWindow::notes() const {
    return ui_->编辑框1;
}
LabelEx* UpdateWindow::percentLine() const {
    return ui_->标签2;
}
LabelEx* UpdateWindow::stateLine() const {
    return ui_->标签3;
}
ProgressbarEx* UpdateWindow::progressBar() const {
    return ui_->进度条1;
}
ButtonEx* UpdateWindow::backupButton() const {
    return ui_->按钮2;
}
ButtonEx* UpdateWindow::mainButton() const {
    return ui_->按钮1;
}

std::string UpdateWindow::runPath(const std::string& name) const {
    return run_->runFolder + "/" + name;
}

void UpdateWindow::UpdateWindowOnProgressTimer() {
    // After the finish (or a refusal) the display is final: a tick already queued changes nothing.
    if (finished_ || !run_->globals)
        return;
    Globals& g = *run_->globals;
    const std::int64_t done = g.UpdateDownload->GetDoneLength();
    // Written by the download manager's thread; read whole.
    const double total = std::atomic_ref<double>(g.UpdateTotalSize).load();
    ui_->进度条1->setPosition(ProgressPosition(done, total));
    ui_->标签2->setCaption("总进度：" + std::to_string(ui_->进度条1->position()) + "%");
}

void UpdateWindow::UpdateWindowOnMainButton() {
    const std::string caption = ui_->按钮1->caption();
    if (caption == "取消") {
        if (ShowMessageBox("正在更新,是否停止？\r\n\r\n点击[确定],停止下载\r\n点击[取消],继续下载", 1,
                           kAdviceTitle) != 0)
            return;
        Cleanup();
        OpenUrl(run_->settings.productSiteAddress);
        ExitProgram(0);
    }
    if (caption == "完成") {
        ShowMessageBox("如杀毒软件拦截,请点击允许即可！", 0, kAdviceTitle);
        RunProgram(runPath(kPending));
        ExitProgram(0);
    }
    if (caption == "关闭")
        close();
}

void UpdateWindow::UpdateWindowOnBackupButton() {
    if (run_->globals)
        OpenUrl(run_->globals->BackupDownloadUrl.get());
}

bool UpdateWindow::UpdateWindowOnClosing() {
    // After a refusal nothing is downloading and nothing was installed: the program goes on.
    if (refused_) {
        returnToMainWindow();
        return true;
    }
    if (ShowMessageBox("退出后工具箱可能会更新失败,确认退出？", 1, kAdviceTitle) != 0)
        return false;
    Cleanup();
    OpenUrl(run_->settings.productSiteAddress);
    ExitProgram(0);
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    if (!UpdateWindowOnClosing())
        event->ignore();
}

void UpdateWindow::Cleanup() {
    {
        std::lock_guard lock(run_->fileMutex);
        run_->abandoned = true;
    }
    // The download stops first, so it cannot put a file back after the removals.
    if (run_->globals)
        run_->globals->UpdateDownload->DestroyTask();
    std::lock_guard lock(run_->fileMutex);
    RemoveFile(runPath(kPending));
    RemoveFile(runPath(kDownload));
    ChangeFileAttributes(runPath(kExecutable), 0);
}

void UpdateWindow::returnToMainWindow() {
    // The main window first, so this is never the last window open.
    for (auto it = run_->shownBeforeUpdate.rbegin(); it != run_->shownBeforeUpdate.rend(); ++it)
        if (*it)
            (*it)->setVisible(true);
    run_->shownBeforeUpdate.clear();
}

void UpdateWindow::showFinish() {
    finished_ = true;
    ui_->进度条1->setPosition(100);
    ui_->按钮1->setCaption("完成");
    时钟1->setPeriod(0);
    ui_->标签3->setCaption("更新完成！");
    ui_->进度条1->setPosition(100);
    ui_->标签2->setCaption("总进度：100%");
}

void UpdateWindow::showRefusal(const std::string& state, const std::string& text) {
    finished_ = true;
    refused_ = true;
    时钟1->setPeriod(0);
    ui_->按钮1->setCaption("关闭");
    // Without update information there was nothing to check; the state line already says why.
    if (infoUnread_)
        return;
    ui_->标签3->setCaption(state);
    ui_->编辑框1->setContent(text);
}

void UpdateWindow::showUpdateInfoUnread() {
    infoUnread_ = true;
    ui_->标签3->setCaption("信息读取失败");
}

// ---- the routines off the window thread ------------------------------------------------------------

namespace {

// Runs `fn` with the window on the window thread, in call order; dropped when the window is gone.
void WithWindow(const UpdateRun& run, std::function<void(UpdateWindow&)> fn) {
    QPointer<UpdateWindow> window = run.window;
    if (!window)
        return;
    OnWindowThread(window.data(), [window, fn = std::move(fn)] {
        if (window)
            fn(*window);
    });
}

DownloadEventRoutine UpdateDownloadCallback(std::shared_ptr<UpdateRun> run) {
    return [run = std::move(run)](int type, int task, std::int64_t value, int fourth, int fifth) {
        return OnUpdateDownloadEvent(*run, type, task, value, fourth, fifth);
    };
}

} // namespace

void PromptForUpdate(const std::shared_ptr<UpdateRun>& run) {
    if (!run->globals)
        return;
    Globals& g = *run->globals;
    const std::string remote = g.RemoteVersion.get();
    if (!UpdateOffered(g.VersionText.get(), remote))
        return;
    if (ShowMessageBox(UpdatePromptText(remote), 1, std::string("更新提示：")) != 0)
        return;
    ShowMessageBox("如果杀毒软件提示拦截，请点击允许。\r\n如更新失败，请手动进入官网下载最新版！", 0,
                   kAdviceTitle);
    if (run->offered.exchange(true))
        return;
    run->offeredVersion = remote;
    WriteFileBytes(run->path(kNotesFile), UpdateNotesText(SiteHostOf(run->settings.productSiteAddress)));
    WithWindow(*run, [](UpdateWindow& w) { w.setVisible(true); });
    OnWindowThread([run] {
        for (const QPointer<QWidget>& w : run->hiddenInOrder)
            if (w) {
                if (!w->isHidden())
                    run->shownBeforeUpdate.push_back(w);
                w->setVisible(false);
            }
    });
    StartSelfUpdateThread(run);
}

void StartSelfUpdateThread(const std::shared_ptr<UpdateRun>& run) {
    StartThread([run] { StartSelfUpdate(run); });
}

void StartSelfUpdate(const std::shared_ptr<UpdateRun>& run) {
    if (!run->globals || run->globals->Released)
        return;
    Globals& g = *run->globals;
    WithWindow(*run, [](UpdateWindow& w) { w.progressTimer()->setPeriod(1000); });
    ChangeFileAttributes(run->path(kExecutable), kHiddenAttribute);
    const std::string page = ToText(HttpReadFile(run->settings.updatePageAddress));
    const UpdateInfo info = ParseUpdatePage(page);
    g.BackupDownloadUrl.set(info.BackupUrl);
    WithWindow(*run, [notes = info.Notes](UpdateWindow& w) { w.notes()->setContent(notes); });
    if (info.DownloadUrl.empty())
        WithWindow(*run, [](UpdateWindow& w) { w.showUpdateInfoUnread(); });
    if (g.Released)
        return;
    run->downloadUrl = info.DownloadUrl;
    TaskParam& p = *g.UpdateTaskParam;
    p.Direction = 4096;
    p.Url = info.DownloadUrl;
    p.StopWait = 1000;
    p.Connections = 5;
    // The run folder is the current folder from start-up on; naming it keeps a test's run folder honest.
    p.LocalFile = run->path(kDownload);
    p.ConnectTimeout = 5000;
    p.SendTimeout = 5000;
    p.ReceiveTimeout = 10000;
    p.BlockSize = 10240;
    p.EventRoutine = UpdateDownloadCallback(run);
    g.UpdateDownload->AddTask(p);
}

int OnUpdateDownloadEvent(UpdateRun& run, int type, int task, std::int64_t value, int fourth, int fifth) {
    if (!run.globals)
        return 0;
    Globals& g = *run.globals;
    if (type == DownloadEventTotalLength) {
        std::atomic_ref<double>(g.UpdateTotalSize).store(static_cast<double>(value));
        return 0;
    }
    if (type != DownloadEventTaskEnded)
        return 0;

    // The download is taken only with a valid signature over the file as written; the signature is
    // read from beside the download's address.
    const bool complete = fourth == 1;
    const bool keyed = !run.settings.publicKey.empty();
    std::optional<std::string> signature;
    if (complete && keyed) {
        if (auto bytes = TryHttpReadFile(run.downloadUrl + ".minisig", SignatureLimits()))
            signature = std::string(bytes->begin(), bytes->end());
    }
    CheckedDownload checked = CheckDownloadedBuild(run.path(kDownload), run.path(kPending), complete,
                                                   signature, run.settings.publicKey, run.offeredVersion);
    // The check may take a while on a large file; only the placing shares the lock with the cleanup.
    std::lock_guard lock(run.fileMutex);
    if (run.abandoned) {
        // The user has left: whatever the task wrote goes, and the build stays as it was.
        RemoveFile(run.path(kDownload));
        return 0;
    }
    const InstallOutcome outcome = PlaceCheckedBuild(checked, run.path(kDownload), run.path(kPending));
    if (outcome.result != InstallResult::Installed) {
        ChangeFileAttributes(run.path(kExecutable), 0);
        WithWindow(run,
                   [state = InstallRefusalState(outcome.result), text = InstallRefusalText(outcome.result)](
                       UpdateWindow& w) { w.showRefusal(state, text); });
        return 0;
    }
    ChangeFileAttributes(run.path(kPending), 0);
    ChangeFileAttributes(run.path(kExecutable), kHiddenAttribute);
    WithWindow(run, [](UpdateWindow& w) { w.showFinish(); });
    return 0;
}
