/*
 * Turns a finished update download into the pending build in two steps that share one
 * CheckedDownload. CheckDownloadedBuild refuses early on an incomplete download or a missing key
 * or signature, then copies the download into a private file beside `pending` while verifying it,
 * and finally requires the signed comment to name the offered version. PlaceCheckedBuild then
 * flushes that copy, marks it executable and names it. Every refusal removes the download; the
 * CheckedDownload's destructor discards any copy that was not placed.
 */
#include "online/UpdateInstall.h"

#include "platform/Files.h"

#include <string>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deletes the download before reporting, so no refused file stays behind; the verdict defaults to
// Malformed for results reached before any signature check.
InstallOutcome Refuse(const std::string& downloaded, InstallResult result,
                      SignatureVerdict verdict = SignatureVerdict::Malformed) {
    RemoveFile(downloaded);
    return {result, verdict};
}

// A file that cannot grow: a full disk, a full quota or the process's file size limit.
InstallResult StoreFailure(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? InstallResult::NoSpace
                                                                : InstallResult::NotSaved;
}

// True for results from the check itself, so the window can tell a failed verification from
// storage or naming trouble.
bool CheckFailed(InstallResult result) {
    return result != InstallResult::NoSpace && result != InstallResult::NotSaved &&
           result != InstallResult::NotRenamed;
}

} // namespace

// The source is left without a descriptor or name, so only the moved-to object closes the copy and
// unlinks its temporary file.
CheckedDownload::CheckedDownload(CheckedDownload&& other) noexcept
    : outcome(other.outcome), copy_(other.copy_), copyName_(std::move(other.copyName_)),
      device_(other.device_), inode_(other.inode_), mode_(other.mode_) {
    other.copy_ = -1;
    other.copyName_.clear();
}

// A copy that was never placed is discarded here, which is why a successful rename clears
// copyName_.
CheckedDownload::~CheckedDownload() {
    if (copy_ >= 0)
        ::close(copy_);
    if (!copyName_.empty())
        ::unlink(copyName_.c_str());
}

CheckedDownload CheckDownloadedBuild(const std::string& downloaded, const std::string& pending, bool complete,
                                     const std::optional<std::string>& signature,
                                     const std::string& publicKey, const std::string& version) {
    CheckedDownload checked;
    auto refuse = [&](InstallResult result, SignatureVerdict verdict = SignatureVerdict::Malformed) {
        checked.outcome = Refuse(downloaded, result, verdict);
        // Moving out empties `checked`, so only the returned object cleans up the partial copy.
        return std::move(checked);
    };
    if (!complete)
        return refuse(InstallResult::Incomplete);
    const auto key = ParsePublicKey(publicKey);
    if (!key)
        return refuse(InstallResult::NoKey);
    if (!signature)
        return refuse(InstallResult::NoSignature);
    const int source = OpenRegularFile(downloaded);
    struct stat st {};
    if (source < 0 || ::fstat(source, &st) != 0) {
        if (source >= 0)
            ::close(source);
        return refuse(InstallResult::Unreadable);
    }
    // Device and inode identify the file that was read, so the placing step can later tell whether
    // `downloaded` still names it.
    checked.device_ = st.st_dev;
    checked.inode_ = st.st_ino;
    checked.mode_ = st.st_mode & 0777;
    checked.copy_ = CreatePrivateFileBeside(pending, checked.copyName_);
    if (checked.copy_ < 0) {
        // errno is saved first because closing the source could change it before StoreFailure
        // reads it.
        const int error = errno;
        ::close(source);
        return refuse(StoreFailure(error));
    }
    // The copy gets exactly the bytes the check reads, whatever the download's file does meanwhile.
    const CopiedCheck check = VerifyFileSignature(source, checked.copy_, *signature, *key);
    ::close(source);
    // A write error on the copy outranks the verdict, because a short copy must never be installed
    // even if the read bytes checked out.
    if (check.copyError != 0)
        return refuse(StoreFailure(check.copyError));
    const SignatureVerdict verdict = check.verdict;
    if (verdict == SignatureVerdict::Unreadable)
        return refuse(InstallResult::Unreadable);
    if (verdict != SignatureVerdict::Valid)
        return refuse(InstallResult::BadSignature, verdict);
    // Only the build released as the offered version: an older signed build is no update.
    const auto comment = TrustedComment(*signature);
    if (!comment || !CommentNamesVersion(*comment, version))
        return refuse(InstallResult::WrongVersion, verdict);
    checked.outcome = {InstallResult::Installed, verdict};
    return checked;
}

