// The finished download becomes the pending build only with a valid signature; every other outcome
// removes it and leaves the pending name alone.
#include "online/UpdateInstall.h"

#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each fixture owns a fresh temporary directory and a freshly generated key, and signs the build
// text once under a trusted comment whose version field is V5.6, the version every install call
// below offers.
struct InstallFixture {
    TempDir run;
    SignatureSecretKey secret = GenerateSecretKey();
    std::string build = "#!/bin/sh\necho new build\n";
    std::string signature;

    InstallFixture() {
        // Signed as published, then the "download" is written where the manager puts it.
        WriteFileBytes(run.file("published"), build);
        // The signature is made over a file written only for signing, so it covers the exact bytes
        // of `build`; the download file itself does not exist until a test writes it.
        signature = *SignFile(run.file("published"), secret, "timestamp:1\tfile:published\tversion:V5.6");
    }
    std::string downloaded() const { return run.file("澄岚工具箱.bak"); }
    // The pending name is separate from the download name, so a test can tell a rename into place
    // from a download that was merely left behind.
    std::string pending() const { return run.file("澄岚工具箱x"); }
    // The trusted key in the one-line form InstallVerifiedBuild takes; the tests pass an empty
    // string instead to stand for a build that carries no key.
    std::string key() const { return PublicKeyLine(secret.publicKey()); }
};

// True only when stat succeeds and the owner-execute bit is set, so a missing file counts as not
// executable.
bool Executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

} // namespace

TEST(UpdateInstall, OnlyAValidSignatureInstalls) {
    const SignatureSecretKey other = GenerateSecretKey();
    struct Case {
        const char* name;
        bool complete;
        std::optional<std::string> bytes; // what the download wrote; nullopt: no file
        bool signed_ = true;              // a signature was read
        bool keyed = true;                // the build trusts a key
        bool otherKey = false;            // the signature is made with another key
        InstallResult expected;
    };
    // A throwaway fixture just to read the build text: every fixture holds the same literal, so
    // each case's own fixture signs these very bytes.
    const std::string good = InstallFixture().build; // same text in every fixture
    const Case cases[] = {
        {"valid", true, good, true, true, false, InstallResult::Installed},
        {"incomplete download", false, good, true, true, false, InstallResult::Incomplete},
        {"no key in this build", true, good, true, false, false, InstallResult::NoKey},
        {"no signature file", true, good, false, true, false, InstallResult::NoSignature},
        {"tampered", true, "#!/bin/sh\necho NEW build\n", true, true, false, InstallResult::BadSignature},
        {"truncated", true, good.substr(0, 10), true, true, false, InstallResult::BadSignature},
        {"wrong key", true, good, true, true, true, InstallResult::BadSignature},
        {"download missing", true, std::nullopt, true, true, false, InstallResult::Unreadable},
    };
    // A fresh fixture per case keeps one case's leftover download or pending file from changing
    // the next case's result.
    for (const Case& c : cases) {
        InstallFixture f;
        if (c.bytes) {
            ASSERT_TRUE(WriteFileBytes(f.downloaded(), *c.bytes));
        }
        // Left as nullopt when no signature was read, which must give NoSignature rather than a
        // failed check.
        std::optional<std::string> signature;
        if (c.signed_)
            signature = c.otherKey ? *SignFile(f.run.file("published"), other, "x") : f.signature;
        const InstallOutcome outcome = InstallVerifiedBuild(f.downloaded(), f.pending(), c.complete,
                                                            signature, c.keyed ? f.key() : "", "V5.6");
        EXPECT_EQ(outcome.result, c.expected) << c.name;
        // This holds for Installed too, since a successful install moves the download to the
        // pending name rather than copying it.
        EXPECT_FALSE(FileExists(f.downloaded())) << c.name << ": the download never stays behind";
        if (c.expected == InstallResult::Installed) {
            EXPECT_EQ(ReadFileBytes(f.pending()), f.build) << c.name;
            EXPECT_TRUE(Executable(f.pending())) << c.name;
        } else {
            EXPECT_FALSE(FileExists(f.pending())) << c.name << ": nothing renamed";
            // Every refusal has a message to show the user.
            EXPECT_FALSE(InstallRefusalText(c.expected).empty());
        }
    }
}

