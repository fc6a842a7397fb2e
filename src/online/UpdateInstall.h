#pragma once
// The finished update download becomes the pending new build only with a valid signature, checked over
// the file as it was written; otherwise it is removed and nothing is renamed. Plain C++, no widgets.
#include "online/UpdateSignature.h"

#include <optional>
#include <string>

enum class InstallResult {
    Installed,
    Incomplete,   // the download did not complete
    NoKey,        // this build trusts no key, so it installs nothing
    NoSignature,  // the signature file could not be read
    BadSignature, // malformed, made with another key, or not over this file
    Unreadable,   // the downloaded file could not be opened or read
    NotRenamed,   // the new name could not be given
};

struct InstallOutcome {
    InstallResult result = InstallResult::Incomplete;
    SignatureVerdict verdict = SignatureVerdict::Malformed; // for BadSignature
};

// The two steps of InstallVerifiedBuild, for a caller that must hold a lock over the second one only.
// The check keeps the checked file open, so the file that takes the new name is the file whose bytes
// were checked; on failure it removes `downloaded`.
class CheckedDownload {
  public:
    CheckedDownload() = default;
    CheckedDownload(CheckedDownload&& other) noexcept;
    CheckedDownload& operator=(CheckedDownload&&) = delete;
    ~CheckedDownload();
    InstallOutcome outcome;

  private:
    friend CheckedDownload CheckDownloadedBuild(const std::string&, bool, const std::optional<std::string>&,
                                                const std::string&);
    friend InstallOutcome PlaceCheckedBuild(CheckedDownload&, const std::string&, const std::string&);
    int fd_ = -1;
    unsigned long long device_ = 0, inode_ = 0;
    unsigned mode_ = 0;
};
CheckedDownload CheckDownloadedBuild(const std::string& downloaded, bool complete,
                                     const std::optional<std::string>& signature,
                                     const std::string& publicKey);
// Gives a checked download the name `pending` and makes it executable; a failed check is passed on.
InstallOutcome PlaceCheckedBuild(CheckedDownload& checked, const std::string& downloaded,
                                 const std::string& pending);

// `downloaded` is the finished download, `pending` the name the new build waits under. `complete` is
// what the download manager reported; `signature` the ".minisig" text (nullopt when it could not be
// read); `publicKey` the trusted key's base64 line (empty: none). On success `pending` is the very file
// that was checked, made executable; on failure `downloaded` is removed and `pending` left alone.
InstallOutcome InstallVerifiedBuild(const std::string& downloaded, const std::string& pending, bool complete,
                                    const std::optional<std::string>& signature,
                                    const std::string& publicKey);

// What the update window says when the download was not installed: the reason, then what was done.
std::string InstallRefusalText(InstallResult result);
