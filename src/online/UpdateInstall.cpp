#include "online/UpdateInstall.h"

#include "platform/Files.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

InstallOutcome Refuse(const std::string& downloaded, InstallResult result,
                      SignatureVerdict verdict = SignatureVerdict::Malformed) {
    RemoveFile(downloaded);
    return {result, verdict};
}

} // namespace

CheckedDownload::CheckedDownload(CheckedDownload&& other) noexcept
    : outcome(other.outcome), fd_(other.fd_), device_(other.device_), inode_(other.inode_),
      mode_(other.mode_) {
    other.fd_ = -1;
}

CheckedDownload::~CheckedDownload() {
    if (fd_ >= 0)
        ::close(fd_);
}

CheckedDownload CheckDownloadedBuild(const std::string& downloaded, bool complete,
                                     const std::optional<std::string>& signature,
                                     const std::string& publicKey) {
    CheckedDownload checked;
    auto refuse = [&](InstallResult result, SignatureVerdict verdict = SignatureVerdict::Malformed) {
        checked.outcome = Refuse(downloaded, result, verdict);
        return std::move(checked);
    };
    if (!complete)
        return refuse(InstallResult::Incomplete);
    const auto key = ParsePublicKey(publicKey);
    if (!key)
        return refuse(InstallResult::NoKey);
    if (!signature)
        return refuse(InstallResult::NoSignature);
    checked.fd_ = ::open(downloaded.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (checked.fd_ < 0 || ::fstat(checked.fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return refuse(InstallResult::Unreadable);
    checked.device_ = st.st_dev;
    checked.inode_ = st.st_ino;
    checked.mode_ = st.st_mode & 07777;
    const SignatureVerdict verdict = VerifyFileSignature(checked.fd_, *signature, *key);
    if (verdict == SignatureVerdict::Unreadable)
        return refuse(InstallResult::Unreadable);
    if (verdict != SignatureVerdict::Valid)
        return refuse(InstallResult::BadSignature, verdict);
    checked.outcome = {InstallResult::Installed, verdict};
    return checked;
}

InstallOutcome PlaceCheckedBuild(CheckedDownload& checked, const std::string& downloaded,
                                 const std::string& pending) {
    if (checked.outcome.result != InstallResult::Installed || checked.fd_ < 0)
        return checked.outcome;
    const SignatureVerdict verdict = checked.outcome.verdict;
    // A build left under the pending name by an earlier run was never checked by this one: it goes, so
    // the name can only ever hold the file just checked.
    struct stat existing {};
    if (::lstat(pending.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode))
        ::unlink(pending.c_str());
    // The new name is linked to the open, checked file itself, not to whatever its path names by now.
    const std::string self = "/proc/self/fd/" + std::to_string(checked.fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, pending.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return Refuse(downloaded, InstallResult::NotRenamed, verdict);
    // The download's own name goes only when it still names the checked file.
    struct stat current {};
    if (::lstat(downloaded.c_str(), &current) == 0 && current.st_dev == checked.device_ &&
        current.st_ino == checked.inode_)
        ::unlink(downloaded.c_str());
    // Executable wherever it is readable.
    if (::fchmod(checked.fd_, checked.mode_ | ((checked.mode_ & 0444) >> 2)) != 0) {
        ::unlink(pending.c_str());
        return {InstallResult::NotRenamed, verdict};
    }
    return {InstallResult::Installed, verdict};
}

InstallOutcome InstallVerifiedBuild(const std::string& downloaded, const std::string& pending, bool complete,
                                    const std::optional<std::string>& signature,
                                    const std::string& publicKey) {
    CheckedDownload checked = CheckDownloadedBuild(downloaded, complete, signature, publicKey);
    return PlaceCheckedBuild(checked, downloaded, pending);
}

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
    case InstallResult::NotRenamed:
        reason = "校验通过的新版本文件无法就位。";
        break;
    }
    return "更新无法校验：" + reason +
           "\r\n下载的文件已删除，没有安装任何内容，当前版本保持不变。\r\n"
           "请点击进入备份下载按钮，或进入官网手动下载更新。";
}
