/*
 * Runs one download from the link check to the result. The constructor refuses an unusable link at
 * once; askAndStart gets a save path from the test responder or a save dialog, and start hands the
 * task to the download manager. The manager's thread writes only into a shared Watch through the
 * event routine, while a timer on the dialog's thread calls poll, which reads the Watch, checks
 * free disk room and redraws progress. poll ends either in finish, which turns a file error or
 * HTTP status into a DownloadFailure, or directly in fail; these ends, like cancel, set state_ and
 * emit ended.
 */
#include "kit/FileDownloadDialog.h"

#include "ui_FileDownloadDialog.h"

#include "platform/Files.h"
#include "platform/ui/Shell.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

namespace {

// Period of the timer that reads the Watch and redraws; the speed is averaged over about
// kSpeedWindow of these samples.
constexpr int kPollMs = 200;
constexpr auto kSpeedWindow = std::chrono::seconds(3);

// Guards saveResponder; askAndStart copies the responder under the lock and calls the copy after
// releasing it, so a responder that sets a new responder does not block on this non-recursive
// mutex.
std::mutex responderMutex;
SaveLocationResponder saveResponder;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Binary units, one decimal up to MB and two for GB: 1023 gives "1023 B", 1536 gives "1.5 KB".
std::string SizeText(std::int64_t bytes) {
    char buffer[32];
    if (bytes < 1024)
        std::snprintf(buffer, sizeof buffer, "%lld B", static_cast<long long>(bytes));
    else if (bytes < 1024 * 1024)
        std::snprintf(buffer, sizeof buffer, "%.1f KB", bytes / 1024.0);
    else if (bytes < 1024LL * 1024 * 1024)
        std::snprintf(buffer, sizeof buffer, "%.1f MB", bytes / (1024.0 * 1024));
    else
        std::snprintf(buffer, sizeof buffer, "%.2f GB", bytes / (1024.0 * 1024 * 1024));
    return buffer;
}

// Minutes and seconds below an hour, hours added from 3600 on: 75 gives "01:15", 3725 gives
// "1:02:05".
std::string DurationText(std::int64_t seconds) {
    char buffer[32];
    if (seconds >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return buffer;
}

// Maps the task's file errno to the failure shown; 0 means the file had no error, so finish then
// judges by the HTTP status instead.
DownloadFailure FailureOfFileError(int error) {
    switch (error) {
    case 0:
        return DownloadFailure::None;
    case ENAMETOOLONG:
        return DownloadFailure::NameTooLong;
    case ENOSPC:
    case EDQUOT:
        return DownloadFailure::DiskFull;
    case EFBIG:
        return DownloadFailure::FileTooLarge;
    case EACCES:
    case EPERM:
    case EROFS:
        return DownloadFailure::FolderNotWritable;
    case ENOENT:
    case ENOTDIR:
        return DownloadFailure::FolderMissing;
    default:
        return DownloadFailure::WriteFailed;
    }
}

// The save question opens here. A folder that does not exist would make the file dialog fall back to the
// current folder, which is the program's own.
QString SaveFolder() {
    // Empty when the platform names no download folder; mkpath also succeeds when the folder
    // already exists.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir().mkpath(downloads))
        return downloads;
    return QDir::homePath();
}

} // namespace

DownloadFailure LinkFailure(const std::string& link) {
    // Counts UTF-16 units plus the terminating zero, so a 1023-unit link passes and a 1024-unit
    // one is refused.
    if (Q(link).size() + 1 > kDownloadLinkCapacity)
        return DownloadFailure::AddressTooLong;
    return NormaliseWebAddress(link).empty() ? DownloadFailure::BadAddress : DownloadFailure::None;
}

std::string FileNameFromLink(const std::string& link) {
    // Decoding comes first, so an encoded "%2F" becomes "/" here and is then replaced below, and
    // the name cannot reach into another folder.
    QString name = QUrl(Q(link)).fileName(QUrl::FullyDecoded);
    for (QChar& c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            c = '_';
    // Trimming follows the replacement, so a name of only spaces also falls back to "download";
    // "." and ".." would name folders.
    name = name.trimmed();
    if (name.isEmpty() || name == "." || name == "..")
        return "download";
    return FitFileName(name.toStdString(), NAME_MAX);
}

void SetSaveLocationResponder(SaveLocationResponder responder) {
    std::lock_guard lock(responderMutex);
    saveResponder = std::move(responder);
}

// status enters only the ServerError text; the AddressTooLong text quotes the capacity less the
// terminating zero.
std::string DownloadFailureText(DownloadFailure failure, int status) {
    switch (failure) {
    case DownloadFailure::None:
        return {};
    case DownloadFailure::NoConnection:
        return "下载失败：无法连接到服务器，请检查网络连接后重试。";
    case DownloadFailure::ServerError:
        return "下载失败：服务器返回错误（HTTP " + std::to_string(status) + "），文件暂时无法下载。";
    case DownloadFailure::NameTooLong:
        return "下载失败：文件名太长，请换一个短一些的文件名。";
    case DownloadFailure::DiskFull:
        return "下载失败：磁盘空间不足，请清理磁盘或换一个保存位置。";
    case DownloadFailure::FileTooLarge:
        return "下载失败：文件太大，超过了所选位置允许的单个文件大小，请换一个保存位置。";
    case DownloadFailure::FolderNotWritable:
        return "下载失败：无法写入所选文件夹，请换一个保存位置。";
    case DownloadFailure::FolderMissing:
        return "下载失败：所选文件夹不存在，请重新选择保存位置。";
    case DownloadFailure::WriteFailed:
        return "下载失败：文件无法写入磁盘，请换一个保存位置后重试。";
    case DownloadFailure::Interrupted:
        return "下载失败：连接中断，文件没有下载完整。";
    case DownloadFailure::BadAddress:
        return "无法下载：地址无效，只能下载带服务器名的 http 或 https 地址。";
    case DownloadFailure::AddressTooLong:
        return "无法下载：地址太长（超过 " + std::to_string(kDownloadLinkCapacity - 1) + " 个字符）。";
    }
    // Reached only for a value outside the enumeration, since every listed case returns.
    return {};
}

// Written by the download manager's thread, read by the dialog's timer; the dialog itself is never
// reached from that thread.
struct FileDownloadDialog::Watch {
    // -1 until the manager reports a length; poll and showProgress treat 0 or less as unknown.
    std::atomic<std::int64_t> total{-1};
    // Stored after complete and status in the event routine, so a reader that sees ended set also
    // sees both.
    std::atomic<bool> ended{false};
    std::atomic<bool> complete{false};
    std::atomic<int> status{0};
};

FileDownloadDialog::FileDownloadDialog(const std::string& link, QueryEncoding linkQuery, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FileDownloadDialog>()), link_(link), linkQuery_(linkQuery) {
    ui_->setupUi(this);
    // Fixed to the form's size, so the label width used for eliding the address below stays the
    // width it is shown at.
    setFixedSize(size());
    ui_->文件名标签->setText(QStringLiteral("文件名：") + Q(FileNameFromLink(link)));
    const QString address = QStringLiteral("地址：") + Q(link);
    ui_->地址标签->setText(
        QFontMetrics(ui_->地址标签->font()).elidedText(address, Qt::ElideMiddle, ui_->地址标签->width()));
    ui_->地址标签->setToolTip(Q(link));
    ui_->状态标签->setText(QStringLiteral("请选择保存位置…"));
    connect(ui_->取消按钮, &ButtonEx::Clicked, this, [this] {
        if (state_ == State::Running || state_ == State::Asking)
            cancel();
        close();
    });
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(kPollMs);
    connect(pollTimer_, &QTimer::timeout, this, &FileDownloadDialog::poll);
    // state_ leaves Asking here, so the deferred askAndStart returns at once and the cancel button
    // only closes.
    if (const DownloadFailure refused = LinkFailure(link); refused != DownloadFailure::None)
        fail(refused, 0); // nothing to ask: the reason stands in the dialog
}

FileDownloadDialog::~FileDownloadDialog() {
    download_.DestroyTask();
}

std::string FileDownloadDialog::statusText() const {
    return ui_->状态标签->text().toStdString();
}

void FileDownloadDialog::askAndStart() {
    if (state_ != State::Asking)
        return;
    const std::string suggested = QDir(SaveFolder()).filePath(Q(FileNameFromLink(link_))).toStdString();
    SaveLocationResponder responder;
    {
        std::lock_guard lock(responderMutex);
        responder = saveResponder;
    }
    // The save dialog runs its own event loop, so the dialog may be cancelled or closed while it
    // waits; the state check below covers that.
    const std::string chosen =
        responder ? responder(suggested)
                  : QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), Q(suggested)).toStdString();
    if (state_ != State::Asking) // closed while the question was open
        return;
    // Declining counts as cancelled: ended is emitted and the dialog closes without a download.
    if (chosen.empty()) {
        state_ = State::Cancelled;
        emit ended(state_);
        close();
        return;
    }
    start(chosen);
}

