/*
 * Checks the info-address cipher: the hex reader HexPairValue, the key stream made from a key,
 * DecodeInfoAddress and EncodeInfoAddress on worked and round-trip cases, and the build tool that
 * writes the generated header holding the enciphered address and its key. The expected hex strings
 * are fixed values, so any change to the key schedule or to the stream shows up as a mismatch. The
 * last two tests depend on build macros that give the binary folder and the configured address and
 * key.
 */
#include "online/InfoAddressCipher.h"

#include "InfoAddress.h"
#include "Settings.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Expected values below were worked out from the cipher's steps by a separate, literal 1-based
// transcription, not by this implementation.
const char* const kKey = "qq2718281828";

// Renders bytes as upper-case hex with the high nibble first and no separators, so key streams
// compare as plain strings; the byte 0xDB becomes "DB".
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

// The cases show that the reader takes every character, not only two: "7FFF" gives 32767. A
// character outside 0-9, a-f and A-F counts as -2, so "zz" is -2*16 + -2 = -34 and "1G" is 16 - 2
// = 14. An empty text gives 0.
TEST(InfoAddressCipher, HexPairValue) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"0A", 10},  {"ff", 255}, {"Ff", 255}, {"F", 15},       {"G", -2},
        {"zz", -34}, {"1G", 14},  {"", 0},     {"7FFF", 32767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexPairValue(c.text), c.value) << c.text;
}

TEST(InfoAddressCipher, KeyStream) {
    // Both streams are pinned byte for byte, and the empty key must give a defined stream as well.
    EXPECT_EQ(Hex(InfoAddressKeyStream(kKey, 16)), "DBD8CE6E51A0316292CDDE5F1D49DE98");
    EXPECT_EQ(Hex(InfoAddressKeyStream("", 8)), "118B6A77B99C57C2");
    // The key repeats from its first byte: a key and the same key written twice schedule alike.
    EXPECT_EQ(InfoAddressKeyStream("ab", 300), InfoAddressKeyStream("abab", 300));
}

