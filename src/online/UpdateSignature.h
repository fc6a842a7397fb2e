#pragma once
// Signatures of downloaded builds: Ed25519 on libsodium, in the minisign file formats, so releases can
// be signed with the stock minisign tool and checked here (and the other way round).
//
//   public key   "untrusted comment: ..." line, then base64 of "Ed" | key id (8) | key (32)
//   secret key   "untrusted comment: ..." line, then base64 of "Ed" | kdf "\0\0" | "B2" | salt (32) |
//                opslimit (8) | memlimit (8) | key id (8) | secret key (64) | checksum (32); only keys
//                without a password are read or written
//   signature    "untrusted comment: ..." line; base64 of "ED" | key id (8) | signature (64), the
//                signature over the BLAKE2b-512 hash of the file ("Ed": over the file itself);
//                "trusted comment: " + text; base64 of the signature over signature (64) | text
//
// Plain C++ without Qt: the program, its build tools and the tests share it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SignaturePublicKey {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> key{};
};

struct SignatureSecretKey {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 64> key{}; // libsodium's form: seed, then the public key
    SignaturePublicKey publicKey() const;
};

// From the base64 line alone or from a whole public-key file; nullopt when it is not a key.
std::optional<SignaturePublicKey> ParsePublicKey(std::string_view text);
std::string PublicKeyLine(const SignaturePublicKey& key);
std::string PublicKeyFile(const SignaturePublicKey& key);
// The key id as minisign prints it: the little-endian number in upper-case hex, no leading zeros.
std::string KeyIdText(const std::array<unsigned char, 8>& keyId);

std::optional<SignatureSecretKey> ParseSecretKeyFile(std::string_view text);
std::string SecretKeyFile(const SignatureSecretKey& key);
SignatureSecretKey GenerateSecretKey();

enum class SignatureVerdict {
    Valid,
    Malformed,       // not a signature file, or an algorithm this checker does not know
    WrongKey,        // made with another key (key ids differ)
    Mismatch,        // the file is not the file that was signed
    CommentMismatch, // the trusted comment was altered
    Unreadable,      // the file could not be read
};
const char* VerdictText(SignatureVerdict verdict);

// A check that also fills a copy: the verdict, and the errno of a write to the copy that failed (0 when the
// copy holds every byte the verdict is about; otherwise the verdict counts for nothing).
struct CopiedCheck {
    SignatureVerdict verdict = SignatureVerdict::Unreadable;
    int copyError = 0;
};

// Checks `signatureText` (a ".minisig" file, read as minisign reads it) over the whole content of the
// open file `fd`, read from its start; the file offset is left anywhere. The bytes checked also go to
// `copy`, an empty file open for reading and writing that nobody else can change (-1: no copy): the
// hashed form hashes each block while a second thread writes it there; the older form, which signs the
// file itself, is checked over a memory map of the copy once it is whole (without a copy, over one in
// memory), so a file cut or changed meanwhile only gives other bytes. In the older form a file over
// 1 GiB, more than minisign signs that way, is not read (Unreadable).
CopiedCheck VerifyFileSignature(int fd, int copy, std::string_view signatureText,
                                const SignaturePublicKey& key);
SignatureVerdict VerifyFileSignature(const std::string& path, std::string_view signatureText,
                                     const SignaturePublicKey& key);

// The trusted comment of a signature file; nullopt when it is not one.
std::optional<std::string> TrustedComment(std::string_view signatureText);
// A build's trusted comment names the version it was released as with the key "version:", which begins
// the comment or follows a space or a tab; the version runs from there to the next tab or to the end, so
// it may hold spaces, e.g. "timestamp:1700000000\tfile:x.bin\tversion:V5.6 正式版". True when the comment
// holds exactly one such key and its version is `version`, which must not be empty.
bool CommentNamesVersion(std::string_view trustedComment, std::string_view version);
std::string VersionToken(std::string_view version);

// The ".minisig" text for the file at `path` (hashed form), or nullopt when it cannot be read.
// `trustedComment` must be one line.
std::optional<std::string> SignFile(const std::string& path, const SignatureSecretKey& key,
                                    const std::string& trustedComment);