void FileDownloadDialog::start(const std::string& savePath) {
    savePath_ = savePath;
    state_ = State::Running;
    ui_->保存位置标签->setText(QStringLiteral("保存到：") + Q(savePath));
    ui_->状态标签->setText(QStringLiteral("正在连接…"));
    ui_->取消按钮->setCaption("取消");
    // A new Watch for each start, kept alive by the routine's capture, so a late event from an
    // earlier task writes only into its own Watch.
    watch_ = std::make_shared<Watch>();
    samples_.clear();

    TaskParam param;
    param.Url = BrowserRequestAddress(NormaliseWebAddress(link_, linkQuery_));
    param.LocalFile = savePath;
    // Runs on the download manager's thread and touches only the captured Watch; the fourth
    // argument is read as 1 for a whole download, the fifth as the HTTP status.
    param.EventRoutine = [watch = watch_](int type, int, std::int64_t value, int fourth, int fifth) {
        if (type == DownloadEventTotalLength) {
            watch->total = value;
        } else if (type == DownloadEventTaskEnded) {
            watch->complete = fourth == 1;
            watch->status = fifth;
            watch->ended = true;
        }
        return 0;
    };
    download_.AddTask(param);
    pollTimer_->start();
}

void FileDownloadDialog::cancel() {
    if (state_ != State::Running && state_ != State::Asking)
        return;
    // The timer stops before the task goes, so no poll reads a destroyed task.
    pollTimer_->stop();
    download_.DestroyTask(); // removes the partial file; the chosen name is untouched
    state_ = State::Cancelled;
    ui_->状态标签->setText(QStringLiteral("下载已取消。"));
    emit ended(state_);
}

