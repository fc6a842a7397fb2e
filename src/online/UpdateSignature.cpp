#include "online/UpdateSignature.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::string_view kVersionKey = "version:";
constexpr size_t kCommentMax = 1024; // longest comment line minisign itself reads
constexpr size_t kHashBytes = crypto_generichash_BYTES_MAX;
constexpr size_t kReadBlock = 1 << 18;
constexpr size_t kReadAheadBuffers = 8;
constexpr size_t kLegacyMaxBytes = size_t(1) << 30; // minisign signs no larger file in the older form

// minisign reads a signature file with fgets into buffers of these sizes and never past the fourth line;
// reading it the same way accepts and refuses the same files.
constexpr size_t kUntrustedBuffer = 1024;
constexpr size_t kSignatureBuffer = 103; // base64 of 74 bytes and room for the line end
constexpr size_t kTrustedBuffer = 8192;
constexpr size_t kGlobalBuffer = 91; // base64 of 64 bytes and room for the line end

using Blob = std::vector<unsigned char>;

bool Ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string Base64(const unsigned char* data, size_t size) {
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Strict: the whole text must be base64 of exactly `size` bytes.
std::optional<Blob> FromBase64(std::string_view text, size_t size) {
    if (text.empty() || text.size() > 4 * (size / 3 + 2))
        return std::nullopt;
    Blob out(size + 3);
    size_t length = 0;
    const char* end = nullptr;
    const std::string copy(text);
    if (sodium_base642bin(out.data(), out.size(), copy.data(), copy.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != copy.data() + copy.size() || length != size)
        return std::nullopt;
    out.resize(size);
    return out;
}

// Lines without their "\n" or "\r\n".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool IsComment(std::string_view line, std::string_view prefix) {
    return line.size() <= kCommentMax && line.substr(0, prefix.size()) == prefix;
}

struct ParsedSignature {
    bool hashed = false;
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    std::string trustedComment;
    std::array<unsigned char, crypto_sign_BYTES> globalSignature{};
};

// The next line as fgets reads it into a buffer of `size` bytes: at most size - 1 bytes, up to and
// including the first "\n"; nothing at the end of the text.
std::optional<std::string_view> NextLine(std::string_view& rest, size_t size) {
    if (rest.empty())
        return std::nullopt;
    size_t length = std::min(rest.size(), size - 1);
    if (const size_t end = rest.substr(0, length).find('\n'); end != std::string_view::npos)
        length = end + 1;
    const std::string_view line = rest.substr(0, length);
    rest.remove_prefix(length);
    return line;
}

// What minisign keeps of a line read into a C string: up to its first zero byte, and of that up to the
// first "\r" or "\n". `ended` tells whether that string held the "\n", which a line too long for its
// buffer does not.
std::string_view KeptText(std::string_view line, bool* ended = nullptr) {
    line = line.substr(0, line.find('\0'));
    if (ended)
        *ended = line.find('\n') != std::string_view::npos;
    return line.substr(0, line.find_first_of("\r\n"));
}

std::optional<ParsedSignature> ParseSignature(std::string_view text) {
    const auto untrusted = NextLine(text, kUntrustedBuffer);
    const auto sigLine = NextLine(text, kSignatureBuffer);
    const auto trusted = NextLine(text, kTrustedBuffer);
    const auto globalLine = NextLine(text, kGlobalBuffer);
    if (!untrusted || !sigLine || !trusted || !globalLine)
        return std::nullopt;
    // Every line but the last must end within its buffer.
    bool untrustedEnded = false, sigEnded = false, trustedEnded = false;
    KeptText(*untrusted, &untrustedEnded);
    const std::string_view sigText = KeptText(*sigLine, &sigEnded);
    if (!untrustedEnded || !sigEnded || untrusted->substr(0, kUntrusted.size()) != kUntrusted ||
        trusted->substr(0, kTrusted.size()) != kTrusted)
        return std::nullopt;
    const std::string_view comment = KeptText(trusted->substr(kTrusted.size()), &trustedEnded);
    if (!trustedEnded)
        return std::nullopt;
    const auto sig = FromBase64(sigText, 2 + 8 + crypto_sign_BYTES);
    const auto global = FromBase64(KeptText(*globalLine), crypto_sign_BYTES);
    if (!sig || !global || (*sig)[0] != 'E')
        return std::nullopt;
    ParsedSignature p;
    if ((*sig)[1] == 'D')
        p.hashed = true;
    else if ((*sig)[1] != 'd')
        return std::nullopt;
    std::memcpy(p.keyId.data(), sig->data() + 2, 8);
    std::memcpy(p.signature.data(), sig->data() + 10, crypto_sign_BYTES);
    p.trustedComment = std::string(comment);
    std::memcpy(p.globalSignature.data(), global->data(), crypto_sign_BYTES);
    return p;
}

// 0, or the errno of the write that failed.
int WriteBlock(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

struct ReadOutcome {
    bool read = true;  // every read succeeded, within the limit
    int copyError = 0; // see CopiedCheck
    size_t size = 0;
};

using Consume = std::function<void(const unsigned char*, size_t)>;
using NextBlock = std::function<bool(unsigned char*, size_t&)>;

// Reads ahead on a second thread while the caller consumes the blocks already read, in order. A buffer is
// read into again only once it is consumed. Each side wakes the other only when it may be waiting, and
// the reader, once it is ahead, waits for half the buffers, so the two rarely switch. Throws
// std::system_error when no thread can be started.
void ReadAhead(const NextBlock& next, const Consume& consume) {
    std::vector<std::vector<unsigned char>> buffers(kReadAheadBuffers,
                                                    std::vector<unsigned char>(kReadBlock));
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<size_t> free;
    std::deque<std::pair<size_t, size_t>> ready; // buffer, size
    bool ended = false;
    for (size_t i = 0; i < buffers.size(); ++i)
        free.push_back(i);
    std::thread reader([&] {
        for (bool more = true; more;) {
            size_t buffer = 0, size = 0;
            {
                std::unique_lock lock(mutex);
                if (free.empty())
                    changed.wait(lock, [&] { return free.size() >= kReadAheadBuffers / 2; });
                buffer = free.back();
                free.pop_back();
            }
            more = next(buffers[buffer].data(), size);
            std::lock_guard lock(mutex);
            const bool consumerWaits = ready.empty();
            if (more)
                ready.emplace_back(buffer, size);
            ended = !more;
            if (consumerWaits || ended)
                changed.notify_all();
        }
    });
    for (;;) {
        std::pair<size_t, size_t> block;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ended || !ready.empty(); });
            if (ready.empty())
                break;
            block = ready.front();
            ready.pop_front();
        }
        consume(buffers[block.first].data(), block.second);
        std::lock_guard lock(mutex);
        free.push_back(block.first);
        if (free.size() == kReadAheadBuffers / 2)
            changed.notify_all();
    }
    reader.join();
}

