// The signature check against the stock minisign tool: minisign signs and our checker verifies, our
// signer signs and minisign verifies, and each way a file or signature can be wrong is refused.
#include "online/UpdateSignature.h"

#include "online/UpdateInstall.h"
#include "platform/Files.h"
#include "support/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Runs minisign with `args`; its exit code, or -1 when it did not run.
int Minisign(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("minisign", args);
    // -1 when the tool cannot be started within 10 seconds.
    if (!p.waitForStarted(10000))
        return -1;
    // Closing standard input gives any read from it an end of file instead of a wait.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return -1;
    // A crash also counts as -1, so a nonzero result never passes for a clean refusal.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Bytes of every value in a pattern that repeats only after megabytes.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
    return bytes;
}

// A size line of /proc/self/status ("VmData:" ...) in bytes.
long long StatusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::strlen(key))) * 1024;
    return 0;
}

std::string Flip(std::string text, size_t at) {
    // Toggles the low bit of one byte; `at` must lie inside the text.
    text[at] = static_cast<char>(text[at] ^ 0x01);
    return text;
}

// Splits only on '\n', so in a CRLF text a replaced line loses its '\r'; an index past the last
// line leaves the text unchanged.
std::string ReplaceLine(const std::string& text, size_t index, const std::string& line) {
    std::string out;
    size_t start = 0;
    // A text ending in '\n' yields a final empty piece, so the output keeps its final line end.
    for (size_t i = 0; start <= text.size(); ++i) {
        size_t end = text.find('\n', start);
        const std::string current =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out += i == index ? line : current;
        if (end == std::string::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// The signature file with its second line decoded, changed by `change` and encoded again.
std::string RewriteSignatureLine(const std::string& signature,
                                 const std::function<void(QByteArray&)>& change) {
    const size_t start = signature.find('\n') + 1;
    const size_t end = signature.find('\n', start);
    QByteArray raw = QByteArray::fromBase64(QByteArray::fromStdString(signature.substr(start, end - start)));
    change(raw);
    return ReplaceLine(signature, 1, raw.toBase64().toStdString());
}

class MinisignInterop : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two unencrypted keys (-W) are made for each test, `-f` overwriting any existing files;
        // key `a` is the trusted one and `b` is a stranger.
        ASSERT_EQ(Minisign({"-v"}), 0) << "the minisign tool is missing (scripts/setup.sh installs it)";
        // A file with every byte value, larger than one read chunk.
        for (int i = 0; i < 200000; ++i)
            content += static_cast<char>((i * 7 + i / 251) & 0xFF);
        ASSERT_TRUE(WriteFileBytes(dir.file("build.bin"), content));
        ASSERT_EQ(MakeKey("a"), 0);
        ASSERT_EQ(MakeKey("b"), 0);
        key = ParsePublicKey(ReadFileBytes(dir.file("a.pub")));
        ASSERT_TRUE(key);
    }
    int MakeKey(const std::string& name) {
        return Minisign(
            {"-G", "-W", "-f", "-p", Q(dir.file(name + ".pub")), "-s", Q(dir.file(name + ".key"))});
    }
    // minisign's signature of `file` with key `name`.
    std::string SignWithMinisign(const std::string& file, const std::string& name, bool legacy = false,
                                 const std::string& comment = "timestamp:1700000000\tfile:build.bin") {
        // `-t` sets the trusted comment and `-x` names the output; `-l` makes the older form that
        // signs the file bytes directly instead of their hash.
        QStringList args = {"-S",      "-s", Q(dir.file(name + ".key")), "-m",
                            Q(file),   "-x", Q(file + ".minisig"),       "-t",
                            Q(comment)};
        if (legacy)
            args << "-l";
        EXPECT_EQ(Minisign(args), 0);
        return ReadFileBytes(file + ".minisig");
    }
    // A build of `size` bytes, signed by minisign in the older form as V5.6.
    std::string LegacySignedBuild(const std::string& path, size_t size) {
        EXPECT_TRUE(WriteFileBytes(path, Pattern(size)));
        // The trusted comment holds only the version, with no timestamp or file field.
        return SignWithMinisign(path, "a", true, "version:V5.6");
    }
    SignatureVerdict Verify(const std::string& signature, const std::string& bytes) {
        // Each verification writes its bytes to the same name, so only the latest case's content
        // is on disk.
        EXPECT_TRUE(WriteFileBytes(dir.file("check.bin"), bytes));
        return VerifyFileSignature(dir.file("check.bin"), signature, *key);
    }

    TempDir dir;
    std::string content;
    std::optional<SignaturePublicKey> key;
};

TEST_F(MinisignInterop, AcceptsOnlyTheSignedFileUnderTheTrustedKey) {
    const std::string hashed = SignWithMinisign(dir.file("build.bin"), "a");
    const std::string legacy = SignWithMinisign(dir.file("build.bin"), "a", true);
    const std::string otherKey = SignWithMinisign(dir.file("build.bin"), "b");
    const std::string empty = SignWithMinisign(dir.file("build.bin"), "a", false, "");
    // minisign must write the trusted comment verbatim, tab included, for the comment cases below
    // to make sense.
    ASSERT_NE(hashed.find("trusted comment: timestamp:1700000000\tfile:build.bin\n"), std::string::npos);

    // The other key's signature relabelled with our key id: only the signature itself can tell.
    const std::string relabelled = RewriteSignatureLine(otherKey, [&](QByteArray& raw) {
        const QByteArray ours = QByteArray::fromBase64(QByteArray::fromStdString(PublicKeyLine(*key)));
        // A decoded public-key line also holds the key id at bytes 2 to 9, so this copies our id
        // over the other key's.
        raw.replace(2, 8, ours.mid(2, 8));
    });
    // The second algorithm byte tells the two signature forms apart, so any other value is an
    // unknown algorithm.
    const std::string unknownAlgorithm = RewriteSignatureLine(hashed, [](QByteArray& raw) { raw[1] = 'X'; });

    struct Case {
        const char* name;
        std::string signature;
        std::string bytes;
        SignatureVerdict expected;
    };
    const std::string half = content.substr(0, content.size() / 2);
    const Case cases[] = {
        {"hashed form", hashed, content, SignatureVerdict::Valid},
        {"legacy form", legacy, content, SignatureVerdict::Valid},
        {"empty trusted comment", empty, content, SignatureVerdict::Valid},
        {"CRLF line ends",
         [&] {
             std::string crlf;
             for (char c : hashed)
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf;
         }(),
         content, SignatureVerdict::Valid},
        {"tampered byte", hashed, Flip(content, content.size() / 3), SignatureVerdict::Mismatch},
        {"tampered byte, legacy", legacy, Flip(content, 5), SignatureVerdict::Mismatch},
        {"truncated", hashed, half, SignatureVerdict::Mismatch},
        {"extended", hashed, content + "x", SignatureVerdict::Mismatch},
        {"empty file", hashed, "", SignatureVerdict::Mismatch},
        {"unsigned", "", content, SignatureVerdict::Malformed},
        {"other key", otherKey, content, SignatureVerdict::WrongKey},
        {"trusted comment altered",
         ReplaceLine(hashed, 2, "trusted comment: timestamp:1800000000\tfile:build.bin"), content,
         SignatureVerdict::CommentMismatch},
        {"trusted comment dropped", ReplaceLine(hashed, 2, "trusted comment: "), content,
         SignatureVerdict::CommentMismatch},
        {"comment signature altered", ReplaceLine(hashed, 3, std::string(86, 'A') + "=="), content,
         SignatureVerdict::CommentMismatch},
        {"no untrusted comment", ReplaceLine(hashed, 0, "comment: x"), content, SignatureVerdict::Malformed},
        {"no trusted comment prefix", ReplaceLine(hashed, 2, "timestamp:1700000000"), content,
         SignatureVerdict::Malformed},
        {"signature line not base64", ReplaceLine(hashed, 1, "RUQ!!!"), content, SignatureVerdict::Malformed},
        {"signature line short", ReplaceLine(hashed, 1, "RUQjjaOwAGBkHA=="), content,
         SignatureVerdict::Malformed},
        {"unknown algorithm", unknownAlgorithm, content, SignatureVerdict::Malformed},
        {"other key under our key id", relabelled, content, SignatureVerdict::Mismatch},
        {"three lines", hashed.substr(0, hashed.rfind('\n', hashed.size() - 2) + 1), content,
         SignatureVerdict::Malformed},
        {"text after the signature", hashed + "more\n", content, SignatureVerdict::Valid},
        {"binary noise", std::string("\x00\xff\n\n\n\n", 6), content, SignatureVerdict::Malformed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verify(c.signature, c.bytes), c.expected)
            << c.name << ": " << VerdictText(Verify(c.signature, c.bytes));
}

TEST_F(MinisignInterop, MinisignAcceptsOurKeysAndSignatures) {
    const SignatureSecretKey secret = GenerateSecretKey();
    ASSERT_TRUE(WriteFileBytes(dir.file("ours.key"), SecretKeyFile(secret)));
    // Our secret and public keys are written in minisign's file layouts so the tool can use them
    // directly.
    ASSERT_TRUE(WriteFileBytes(dir.file("ours.pub"), PublicKeyFile(secret.publicKey())));

    // Our signature passes minisign's check, and fails it once the file changes.
    const auto signature = SignFile(dir.file("build.bin"), secret, "timestamp:1\tfile:build.bin");
    ASSERT_TRUE(signature);
    ASSERT_TRUE(WriteFileBytes(dir.file("build.bin.minisig"), *signature));
    // Without -x minisign looks for the signature next to the file under its .minisig name,
    // written just above.
    EXPECT_EQ(Minisign({"-V", "-p", Q(dir.file("ours.pub")), "-m", Q(dir.file("build.bin"))}), 0);
    ASSERT_TRUE(WriteFileBytes(dir.file("build.bin"), Flip(content, 100)));
    EXPECT_NE(Minisign({"-V", "-p", Q(dir.file("ours.pub")), "-m", Q(dir.file("build.bin"))}), 0);
    // The original content is restored because the following signatures and checks use build.bin
    // again.
    ASSERT_TRUE(WriteFileBytes(dir.file("build.bin"), content));

    // minisign signs with our secret-key file, and our checker takes the result.
    const std::string fromMinisign = SignWithMinisign(dir.file("build.bin"), "ours");
    EXPECT_EQ(VerifyFileSignature(dir.file("build.bin"), fromMinisign, secret.publicKey()),
              SignatureVerdict::Valid);
    EXPECT_EQ(VerifyFileSignature(dir.file("build.bin"), *signature, secret.publicKey()),
              SignatureVerdict::Valid);

    // Our key files read back as the same key; minisign's own public key and ours name the same id.
    const auto reread = ParseSecretKeyFile(ReadFileBytes(dir.file("ours.key")));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->key, secret.key);
    EXPECT_EQ(reread->keyId, secret.keyId);
    const std::string minisignPub = ReadFileBytes(dir.file("a.pub"));
    // Byte equality with minisign's own public-key file means the comment line and the key line
    // match exactly.
    EXPECT_EQ(minisignPub, PublicKeyFile(*key)) << "our public-key file has minisign's exact layout";
}

TEST_F(MinisignInterop, ReadsSignatureFilesAsMinisignDoes) {
    // Key a was made unencrypted, so its file can be read without a password.
    const auto secret = ParseSecretKeyFile(ReadFileBytes(dir.file("a.key")));
    ASSERT_TRUE(secret);
    const std::string file = dir.file("build.bin");
    auto sign = [&](const std::string& comment) { return *SignFile(file, *secret, comment); };
    // Line 3 shows `written` while line 4 signs `signed_`, as no signer would write them.
    auto resign = [&](const std::string& base, const std::string& written, const std::string& signed_) {
        const size_t start = base.find('\n') + 1;
        const QByteArray raw = QByteArray::fromBase64(
            QByteArray::fromStdString(base.substr(start, base.find('\n', start) - start)));
        std::string message = raw.mid(10).toStdString() + signed_;
        unsigned char global[crypto_sign_BYTES];
        crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), secret->key.data());
        const std::string line4 =
            QByteArray(reinterpret_cast<const char*>(global), sizeof global).toBase64().toStdString();
        return ReplaceLine(ReplaceLine(base, 2, "trusted comment: " + written), 3, line4);
    };
    auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const std::string base = sign("timestamp:1\tversion:V5.6");
    // Line `index` of the base signature without its '\n'.
    auto line = [&](size_t index) {
        size_t start = 0;
        for (size_t i = 0; i < index; ++i)
            start = base.find('\n', start) + 1;
        return base.substr(start, base.find('\n', start) - start);
    };
    struct Case {
        const char* name;
        std::string signature;
        bool accepted;
    };
    // Every case must get the same answer from minisign and from our checker; the expected answer
    // records where both refuse.
    const Case cases[] = {
        {"trusted comment of 1,008 characters", sign(std::string(1008, 'c')), true},
        {"trusted comment of 8,173 characters", sign(std::string(8173, 'c')), true},
        {"trusted comment of 8,174 characters", sign(std::string(8174, 'c')), false},
        {"trusted comment of 8,172 characters, CRLF", crlf(sign(std::string(8172, 'c'))), true},
        {"trusted comment of 8,173 characters, CRLF", crlf(sign(std::string(8173, 'c'))), false},
        {"untrusted comment line of 1,022 bytes",
         ReplaceLine(base, 0, "untrusted comment: " + std::string(1003, 'u')), true},
        {"untrusted comment line of 1,023 bytes",
         ReplaceLine(base, 0, "untrusted comment: " + std::string(1004, 'u')), false},
        {"lines after the fourth", base + "more\nand more\n", true},
        {"no line end after the fourth line", base.substr(0, base.size() - 1), true},
        {"CR inside the trusted comment, signed up to it", resign(base, "abc\rdef", "abc"), true},
        {"CR inside the trusted comment, signed whole", resign(base, "abc\rdef", "abc\rdef"), false},
        {"zero byte inside the trusted comment",
         resign(base, std::string("abc\0def", 7), std::string("abc\0def", 7)), false},
        {"zero byte after the comment signature", ReplaceLine(base, 3, line(3) + std::string("\0x", 2)),
         true},
        {"signature line run on into the trusted comment",
         line(0) + "\n" + line(1) + "\r\r" + line(2) + "\n" + line(3) + "\n", false},
        {"space after the signature line", ReplaceLine(base, 1, line(1) + " "), false},
        {"blank line after the untrusted comment", ReplaceLine(base, 0, line(0) + "\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(dir.file("case.minisig"), c.signature));
        const int minisign =
            Minisign({"-V", "-p", Q(dir.file("a.pub")), "-m", Q(file), "-x", Q(dir.file("case.minisig"))});
        EXPECT_EQ(minisign == 0, c.accepted) << "minisign's exit code " << minisign;
        const SignatureVerdict ours = VerifyFileSignature(file, c.signature, *key);
        EXPECT_EQ(ours == SignatureVerdict::Valid, c.accepted) << VerdictText(ours);
    }
}

TEST_F(MinisignInterop, AFileCutShortDuringALegacyCheckIsAMismatch) {
    // The threadsafe style runs the child as a fresh run of the test binary, as needed for a child
    // that starts its own thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = dir.file("big.bin");
    const std::string legacy = LegacySignedBuild(path, 32 << 20);
    // Another writer cuts the download to half and lets it grow back, over and over, while the update
    // checks it; the check reads the download into its private copy and maps only that.
    EXPECT_EXIT(
        {
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            const off_t whole = 32 << 20;
            bool cut = ::ftruncate(fd, whole / 2) == 0 && ::ftruncate(fd, whole) == 0;
            std::atomic<bool> stop{false};
            std::thread cutter([&] {
                while (!stop)
                    cut = ::ftruncate(fd, whole / 2) == 0 && ::ftruncate(fd, whole) == 0 && cut;
            });
            bool mismatch = true;
            for (int round = 0; round < 10; ++round) {
                // A refused download is removed: each round checks another name of the file being cut.
                const std::string download = dir.file("round.bin");
                // A refused download is removed, so the link succeeds again each round; a leftover
                // name would make link fail and fail the test.
                mismatch = ::link(path.c_str(), download.c_str()) == 0 && mismatch;
                const CheckedDownload checked = CheckDownloadedBuild(download, dir.file("pending"), true,
                                                                     legacy, PublicKeyLine(*key), "V5.6");
                // Both the refusal and its reason are required: a cut file must read as a content
                // mismatch, not as unreadable.
                mismatch = checked.outcome.result == InstallResult::BadSignature &&
                           checked.outcome.verdict == SignatureVerdict::Mismatch && mismatch;
            }
            stop = true;
            cutter.join();
            std::_Exit(cut && mismatch ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MinisignInterop, ALegacyCheckHoldsNoCopyOfTheBuildInMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = dir.file("big.bin");
    const std::string legacy = LegacySignedBuild(path, 48 << 20);
    // The process may take 16 MiB more of its own memory than it holds, a third of the build; a mapped
    // file is not its own memory.
    EXPECT_EXIT(
        {
            rlimit data{};
            ::getrlimit(RLIMIT_DATA, &data);
            data.rlim_cur = static_cast<rlim_t>(StatusBytes("VmData:") + (16 << 20));
            if (::setrlimit(RLIMIT_DATA, &data) != 0)
                std::_Exit(2);
            const CheckedDownload checked =
                CheckDownloadedBuild(path, dir.file("pending"), true, legacy, PublicKeyLine(*key), "V5.6");
            std::_Exit(checked.outcome.result == InstallResult::Installed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MinisignInterop, ACopyThatCannotBeWrittenSaysWhy) {
    const std::string file = dir.file("build.bin");
    struct Case {
        const char* form;
        std::string signature;
    };
    const Case cases[] = {{"hashed", SignWithMinisign(file, "a")},
                          {"legacy", SignWithMinisign(file, "a", true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Every write to /dev/full fails as on a full disk.
        const int full = ::open("/dev/full", O_RDWR | O_CLOEXEC);
        ASSERT_GE(full, 0);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // This overload reads the source descriptor and writes its copy to the second descriptor,
        // reporting the copy's errno in copyError.
        const CopiedCheck check = VerifyFileSignature(fd, full, c.signature, *key);
        ::close(fd);
        ::close(full);
        // Both forms copy the file, so both must report the full disk's ENOSPC.
        EXPECT_EQ(check.copyError, ENOSPC);
    }
}

TEST_F(MinisignInterop, AVersionWithASpaceSignedByEitherToolInstallsForThatVersionOnly) {
    const std::string file = dir.file("build.bin");
    // As the README's release step signs, and as the key tool signs.
    const std::string byMinisign =
        SignWithMinisign(file, "a", false, "timestamp:1700000000\tversion:V5.6 正式版");
    auto signWithTool = [&](const QString& version, const std::string& signature) {
        QProcess tool;
        // The key tool takes the secret key file, the file to sign, the signature output and the
        // version.
        tool.start(CLT_BINARY_DIR "/src/online/update_key_tool",
                   {"sign", Q(dir.file("a.key")), Q(file), Q(signature), version});
        return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode()
                                                                                        : -1;
    };
    ASSERT_EQ(signWithTool("V5.6 正式版", dir.file("tool.minisig")), 0);
    // A version no comment can name is not signed at all.
    EXPECT_NE(signWithTool("V5.6\t正式版", dir.file("tab.minisig")), 0);
    EXPECT_FALSE(FileExists(dir.file("tab.minisig")));
    const std::string byTool = ReadFileBytes(dir.file("tool.minisig"));
    EXPECT_EQ(Minisign({"-V", "-p", Q(dir.file("a.pub")), "-m", Q(file), "-x", Q(dir.file("tool.minisig"))}),
              0);
    // The tool's comment keeps the space inside the version and places the version after the file
    // field.
    EXPECT_NE(byTool.find("\tfile:build.bin\tversion:V5.6 正式版\n"), std::string::npos) << byTool;

    struct Case {
        const char* offered;
        InstallResult expected;
    };
    const Case cases[] = {{"V5.6 正式版", InstallResult::Installed},
                          {"V5.6", InstallResult::WrongVersion},
                          {"正式版", InstallResult::WrongVersion}};
    // Both signatures must behave the same: the full version installs, and either part of it alone
    // is a wrong version.
    for (const std::string& signature : {byMinisign, byTool})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.offered) + " offered, signed: " + signature);
            // The download is written again each time because every install call removes it, and
            // the stale pending build is removed.
            ASSERT_TRUE(WriteFileBytes(dir.file("download.bin"), content));
            RemoveFile(dir.file("pending"));
            EXPECT_EQ(InstallVerifiedBuild(dir.file("download.bin"), dir.file("pending"), true, signature,
                                           PublicKeyLine(*key), c.offered)
                          .result,
                      c.expected);
        }
}

TEST(UpdateSignature, KeyTextsAreReadStrictly) {
    const SignatureSecretKey secret = GenerateSecretKey();
    const SignaturePublicKey pub = secret.publicKey();
    const std::string line = PublicKeyLine(pub);
    const std::string file = PublicKeyFile(pub);
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // A public key is taken as a bare line or a whole file with LF or CRLF, and trailing
    // whitespace is allowed, but anything holding a second key or no key is refused.
    const Case cases[] = {
        {"line", line, true},
        {"line with newline", line + "\n", true},
        {"line with trailing space", line + " ", true},
        {"whole file", file, true},
        {"whole file, CRLF", "untrusted comment: x\r\n" + line + "\r\n", true},
        {"empty", "", false},
        {"hex instead of base64", std::string(64, 'a'), false},
        {"one character short", line.substr(1), false},
        {"two keys", file + line + "\n", false},
        {"secret key file", SecretKeyFile(secret), false},
        {"comment without key", "untrusted comment: x\n", false},
    };
    for (const Case& c : cases) {
        const auto parsed = ParsePublicKey(c.text);
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.name;
        if (parsed && c.accepted) {
            EXPECT_EQ(parsed->key, pub.key) << c.name;
            EXPECT_EQ(parsed->keyId, pub.keyId) << c.name;
        }
    }
    // A secret key whose halves do not belong together, or whose checksum is wrong, is refused.
    SignatureSecretKey mixed = secret;
    // Byte 40 lies in the second 32 bytes of the Ed25519 secret key, which hold the public half.
    mixed.key[40] ^= 1;
    std::string mixedText = SecretKeyFile(mixed);
    EXPECT_FALSE(ParseSecretKeyFile(mixedText)) << "public half altered, checksum recomputed";
    // A secret key file with an extra line is refused.
    EXPECT_FALSE(ParseSecretKeyFile(SecretKeyFile(secret) + "x\n"));
    EXPECT_TRUE(ParseSecretKeyFile(SecretKeyFile(secret)));
    // The eight id bytes are read little-endian as one number and printed in uppercase hex without
    // leading zeros, so the second id loses the zero of its top byte 0x0d.
    EXPECT_EQ(KeyIdText({0x23, 0x8d, 0xa3, 0xb0, 0x00, 0x60, 0x64, 0x1c}), "1C646000B0A38D23");
    EXPECT_EQ(KeyIdText({0x64, 0xe4, 0xe3, 0x47, 0xbb, 0xb2, 0xfb, 0x0d}), "DFBB2BB47E3E464");
}

TEST(UpdateSignature, UnreadableFileIsNotValid) {
    const SignatureSecretKey secret = GenerateSecretKey();
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("f"), "abc"));
    const auto signature = SignFile(dir.file("f"), secret, "c");
    ASSERT_TRUE(signature);
    EXPECT_EQ(VerifyFileSignature(dir.file("missing"), *signature, secret.publicKey()),
              SignatureVerdict::Unreadable);
    // A directory counts as unreadable just as a missing file does.
    EXPECT_EQ(VerifyFileSignature(dir.path(), *signature, secret.publicKey()), SignatureVerdict::Unreadable);
    EXPECT_FALSE(SignFile(dir.file("missing"), secret, "c"));
    // A trusted comment must be one line, so a comment with a line break is not signed.
    EXPECT_FALSE(SignFile(dir.file("f"), secret, "two\nlines"));
}

} // namespace