// Escape and the window's close land here; cancel does nothing unless the dialog is asking or
// running.
void FileDownloadDialog::reject() {
    cancel();
    QDialog::reject();
}

void FileDownloadDialog::poll() {
    if (state_ != State::Running)
        return;
    const std::int64_t total = watch_->total;
    if (watch_->ended) {
        // The task's file error must be read before the task is let go.
        const int fileError = download_.GetFileError();
        finish(watch_->complete, watch_->status, fileError);
        return;
    }
    // A file larger than the room left is refused at once rather than after filling the disk.
    if (total > 0) {
        // Free room is measured on the volume holding the save folder; an invalid storage gives -1
        // and skips the check.
        const QStorageInfo storage(QFileInfo(Q(savePath_)).absolutePath());
        const std::int64_t room = storage.isValid() ? storage.bytesAvailable() : -1;
        // Compared with what is still to come: 500 MB total, 200 MB done and 250 MB free is
        // refused, since 300 MB remain.
        if (room >= 0 && room < total - download_.GetDoneLength()) {
            pollTimer_->stop();
            download_.DestroyTask();
            fail(DownloadFailure::DiskFull, 0);
            return;
        }
    }
    showProgress(download_.GetDoneLength(), total);
}

void FileDownloadDialog::showProgress(std::int64_t done, std::int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    samples_.emplace_back(now, done);
    // Drops samples older than kSpeedWindow but keeps at least two, so the speed is averaged from
    // the oldest kept sample to now.
    while (samples_.size() > 2 && now - samples_.front().first > kSpeedWindow)
        samples_.pop_front();
    double speed = 0; // bytes per second over the last few seconds
    if (samples_.size() >= 2) {
        const double seconds = std::chrono::duration<double>(now - samples_.front().first).count();
        if (seconds > 0)
            speed = (done - samples_.front().second) / seconds;
    }
    if (total > 0) {
        // Capped at 100 in case more arrives than the announced total.
        ui_->下载进度条->setPosition(static_cast<int>(std::min<std::int64_t>(100, done * 100 / total)));
        ui_->大小标签->setText(Q(SizeText(done) + " / " + SizeText(total)));
    } else {
        ui_->大小标签->setText(Q(SizeText(done))); // length unknown: the bytes alone
    }
    ui_->速度标签->setText(Q("速度：" + SizeText(static_cast<std::int64_t>(speed)) + "/s"));
    if (total > 0 && speed > 0)
        ui_->剩余时间标签->setText(
            Q("剩余时间：" + DurationText(static_cast<std::int64_t>((total - done) / speed + 0.5))));
    else
        ui_->剩余时间标签->setText(QStringLiteral("剩余时间：--:--"));
    ui_->状态标签->setText(QStringLiteral("正在下载…"));
}