// Reads the file block by block with pread, from its start to its end as it is now (a file cut short or
// grown meanwhile only gives other bytes), writes each block to `copy` when there is one and hands it to
// `consume`. With both, a second thread reads and copies ahead of the caller, so the copy costs the
// caller's work (the hash) next to nothing.
ReadOutcome ReadBlocks(int fd, int copy, size_t limit, const Consume& consume) {
    ReadOutcome outcome;
    const NextBlock next = [&](unsigned char* data, size_t& size) {
        ssize_t n = 0;
        do
            n = ::pread(fd, data, kReadBlock, static_cast<off_t>(outcome.size));
        while (n < 0 && errno == EINTR);
        if (n <= 0 || outcome.size + static_cast<size_t>(n) > limit) {
            outcome.read = n == 0;
            return false;
        }
        size = static_cast<size_t>(n);
        outcome.copyError = copy >= 0 ? WriteBlock(copy, data, size) : 0;
        outcome.size += size;
        return outcome.copyError == 0;
    };
    if (copy >= 0 && consume) {
        try {
            ReadAhead(next, consume);
            return outcome;
        } catch (const std::system_error&) {
            // No second thread: one block after the other.
        }
    }
    std::vector<unsigned char> buffer(kReadBlock);
    for (size_t size = 0; next(buffer.data(), size);)
        if (consume)
            consume(buffer.data(), size);
    return outcome;
}