InstallOutcome PlaceCheckedBuild(CheckedDownload& checked, const std::string& downloaded,
                                 const std::string& pending) {
    if (checked.outcome.result != InstallResult::Installed || checked.copy_ < 0)
        return checked.outcome;
    const SignatureVerdict verdict = checked.outcome.verdict;
    // Flushed and executable wherever it is readable before it has a name: a crash never leaves a short
    // file to be swapped in at the next start.
    if (::fsync(checked.copy_) != 0)
        return Refuse(downloaded, StoreFailure(errno), verdict);
    // Each read bit grants the matching execute bit: for example, 0600 becomes 0700 and 0644
    // becomes 0755.
    if (::fchmod(checked.copy_, checked.mode_ | ((checked.mode_ & 0444) >> 2)) != 0)
        return Refuse(downloaded, InstallResult::NotRenamed, verdict);
    // A build left under the pending name by an earlier run was never checked by this one: it goes, so
    // the name can only ever hold the bytes just checked.
    struct stat existing {};
    if (::lstat(pending.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode))
        ::unlink(pending.c_str());
    bool named = false;
    if (checked.copyName_.empty()) {
        // An unnamed copy is reachable only through its descriptor, so it gets its first name by
        // linking its /proc/self/fd entry, with the link followed to the open file.
        const std::string self = "/proc/self/fd/" + std::to_string(checked.copy_);
        named = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, pending.c_str(), AT_SYMLINK_FOLLOW) == 0;
    } else {
        named = RenameFile(checked.copyName_, pending);
        if (named)
            checked.copyName_.clear();
    }
    if (!named)
        return Refuse(downloaded, InstallResult::NotRenamed, verdict);
    // The download's own name goes only when it still names the file that was read.
    struct stat current {};
    // Comparing device and inode keeps a file put under the download's name after the read from
    // being deleted.
    if (::lstat(downloaded.c_str(), &current) == 0 && current.st_dev == checked.device_ &&
        current.st_ino == checked.inode_)
        ::unlink(downloaded.c_str());
    return {InstallResult::Installed, verdict};
}

InstallOutcome InstallVerifiedBuild(const std::string& downloaded, const std::string& pending, bool complete,
                                    const std::optional<std::string>& signature, const std::string& publicKey,
                                    const std::string& version) {
    CheckedDownload checked =
        CheckDownloadedBuild(downloaded, pending, complete, signature, publicKey, version);
    return PlaceCheckedBuild(checked, downloaded, pending);
}

// Installed yields an empty text; any other result gets its reason, a prefix that tells a failed
// check from an unfinished update, and the note that the download was deleted.
std::string InstallRefusalText(InstallResult result) {
    std::string reason;
    switch (result) {
    case InstallResult::Installed:
        return {};
    case InstallResult::Incomplete:
        reason = "新版本没有下载完整，无法校验。";
        break;
    case InstallResult::NoKey:
        reason = "此版本没有内置更新公钥，不能校验下载的新版本。";
        break;
    case InstallResult::NoSignature:
        reason = "没有取得新版本的签名文件，无法校验。";
        break;
    case InstallResult::BadSignature:
        reason = "新版本的签名校验失败，文件可能已损坏或被改动。";
        break;
    case InstallResult::Unreadable:
        reason = "无法读取下载的文件，无法校验。";
        break;
    case InstallResult::NoSpace:
        reason = "没有足够的空间保存新版本。";
        break;
    case InstallResult::NotSaved:
        reason = "新版本无法保存到程序所在的文件夹。";
        break;
    case InstallResult::NotRenamed:
        reason = "校验通过的新版本文件无法就位。";
        break;
    case InstallResult::WrongVersion:
        reason = "新版本的签名属于另一个版本，不是此次提供的版本。";
        break;
    }
    return (CheckFailed(result) ? "更新无法校验：" : "更新没有完成：") + reason +
           "\r\n下载的文件已删除，没有安装任何内容，当前版本保持不变。\r\n"
           "请点击进入备份下载按钮，或进入官网手动下载更新。";
}

std::string InstallRefusalState(InstallResult result) {
    return CheckFailed(result) ? "校验失败！" : "更新失败！";
}
