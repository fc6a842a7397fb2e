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

// Checks `signatureText` (a ".minisig" file) over the whole content of the open file `fd`, read from
// its start; the file offset is left anywhere.
SignatureVerdict VerifyFileSignature(int fd, std::string_view signatureText, const SignaturePublicKey& key);
SignatureVerdict VerifyFileSignature(const std::string& path, std::string_view signatureText,
                                     const SignaturePublicKey& key);

// The ".minisig" text for the file at `path` (hashed form), or nullopt when it cannot be read.
// `trustedComment` must be one line.
std::optional<std::string> SignFile(const std::string& path, const SignatureSecretKey& key,
                                    const std::string& trustedComment);