// Commas are dropped before digits are paired, so "0,AF,F,1" decodes like "0AFF1", and an odd
// final digit forms a byte on its own. Decoding stops at the first zero byte of plain text, and
// bad digits still yield bytes rather than an error.
TEST(InfoAddressCipher, DecodeWorkedCases) {
    const struct {
        const char* name;
        const char* cipher;
        const char* key;
        std::string plain;
    } cases[] = {
        {"stored form", "B3,AC,BA,1E,6B,8F,1E,03,BC,AF,F1,", kKey, "http://a.b/"},
        {"without commas", "B3ACBA1E6B8F1E03BCAFF1", kKey, "http://a.b/"},
        {"lower-case digits", "b3,ac,ba,1e,6b,8f,1e,03,bc,af,f1,", kKey, "http://a.b/"},
        {"odd length: last digit alone", "0AFF1", kKey, "\xD1\x27\xCF"},
        {"comma inside a pair", "0,AF,F,1", kKey, "\xD1\x27\xCF"},
        {"empty key", "70,E9,09,", "", "abc"},
        {"bad hex still gives bytes", "G1,zz,", kKey, "\x3A\x06"},
        {"zero byte ends the text", "B3,D8,8F,", kKey, "h"},
        {"empty", "", kKey, ""},
        {"only commas", ",,,", kKey, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeInfoAddress(c.cipher, c.key), c.plain) << c.name;
}

TEST(InfoAddressCipher, RoundTrip) {
    const std::string addresses[] = {
        "http://127.0.0.1:18650/info.txt", "https://example.invalid/路径/信息.txt?a=1&b=\"2\"",
        std::string(700, 'x'), // longer than the 256-entry state: index wrap-around
    };
    for (const char* key : {kKey, "qq0000000000", ""}) {
        for (const std::string& address : addresses) {
            const std::string cipher = EncodeInfoAddress(address, key);
            // Each plain byte becomes two upper-case hex digits and a comma, so the cipher is
            // exactly three times the address length and every third character is a comma.
            ASSERT_EQ(cipher.size(), address.size() * 3);
            for (size_t i = 0; i < cipher.size(); ++i) {
                const char ch = cipher[i];
                ASSERT_TRUE(i % 3 == 2 ? ch == ',' : (std::isdigit(ch) || (ch >= 'A' && ch <= 'F')))
                    << cipher;
            }
            EXPECT_EQ(DecodeInfoAddress(cipher, key), address) << key;
            if (*key) {
                EXPECT_NE(DecodeInfoAddress(cipher, "qq1111111111"), address);
            }
        }
    }
}

// Guards that the key schedule is not the standard one the test names. The same key and cipher
// must not decode to the standard plain text, and the stream for that key is pinned.
TEST(InfoAddressCipher, IsNotRc4) {
    // Published RC4 vectors: key "Key" enciphers "Plaintext" to BBF316E8D940AF0AD3 with key stream
    // EB9F7781B734CA72A719.
    EXPECT_NE(DecodeInfoAddress("BB,F3,16,E8,D9,40,AF,0A,D3,", "Key"), "Plaintext");
    EXPECT_EQ(Hex(InfoAddressKeyStream("Key", 10)), "AD9227B889C664785A22");
}

TEST(InfoAddressCipher, GeneratedHeaderHoldsTheConfiguredAddress) {
    // The header is generated at build time from configured values, so the test compares it
    // against the same build macros.
    EXPECT_STREQ(InfoAddressKey, CLT_INFO_ADDRESS_KEY);
    EXPECT_EQ(DecodeInfoAddress(InfoAddressCipher, InfoAddressKey), CLT_INFO_PAGE_URL);

    QFile header(CLT_BINARY_DIR "/generated/InfoAddress.h");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_FALSE(header.readAll().contains(CLT_INFO_PAGE_URL)); // the plain address is never stored
}

// The settings file holds the address on its first line and the key on its second. Only the last
// case succeeds: a key of qq and ten digits, with nothing after it. The others use a short key, a
// wrong prefix, a letter among the digits, no key, or an extra line.
TEST(InfoAddressCipher, BuildTool) {
    const QString tool = CLT_BINARY_DIR "/src/online/make_info_address_header";
    // The address mixes semicolons, $( ), quotes and a query; once enciphered as hex it must still
    // land in the header intact.
    const std::string address = "http://host.invalid/a;b/$(x)/\"q\"?c=1&d=2";
    TempDir dir;
    const QString settings = QString::fromStdString(dir.file("settings.txt"));
    const QString output = QString::fromStdString(dir.file("InfoAddress.h"));
    const struct {
        std::string settings;
        int exitCode;
    } cases[] = {
        {address + "\nqq123\n", 1},
        {address + "\nxx9876543210\n", 1},
        {address + "\nqq98765432l0\n", 1},
        {address + "\n", 1},
        {address + "\nqq9876543210\nextra\n", 1},
        {address + "\nqq9876543210\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        // Removing the output first means a header left from an earlier case can't make a failing
        // case look as if it wrote one.
        QFile::remove(output);
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.settings.data(), static_cast<qint64>(c.settings.size()));
        file.close();
        QProcess process;
        process.start(tool, {settings, output});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_EQ(QFile::exists(output), c.exitCode == 0);
        // No temporary file may be left behind, whether the run succeeded or failed.
        EXPECT_FALSE(QFile::exists(output + ".tmp"));
    }
    // After the loop the header is the one from the successful case. Its cipher must equal this
    // library's encoding of the same address with the same key.
    QFile header(output);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const std::string text = header.readAll().toStdString();
    const std::string cipher = EncodeInfoAddress(address, "qq9876543210");
    EXPECT_NE(text.find("InfoAddressCipher[] = \"" + cipher + "\";"), std::string::npos) << text;
    EXPECT_NE(text.find("InfoAddressKey[] = \"qq9876543210\";"), std::string::npos) << text;
}

} // namespace
