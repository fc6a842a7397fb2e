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
    NoSpace,      // no room for the copy that is checked and installed: disk, quota or size limit full
    NotSaved,     // that copy could not be made or written for another reason
    NotRenamed,   // checked, but the new name could not be given
    WrongVersion, // validly signed, but as another version than the one offered
};

struct InstallOutcome {
    InstallResult result = InstallResult::Incomplete;
    SignatureVerdict verdict = SignatureVerdict::Malformed; // for BadSignature
};

// The two steps of InstallVerifiedBuild, for a caller that must hold a lock over the second one only.
// The check copies the download, while it reads it, into an unnamed file beside `pending` that no other
// name reaches, and checks the copy's bytes; that copy is what takes the new name, so no byte can change
// between the check and the install. On failure the check removes `downloaded`.
class CheckedDownload {
  public:
    CheckedDownload() = default;
    CheckedDownload(CheckedDownload&& other) noexcept;
    CheckedDownload& operator=(CheckedDownload&&) = delete;
    ~CheckedDownload();
    InstallOutcome outcome;

  private:
    friend CheckedDownload CheckDownloadedBuild(const std::string&, const std::string&, bool,
                                                const std::optional<std::string>&, const std::string&,
                                                const std::string&);
    friend InstallOutcome PlaceCheckedBuild(CheckedDownload&, const std::string&, const std::string&);
    int copy_ = -1;        // the checked bytes
    std::string copyName_; // where the copy lies when the folder cannot hold an unnamed file
    unsigned long long device_ = 0, inode_ = 0; // the download's file
    unsigned mode_ = 0;
};
// `version` is the version the update offers: the signature's trusted comment must name it.
CheckedDownload CheckDownloadedBuild(const std::string& downloaded, const std::string& pending, bool complete,
                                     const std::optional<std::string>& signature,
                                     const std::string& publicKey, const std::string& version);
// Gives a checked download the name `pending`, executable; a failed check is passed on.
InstallOutcome PlaceCheckedBuild(CheckedDownload& checked, const std::string& downloaded,
                                 const std::string& pending);

// `downloaded` is the finished download, `pending` the name the new build waits under. `complete` is
// what the download manager reported; `signature` the ".minisig" text (nullopt when it could not be
// read); `publicKey` the trusted key's base64 line (empty: none); `version` the version offered. On
// success `pending` holds exactly the bytes that were checked, made executable; on failure `downloaded`
// is removed and `pending` left alone.
InstallOutcome InstallVerifiedBuild(const std::string& downloaded, const std::string& pending, bool complete,
                                    const std::optional<std::string>& signature, const std::string& publicKey,
                                    const std::string& version);

// What the update window says when the download was not installed: the reason, then what was done; and
// the short state, which tells a check that failed from an update that could not be stored or placed.
std::string InstallRefusalText(InstallResult result);
std::string InstallRefusalState(InstallResult result);