void FileDownloadDialog::finish(bool complete, int status, int fileError) {
    pollTimer_->stop();
    // Read before the task is destroyed, as the length comes from the task.
    const std::int64_t done = download_.GetDoneLength();
    download_.DestroyTask();
    if (complete) {
        state_ = State::Done;
        ui_->下载进度条->setPosition(100);
        // The total shown on success is what arrived, since the announced length may have been
        // unknown.
        ui_->大小标签->setText(Q(SizeText(done) + " / " + SizeText(done)));
        ui_->剩余时间标签->setText(QStringLiteral("剩余时间：00:00"));
        ui_->状态标签->setText(QStringLiteral("下载完成。"));
        ui_->取消按钮->setCaption("关闭");
        emit ended(state_);
        return;
    }
    // A file error outranks the status: a disk that filled during a 200 reply is reported as
    // DiskFull, not Interrupted.
    DownloadFailure failure = FailureOfFileError(fileError);
    if (failure == DownloadFailure::None) {
        // Status 0 means no reply came; a 2xx status without a whole file means the transfer broke
        // off.
        if (status == 0)
            failure = DownloadFailure::NoConnection;
        else if (status < 200 || status >= 300)
            failure = DownloadFailure::ServerError;
        else
            failure = DownloadFailure::Interrupted;
    }
    fail(failure, status);
}

// Also reached before any download starts and after a refusal for lack of room; the progress bar
// and sizes keep their last values.
void FileDownloadDialog::fail(DownloadFailure failure, int status) {
    state_ = State::Failed;
    failure_ = failure;
    ui_->状态标签->setText(Q(DownloadFailureText(failure, status)));
    ui_->速度标签->clear();
    ui_->剩余时间标签->clear();
    ui_->取消按钮->setCaption("关闭");
    emit ended(state_);
}

FileDownloadDialog* StartSystemDownload(const std::string& link, QueryEncoding linkQuery) {
    auto* dialog = new FileDownloadDialog(link, linkQuery);
    // Nothing else owns the dialog: it deletes itself when closed, so the returned pointer is good
    // only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // Asked once the dialog is on screen, so the question stands over it.
    QTimer::singleShot(0, dialog, &FileDownloadDialog::askAndStart);
    return dialog;
}