ReadOutcome ReadAll(int fd, int copy, std::array<unsigned char, kHashBytes>& hash) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, hash.size());
    const ReadOutcome read =
        ReadBlocks(fd, copy, std::numeric_limits<size_t>::max(), [&](const unsigned char* data, size_t size) {
            crypto_generichash_update(&state, data, size);
        });
    crypto_generichash_final(&state, hash.data(), hash.size());
    return read;
}

// The older form signs the file itself: it is checked over the whole copy, mapped once the copy is
// written. Only this process holds the copy, so it cannot shrink under the map. Without a copy it is
// made in memory. nullopt: unreadable.
std::optional<bool> VerifyWhole(int fd, int copy, const ParsedSignature& sig, const SignaturePublicKey& key,
                                int& copyError) {
    const int own = copy < 0 ? ::memfd_create("update-check", MFD_CLOEXEC) : -1;
    if (copy < 0 && own < 0)
        return std::nullopt;
    const ReadOutcome read = ReadBlocks(fd, copy < 0 ? own : copy, kLegacyMaxBytes, {});
    copyError = read.copyError;
    std::optional<bool> verified;
    if (read.read && !read.copyError) {
        void* map = read.size ? ::mmap(nullptr, read.size, PROT_READ, MAP_SHARED | MAP_POPULATE,
                                       copy < 0 ? own : copy, 0)
                              : nullptr;
        if (map != MAP_FAILED) {
            verified =
                crypto_sign_verify_detached(sig.signature.data(), static_cast<const unsigned char*>(map),
                                            read.size, key.key.data()) == 0;
            if (map)
                ::munmap(map, read.size);
        }
    }
    if (own >= 0)
        ::close(own);
    return verified;
}

} // namespace

SignaturePublicKey SignatureSecretKey::publicKey() const {
    SignaturePublicKey pk;
    pk.keyId = keyId;
    std::memcpy(pk.key.data(), key.data() + 32, 32);
    return pk;
}