// A stale file under the pending name must be replaced by the checked build on success, and left
// untouched on refusal.
TEST(UpdateInstall, AnOlderPendingBuildNeverStandsInForTheCheckedOne) {
    InstallFixture f;
    ASSERT_TRUE(WriteFileBytes(f.pending(), "left by an earlier run"));
    ASSERT_TRUE(WriteFileBytes(f.downloaded(), f.build));
    EXPECT_EQ(InstallVerifiedBuild(f.downloaded(), f.pending(), true, f.signature, f.key(), "V5.6").result,
              InstallResult::Installed);
    EXPECT_EQ(ReadFileBytes(f.pending()), f.build);

    // A refused download leaves whatever the pending name holds as it was.
    InstallFixture g;
    ASSERT_TRUE(WriteFileBytes(g.pending(), "left by an earlier run"));
    ASSERT_TRUE(WriteFileBytes(g.downloaded(), "tampered"));
    EXPECT_EQ(InstallVerifiedBuild(g.downloaded(), g.pending(), true, g.signature, g.key(), "V5.6").result,
              InstallResult::BadSignature);
    EXPECT_EQ(ReadFileBytes(g.pending()), "left by an earlier run");
}

// The install splits into a check and a placement; whatever CheckedDownload keeps must be the
// checked content itself, not just the download's name.
TEST(UpdateInstall, TheFileThatWasCheckedIsTheFileInstalled) {
    InstallFixture f;
    ASSERT_TRUE(WriteFileBytes(f.downloaded(), f.build));
    CheckedDownload checked =
        CheckDownloadedBuild(f.downloaded(), f.pending(), true, f.signature, f.key(), "V5.6");
    ASSERT_EQ(checked.outcome.result, InstallResult::Installed);
    // Another file takes the download's name between the check and the rename.
    ASSERT_TRUE(RenameFile(f.downloaded(), f.run.file("moved away")));
    ASSERT_TRUE(WriteFileBytes(f.downloaded(), "not the checked file"));
    EXPECT_EQ(PlaceCheckedBuild(checked, f.downloaded(), f.pending()).result, InstallResult::Installed);
    EXPECT_EQ(ReadFileBytes(f.pending()), f.build) << "the pending name holds the checked bytes";
    EXPECT_EQ(ReadFileBytes(f.downloaded()), "not the checked file") << "the other file is not taken";
}

TEST(UpdateInstall, NoByteWrittenAfterTheCheckIsInstalled) {
    // Whoever can write the download's file writes into it between the check and the install.
    struct Case {
        const char* way;
        bool openedBeforeTheCheck;
    };
    const Case cases[] = {{"through the download's name", false}, {"through a descriptor held open", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        InstallFixture f;
        ASSERT_TRUE(WriteFileBytes(f.downloaded(), f.build));
        // A writer opened before the check keeps its descriptor across it; -1 marks that the
        // writer is to be opened only after the check.
        int writer = c.openedBeforeTheCheck ? ::open(f.downloaded().c_str(), O_WRONLY | O_CLOEXEC) : -1;
        CheckedDownload checked =
            CheckDownloadedBuild(f.downloaded(), f.pending(), true, f.signature, f.key(), "V5.6");
        ASSERT_EQ(checked.outcome.result, InstallResult::Installed);
        if (writer < 0)
            writer = ::open(f.downloaded().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::string evil = "#!/bin/sh\necho EVIL";
        // Overwrites the start of the checked file in place; the text is shorter than the build,
        // so a leak would show as mixed bytes in the pending build.
        ASSERT_EQ(::pwrite(writer, evil.data(), evil.size(), 0), static_cast<ssize_t>(evil.size()));
        EXPECT_EQ(PlaceCheckedBuild(checked, f.downloaded(), f.pending()).result, InstallResult::Installed);
        // Writing again after placement must not reach the pending build either, which shows the
        // installed file does not share storage with the writer's file.
        ASSERT_EQ(::pwrite(writer, evil.data(), evil.size(), 0), static_cast<ssize_t>(evil.size()));
        ::close(writer);
        EXPECT_EQ(ReadFileBytes(f.pending()), f.build) << "the pending build holds the checked bytes only";
        EXPECT_TRUE(Executable(f.pending()));
    }
}
