#pragma once
// The program's file-download dialog: shows the file's name and address, asks where to save it, downloads
// it with the download manager (into a temporary name that takes the chosen name only when whole), shows
// progress, speed and time left, can be cancelled at any moment, and says in plain words why a download
// failed.
#include "platform/Download.h"
#include "platform/WireAddress.h"

#include <QDialog>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class FileDownloadDialog;
}
class QTimer;

// Capacity, in UTF-16 units, that a link must fit together with a terminating zero.
inline constexpr int kDownloadLinkCapacity = 1024;

enum class DownloadFailure {
    None,
    NoConnection,
    ServerError,
    NameTooLong,       // the folder takes no name that long
    DiskFull,          // no room left, or the quota is used up
    FileTooLarge,      // larger than a file may grow there
    FolderNotWritable, // no permission, or a read-only file system
    FolderMissing,     // the folder is gone, or a file stands in its place
    WriteFailed,       // any other failure of the file
    Interrupted,
    BadAddress,    // not http or https, or no host
    AddressTooLong // past kDownloadLinkCapacity
};

// Why a link cannot be fetched at all, or None: any http or https address with a host that fits
// kDownloadLinkCapacity can. The dialog fetches it as a browser requests it (NormaliseWebAddress): non-ASCII
// as UTF-8 in the path and in the encoding of the page it was found on in the query, spaces, quotes and the
// like percent-encoded, a backslash of the path read as "/".
DownloadFailure LinkFailure(const std::string& link);
// The name the address suggests for the saved file: its last path segment, decoded, without characters
// that would make it a path, shortened to a name a folder can take (NAME_MAX bytes) with its extension
// kept; "download" when there is none.
std::string FileNameFromLink(const std::string& link);

// Tests answer the save question instead of a save dialog: the responder gets the suggested path and
// returns the chosen one, or "" to decline. An empty function restores the dialog.
using SaveLocationResponder = std::function<std::string(const std::string& suggestedPath)>;
void SetSaveLocationResponder(SaveLocationResponder responder);

// The sentence shown for a failure; `status` is the server's HTTP status for ServerError.
std::string DownloadFailureText(DownloadFailure failure, int status);

class FileDownloadDialog : public QDialog {
    Q_OBJECT
  public:
    enum class State { Asking, Running, Done, Failed, Cancelled };

    // `linkQuery`: the encoding of the page the link was found on; UTF-8 for one from outside a page.
    explicit FileDownloadDialog(const std::string& link, QueryEncoding linkQuery = QueryEncoding::Utf8,
                                QWidget* parent = nullptr);
    ~FileDownloadDialog() override;

    // Asks where to save, starting in the user's download folder (made when missing, else the home folder)
    // with the name from the address, then starts. Declining closes the dialog.
    void askAndStart();
    void start(const std::string& savePath);
    // Stops the download at once and removes the partial file; the chosen name is left as it was.
    void cancel();

    State state() const { return state_; }
    DownloadFailure failure() const { return failure_; }
    std::string link() const { return link_; }
    std::string savePath() const { return savePath_; }
    std::string statusText() const;

  signals:
    // The download came to an end: complete, failed or cancelled.
    void ended(FileDownloadDialog::State state);

  protected:
    void reject() override; // the window's close and Escape cancel a running download

  private:
    struct Watch;
    void poll();
    void finish(bool complete, int status, int fileError);
    void fail(DownloadFailure failure, int status);
    void showProgress(std::int64_t done, std::int64_t total);

    std::unique_ptr<Ui::FileDownloadDialog> ui_;
    std::string link_;
    QueryEncoding linkQuery_;
    std::string savePath_;
    State state_ = State::Asking;
    DownloadFailure failure_ = DownloadFailure::None;
    std::shared_ptr<Watch> watch_;
    Download download_;
    QTimer* pollTimer_ = nullptr;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::int64_t>> samples_;
};

// Hands a link to a new download dialog, which shows itself and asks where to save. A link that cannot be
// fetched shows the dialog with the reason and asks nothing. Returns the dialog (deleted when closed).
FileDownloadDialog* StartSystemDownload(const std::string& link,
                                        QueryEncoding linkQuery = QueryEncoding::Utf8);
