// Build tool for the signatures of downloaded builds.
//
//   update_key_tool keypair SECRET PUBLIC
//       Makes a key pair without password, or keeps the one SECRET already holds (and rewrites PUBLIC
//       from it). SECRET is created readable by its owner only.
//   update_key_tool header OUTPUT SETTINGS PUBLIC
//       Writes the header with the public key the program trusts: the key on the first line of SETTINGS
//       when there is one (a release's own key), else the key in the file PUBLIC (the demo key).
//   update_key_tool sign SECRET FILE SIGNATURE VERSION
//       Writes the signature of FILE as the build of VERSION: the trusted comment is
//       "timestamp:<now>\tfile:<FILE's name>\tversion:VERSION", what the program checks against the
//       version the info page offers. VERSION may hold spaces ("V5.6 正式版"), not tabs.
//   update_key_tool demo-builds PROGRAM SECRET OTHER_SECRET FOLDER NAME VERSION
//       The demo site's builds in FOLDER: NAME.bin (PROGRAM, signed with SECRET as VERSION) and four that
//       the program must refuse: -tampered (one byte changed), -truncated (the first half), -unsigned (no
//       signature), -wrongkey (signed with OTHER_SECRET).
#include "online/UpdateSignature.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

const char* tool = "update_key_tool";

std::optional<std::string> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written beside the target with `mode` and renamed over it, so a failed run leaves no partial file.
bool Write(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    const std::string temporary = path + ".tmp";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool ok = ::fchmod(fd, mode) == 0 && ::close(fd) == 0 && done == bytes.size();
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}

std::optional<SignatureSecretKey> ReadSecret(const std::string& path) {
    const auto text = Read(path);
    return text ? ParseSecretKeyFile(*text) : std::nullopt;
}

int KeyPair(const std::string& secretPath, const std::string& publicPath) {
    auto key = ReadSecret(secretPath);
    if (!key) {
        if (std::filesystem::exists(secretPath))
            std::fprintf(stderr, "%s: %s is not a key without password; making a new one\n", tool,
                         secretPath.c_str());
        key = GenerateSecretKey();
    }
    if (!Write(secretPath, SecretKeyFile(*key), 0600) || !Write(publicPath, PublicKeyFile(key->publicKey())))
        return Fail("cannot write " + secretPath + " or " + publicPath);
    return 0;
}

int Header(const std::string& output, const std::string& settingsPath, const std::string& publicPath) {
    const auto settings = Read(settingsPath);
    if (!settings)
        return Fail("cannot read " + settingsPath);
    const std::string configured = settings->substr(0, settings->find('\n'));
    std::string line;
    std::string origin;
    if (!configured.empty()) {
        const auto key = ParsePublicKey(configured);
        if (!key)
            return Fail("CLT_UPDATE_PUBLIC_KEY is not a minisign public key: \"" + configured + "\"");
        line = PublicKeyLine(*key);
        origin = "the configured release key";
    } else {
        const auto text = Read(publicPath);
        const auto key = text ? ParsePublicKey(*text) : std::nullopt;
        if (!key)
            return Fail("cannot read the demo public key " + publicPath);
        line = PublicKeyLine(*key);
        origin = "the demo key of this build folder";
    }
    const std::string header = "#pragma once\n// Generated: the public key that signs downloaded builds (" +
                               origin + ").\ninline constexpr const char* UpdatePublicKey = \"" + line +
                               "\";\n";
    if (!Write(output, header))
        return Fail("cannot write " + output);
    return 0;
}

// The version comes last, so it may hold spaces; a comment that would not name it (an empty version, a
// tab or line end in it, a file name holding "version:") is not written.
std::optional<std::string> Stamp(const std::string& file, const std::string& version) {
    const std::string stamp = "timestamp:" + std::to_string(std::time(nullptr)) +
                              "\tfile:" + std::filesystem::path(file).filename().string() + "\t" +
                              VersionToken(version);
    if (!CommentNamesVersion(stamp, version)) {
        std::fprintf(stderr, "%s: a trusted comment cannot name the version \"%s\" of %s\n", tool,
                     version.c_str(), file.c_str());
        return std::nullopt;
    }
    return stamp;
}

int Sign(const SignatureSecretKey& key, const std::string& file, const std::string& signaturePath,
         const std::string& version) {
    const auto stamp = Stamp(file, version);
    if (!stamp)
        return 1;
    const auto signature = SignFile(file, key, *stamp);
    if (!signature)
        return Fail("cannot sign " + file);
    if (!Write(signaturePath, *signature))
        return Fail("cannot write " + signaturePath);
    return 0;
}

int DemoBuilds(const std::string& program, const std::string& secretPath, const std::string& otherPath,
               const std::string& folder, const std::string& name, const std::string& version) {
    const auto key = ReadSecret(secretPath);
    const auto other = ReadSecret(otherPath);
    const auto bytes = Read(program);
    if (!key || !other)
        return Fail("cannot read the demo keys");
    if (!bytes || bytes->size() < 2)
        return Fail("cannot read " + program);
    const std::string base = folder + "/" + name;
    std::string tampered = *bytes;
    tampered[tampered.size() / 2] ^= 0x01;
    if (!Write(base + ".bin", *bytes, 0644) || !Write(base + "-tampered.bin", tampered) ||
        !Write(base + "-truncated.bin", bytes->substr(0, bytes->size() / 2)) ||
        !Write(base + "-unsigned.bin", *bytes) || !Write(base + "-wrongkey.bin", *bytes))
        return Fail("cannot write the demo builds in " + folder);
    std::filesystem::remove(base + "-unsigned.bin.minisig");
    const auto stamp = Stamp(base + ".bin", version);
    if (!stamp)
        return 1;
    const auto signature = SignFile(base + ".bin", *key, *stamp);
    if (!signature)
        return Fail("cannot sign " + base + ".bin");
    // The tampered and the truncated build carry the signature of the whole, untouched build.
    for (const char* suffix : {".bin", "-tampered.bin", "-truncated.bin"})
        if (!Write(base + suffix + ".minisig", *signature))
            return Fail("cannot write the signatures in " + folder);
    return Sign(*other, base + "-wrongkey.bin", base + "-wrongkey.bin.minisig", version);
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "keypair" && argc == 4)
        return KeyPair(argv[2], argv[3]);
    if (command == "header" && argc == 5)
        return Header(argv[2], argv[3], argv[4]);
    if (command == "sign" && argc == 6) {
        const auto key = ReadSecret(argv[2]);
        if (!key)
            return Fail(std::string("cannot read the secret key ") + argv[2]);
        return Sign(*key, argv[3], argv[4], argv[5]);
    }
    if (command == "demo-builds" && argc == 8)
        return DemoBuilds(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7]);
    std::fprintf(stderr,
                 "usage: %s keypair SECRET PUBLIC\n"
                 "       %s header OUTPUT SETTINGS PUBLIC\n"
                 "       %s sign SECRET FILE SIGNATURE VERSION\n"
                 "       %s demo-builds PROGRAM SECRET OTHER_SECRET FOLDER NAME VERSION\n",
                 tool, tool, tool, tool);
    return 2;
}