std::optional<SignaturePublicKey> ParsePublicKey(std::string_view text) {
    auto lines = Lines(text);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::string_view line;
    if (lines.size() == 1)
        line = lines[0];
    else if (lines.size() == 2 && IsComment(lines[0], kUntrusted))
        line = lines[1];
    else
        return std::nullopt;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    const auto raw = FromBase64(line, 2 + 8 + 32);
    if (!raw || (*raw)[0] != 'E' || (*raw)[1] != 'd')
        return std::nullopt;
    SignaturePublicKey key;
    std::memcpy(key.keyId.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return key;
}

std::string PublicKeyLine(const SignaturePublicKey& key) {
    unsigned char raw[42] = {'E', 'd'};
    std::memcpy(raw + 2, key.keyId.data(), 8);
    std::memcpy(raw + 10, key.key.data(), 32);
    return Base64(raw, sizeof raw);
}

std::string PublicKeyFile(const SignaturePublicKey& key) {
    return "untrusted comment: minisign public key " + KeyIdText(key.keyId) + "\n" + PublicKeyLine(key) +
           "\n";
}

std::string KeyIdText(const std::array<unsigned char, 8>& keyId) {
    unsigned long long number = 0;
    for (int i = 7; i >= 0; --i)
        number = (number << 8) | keyId[i];
    char text[17];
    std::snprintf(text, sizeof text, "%llX", number);
    return text;
}

namespace {

constexpr size_t kSecretKeyBytes = 2 + 2 + 2 + 32 + 8 + 8 + 8 + 64 + 32;

std::array<unsigned char, 32> SecretKeyChecksum(const SignatureSecretKey& key) {
    std::array<unsigned char, 32> sum{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sum.size());
    const unsigned char alg[2] = {'E', 'd'};
    crypto_generichash_update(&state, alg, 2);
    crypto_generichash_update(&state, key.keyId.data(), key.keyId.size());
    crypto_generichash_update(&state, key.key.data(), key.key.size());
    crypto_generichash_final(&state, sum.data(), sum.size());
    return sum;
}

} // namespace

std::optional<SignatureSecretKey> ParseSecretKeyFile(std::string_view text) {
    if (!Ready())
        return std::nullopt;
    auto lines = Lines(text);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() != 2 || !IsComment(lines[0], kUntrusted))
        return std::nullopt;
    const auto raw = FromBase64(lines[1], kSecretKeyBytes);
    if (!raw || std::memcmp(raw->data(), "Ed\0\0B2", 6) != 0)
        return std::nullopt; // a password-protected key (kdf "Sc") is not read
    SignatureSecretKey key;
    const unsigned char* p = raw->data() + 2 + 2 + 2 + 32 + 8 + 8;
    std::memcpy(key.keyId.data(), p, 8);
    std::memcpy(key.key.data(), p + 8, 64);
    const unsigned char* stored = p + 8 + 64;
    static const std::array<unsigned char, 32> zero{};
    // minisign leaves the checksum of a key without password empty; a filled one must match.
    if (std::memcmp(stored, zero.data(), 32) != 0 &&
        std::memcmp(stored, SecretKeyChecksum(key).data(), 32) != 0)
        return std::nullopt;
    // The secret key must belong to the public key it carries.
    unsigned char seed[32];
    unsigned char pk[32], sk[64];
    crypto_sign_ed25519_sk_to_seed(seed, key.key.data());
    crypto_sign_seed_keypair(pk, sk, seed);
    sodium_memzero(seed, sizeof seed);
    const bool same = sodium_memcmp(sk, key.key.data(), 64) == 0;
    sodium_memzero(sk, sizeof sk);
    if (!same)
        return std::nullopt;
    return key;
}

std::string SecretKeyFile(const SignatureSecretKey& key) {
    std::array<unsigned char, kSecretKeyBytes> raw{};
    std::memcpy(raw.data(), "Ed\0\0B2", 6);
    unsigned char* p = raw.data() + 2 + 2 + 2 + 32 + 8 + 8;
    std::memcpy(p, key.keyId.data(), 8);
    std::memcpy(p + 8, key.key.data(), 64);
    const auto sum = SecretKeyChecksum(key);
    std::memcpy(p + 8 + 64, sum.data(), 32);
    std::string text = "untrusted comment: minisign secret key without password " + KeyIdText(key.keyId) +
                       "\n" + Base64(raw.data(), raw.size()) + "\n";
    sodium_memzero(raw.data(), raw.size());
    return text;
}

SignatureSecretKey GenerateSecretKey() {
    SignatureSecretKey key;
    if (!Ready())
        return key;
    unsigned char pk[32];
    crypto_sign_keypair(pk, key.key.data());
    randombytes_buf(key.keyId.data(), key.keyId.size());
    return key;
}

const char* VerdictText(SignatureVerdict verdict) {
    switch (verdict) {
    case SignatureVerdict::Valid:
        return "valid";
    case SignatureVerdict::Malformed:
        return "malformed";
    case SignatureVerdict::WrongKey:
        return "wrong key";
    case SignatureVerdict::Mismatch:
        return "mismatch";
    case SignatureVerdict::CommentMismatch:
        return "comment mismatch";
    case SignatureVerdict::Unreadable:
        return "unreadable";
    }
    return "?";
}

