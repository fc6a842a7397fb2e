/*
 * Tests ReadIniValue and WriteIniValue on files in a temporary directory whose names and contents
 * include Chinese text. Reading skips a BOM and comments and accepts CRLF or LF. It matches
 * section and key names with case and spaces ignored, and takes the first match only; anything
 * absent reads as empty. Writing changes only the one value, adding the key or section when
 * needed. Writes that could not form a readable line are refused and leave the file untouched.
 */
#include "platform/Ini.h"

#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Ini, ReadsAsTheRunTimeDoes) {
    TempDir dir;
    const std::string file = dir.file("配置.ini");
    // A BOM, a comment line that looks like a key, a duplicated key, a padded section header and a
    // second section with the same name.
    ASSERT_TRUE(WriteFileBytes(file, "\xEF\xBB\xBF; 注释=不是值\r\n"
                                     "[其它]\r\n"
                                     "当前皮肤=9\r\n"
                                     "  [ 皮肤中心 ]  \r\n"
                                     "Key = spaced value \r\n"
                                     "当前皮肤=4\r\n"
                                     "当前皮肤=5\r\n"
                                     "quoted=\" 1\"\r\n"
                                     "equals=a=b\r\n"
                                     ";commented=1\r\n"
                                     "noequals\r\n"
                                     "[皮肤中心]\r\n"
                                     "later=second section is not read\r\n"
                                     "[Last]\n"
                                     "k=lf only"));
    // Expected values show that the first of the duplicate keys wins (4, not 5) and that the
    // repeated section is never read. Quotes are stripped, text after the first '=' is kept, and a
    // line without '=' gives nothing.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"皮肤中心", "当前皮肤", "4"},
        {"其它", "当前皮肤", "9"},
        {"皮肤中心", "KEY", "spaced value"},
        {" 皮肤中心 ", " key ", "spaced value"},
        {"皮肤中心", "quoted", " 1"},
        {"皮肤中心", "equals", "a=b"},
        {"皮肤中心", "commented", ""},
        {"皮肤中心", "注释", ""},
        {"皮肤中心", "noequals", ""},
        {"皮肤中心", "later", ""},
        {"last", "K", "lf only"},
        {"absent", "当前皮肤", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIniValue(file, c.section, c.key), c.expected) << c.section << "/" << c.key;
    // A missing file reads as empty, the same as a missing key.
    EXPECT_EQ(ReadIniValue(dir.file("absent.ini"), "皮肤中心", "当前皮肤"), "");
}

TEST(Ini, WriteKeepsEverythingElse) {
    TempDir dir;
    const std::string file = dir.file("配置.ini");
    // A null before means no file exists. Each case writes one value, then checks the file's exact
    // bytes and that the value reads back unchanged.
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        // Absent file: created.
        {nullptr, "皮肤中心", "当前皮肤", "1", "[皮肤中心]\n当前皮肤=1\n"},
        // Value replaced in place; key spelling, comments and other sections kept.
        {"\xEF\xBB\xBF; c\r\n[A]\r\nx=1\r\n[皮肤中心]\r\n  当前皮肤 = 9\r\ny=2\r\n", "皮肤中心", "当前皮肤",
         "4", "\xEF\xBB\xBF; c\r\n[A]\r\nx=1\r\n[皮肤中心]\r\n  当前皮肤 =4\r\ny=2\r\n"},
        // Key added after the section's last line, before the blank line and the next section.
        {"[a]\nx=1\n\n[b]\ny=2\n", "A", "new", "v", "[a]\nx=1\nnew=v\n\n[b]\ny=2\n"},
        // Section appended; a last line without its break gets one; CRLF files stay CRLF.
        {"[a]\r\nx=1", "皮肤中心", "当前皮肤", "6", "[a]\r\nx=1\r\n[皮肤中心]\r\n当前皮肤=6\r\n"},
        // Values that would not read back bare are quoted.
        {"", "s", "k", " 1", "[s]\nk=\" 1\"\n"},
        {"", "s", "k", "\"q\"", "[s]\nk=\"\"q\"\"\n"},
        {"[s]\nk=old\n", "s", "k", "", "[s]\nk=\n"},
    };
    for (const Case& c : cases) {
        // Removed every round so one case's file never carries into the next.
        std::filesystem::remove(file);
        if (c.before) {
            ASSERT_TRUE(WriteFileBytes(file, c.before));
        }
        EXPECT_TRUE(WriteIniValue(file, c.section, c.key, c.value)) << c.after;
        EXPECT_EQ(ReadFileBytes(file), c.after);
        EXPECT_EQ(ReadIniValue(file, c.section, c.key), c.value) << c.after;
    }
}

TEST(Ini, RefusesWhatCannotBeALine) {
    TempDir dir;
    const std::string file = dir.file("配置.ini");
    ASSERT_TRUE(WriteFileBytes(file, "[s]\nk=1\n"));
    // Each case has an empty name, a line break, an '=' in a key, a ']' in a section, a leading
    // ';' or a CR, none of which the reader could give back as written.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "k", "v"},   {"s", "", "v"},   {"s", "k", "a\nb"}, {"s", "k=x", "v"},
        {"s]", "k", "v"}, {"s", ";k", "v"}, {"s\r", "k", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(WriteIniValue(file, c.section, c.key, c.value)) << c.section << "/" << c.key;
    // The refused writes left the file byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(file), "[s]\nk=1\n");
    // When the parent directory is missing, the write fails and does not create that directory.
    EXPECT_FALSE(WriteIniValue(dir.file("missing/配置.ini"), "s", "k", "v"));
    EXPECT_FALSE(FileExists(dir.file("missing")));
}
