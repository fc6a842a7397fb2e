/*
 * Encoding and decoding both XOR the data with a key stream that depends only on the key and the
 * position, so the same key turns the stored form back into the address. Decoding first parses the
 * comma-separated hex digits back into bytes.
 */
#include "online/InfoAddressCipher.h"

#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The state and key arrays keep their 1-based numbering (entry 0 unused) so the index arithmetic reads as
// the cipher defines it.
using Table = std::array<uint8_t, 257>;

// s starts as 0..255 in slots 1..256, and the +1 after each modulo keeps j within 1..256, so every
// swap stays inside the table.
Table KeySchedule(std::string_view key) {
    Table s{};
    Table k{};
    for (int i = 1; i <= 256; ++i) {
        s[i] = static_cast<uint8_t>(i - 1);
        k[i] = key.empty() ? 0 : static_cast<uint8_t>(key[(i - 1) % key.size()]);
    }
    int j = 0;
    for (int i = 1; i <= 256; ++i) {
        j = (j + s[i] + k[i]) % 256 + 1;
        std::swap(s[i], s[j]);
    }
    return s;
}

} // namespace

int HexPairValue(std::string_view text) {
    uint32_t v = 0;
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        const size_t found = kHexDigits.find(c);
        const int pos = found == std::string_view::npos ? -1 : static_cast<int>(found) + 1;
        // A digit's place in kHexDigits, found 1-based and lowered by 1, is its value: "a3" gives
        // 10 * 16 + 3 = 163.
        v = v * 16 + static_cast<uint32_t>(pos - 1);
    }
    return static_cast<int>(v);
}

std::string InfoAddressKeyStream(std::string_view key, size_t length) {
    Table s = KeySchedule(key);
    std::string stream;
    stream.reserve(length);
    int i = 0;
    int j = 0;
    for (size_t n = 0; n < length; ++n) {
        // Starting from 0, i takes 2, 4, 6, ..., 256 and then 2 again, because the +1 after the
        // modulo adds to the step of 1.
        i = (i + 1) % 256 + 1;
        j = (j + s[i]) % 256 + 1;
        std::swap(s[i], s[j]);
        const int t = (s[i] + s[j]) % 256 + 1;
        stream += static_cast<char>(s[t]);
    }
    return stream;
}

std::string DecodeInfoAddress(std::string_view cipherText, std::string_view key) {
    std::string digits;
    for (char c : cipherText)
        if (c != ',')
            digits += c;
    std::string data;
    for (size_t i = 0; i < digits.size(); i += 2)
        data += static_cast<char>(HexPairValue(std::string_view(digits).substr(i, 2)) & 0xFF);

    const std::string stream = InfoAddressKeyStream(key, data.size());
    std::string out;
    for (size_t k = 0; k < data.size(); ++k) {
        const char byte = static_cast<char>(data[k] ^ stream[k]);
        // A zero byte after deciphering ends the text, so any bytes after it are dropped.
        if (byte == '\0')
            break;
        out += byte;
    }
    return out;
}

std::string EncodeInfoAddress(std::string_view address, std::string_view key) {
    const std::string stream = InfoAddressKeyStream(key, address.size());
    std::string out;
    out.reserve(address.size() * 3);
    for (size_t k = 0; k < address.size(); ++k) {
        const auto byte = static_cast<uint8_t>(address[k] ^ stream[k]);
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
        out += ',';
    }
    return out;
}