CopiedCheck VerifyFileSignature(int fd, int copy, std::string_view signatureText,
                                const SignaturePublicKey& key) {
    CopiedCheck check;
    if (!Ready())
        return check;
    const auto sig = ParseSignature(signatureText);
    check.verdict = SignatureVerdict::Malformed;
    if (!sig)
        return check;
    check.verdict = SignatureVerdict::WrongKey;
    if (sig->keyId != key.keyId)
        return check;
    check.verdict = SignatureVerdict::Unreadable;
    if (sig->hashed) {
        std::array<unsigned char, kHashBytes> hash{};
        const ReadOutcome read = ReadAll(fd, copy, hash);
        check.copyError = read.copyError;
        if (!read.read)
            return check;
        check.verdict = SignatureVerdict::Mismatch;
        if (crypto_sign_verify_detached(sig->signature.data(), hash.data(), hash.size(), key.key.data()) != 0)
            return check;
    } else {
        const auto ok = VerifyWhole(fd, copy, *sig, key, check.copyError);
        if (!ok)
            return check;
        check.verdict = SignatureVerdict::Mismatch;
        if (!*ok)
            return check;
    }
    Blob signed_(sig->signature.begin(), sig->signature.end());
    signed_.insert(signed_.end(), sig->trustedComment.begin(), sig->trustedComment.end());
    check.verdict = crypto_sign_verify_detached(sig->globalSignature.data(), signed_.data(), signed_.size(),
                                                key.key.data()) == 0
                        ? SignatureVerdict::Valid
                        : SignatureVerdict::CommentMismatch;
    return check;
}

SignatureVerdict VerifyFileSignature(const std::string& path, std::string_view signatureText,
                                     const SignaturePublicKey& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SignatureVerdict::Unreadable;
    const SignatureVerdict verdict = VerifyFileSignature(fd, -1, signatureText, key).verdict;
    ::close(fd);
    return verdict;
}

std::optional<std::string> TrustedComment(std::string_view signatureText) {
    const auto sig = ParseSignature(signatureText);
    if (!sig)
        return std::nullopt;
    return sig->trustedComment;
}

bool CommentNamesVersion(std::string_view trustedComment, std::string_view version) {
    int named = 0;
    std::string_view value;
    for (size_t at = trustedComment.find(kVersionKey); at != std::string_view::npos;
         at = trustedComment.find(kVersionKey, at + 1)) {
        if (at > 0 && trustedComment[at - 1] != ' ' && trustedComment[at - 1] != '\t')
            continue;
        ++named;
        const std::string_view rest = trustedComment.substr(at + kVersionKey.size());
        value = rest.substr(0, rest.find('\t'));
    }
    return named == 1 && !version.empty() && value == version;
}

std::string VersionToken(std::string_view version) {
    return std::string(kVersionKey) + std::string(version);
}

std::optional<std::string> SignFile(const std::string& path, const SignatureSecretKey& key,
                                    const std::string& trustedComment) {
    if (!Ready() || trustedComment.find_first_of("\r\n") != std::string::npos)
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::array<unsigned char, kHashBytes> hash{};
    const bool read = ReadAll(fd, -1, hash).read;
    ::close(fd);
    if (!read)
        return std::nullopt;
    unsigned char sig[2 + 8 + crypto_sign_BYTES] = {'E', 'D'};
    std::memcpy(sig + 2, key.keyId.data(), 8);
    crypto_sign_detached(sig + 10, nullptr, hash.data(), hash.size(), key.key.data());
    Blob signed_(sig + 10, sig + 10 + crypto_sign_BYTES);
    signed_.insert(signed_.end(), trustedComment.begin(), trustedComment.end());
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, signed_.data(), signed_.size(), key.key.data());
    return "untrusted comment: signature from minisign secret key\n" + Base64(sig, sizeof sig) + "\n" +
           std::string(kTrusted) + trustedComment + "\n" + Base64(global, sizeof global) + "\n";
}
