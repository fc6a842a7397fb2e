/*
 * Tests ZipExtract from end to end. Each test builds an archive with BuildZip, sometimes patching
 * its bytes afterwards, unpacks it into a TempDir, then checks the returned counters and the tree
 * on disk through Tree. Cases cover GBK and UTF-8 entry names, refused entries next to ones still
 * written, links already on disk, entries whose data disagrees with their header, unreadable
 * archives, and limits that refuse the whole archive before anything is written.
 */
#include "platform/ZipExtract.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <set>

namespace {

// Every file, folder and link below `folder`, as relative paths ("a/", "a/b.txt", "link@").
std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = std::filesystem::relative(entry.path(), folder).string();
        // The link test comes first, so a link to a folder is listed as a link. The iterator does
        // not follow links by default, so nothing behind a link is listed.
        if (entry.is_symlink())
            name += "@";
        else if (entry.is_directory())
            name += "/";
        names.insert(name);
    }
    return names;
}

void ReplaceAllBytes(Bytes& bytes, const std::string& from, const Bytes& to) {
    // The replacement must keep the length, so the name lengths stored in the archive's headers
    // still match.
    ASSERT_EQ(from.size(), to.size());
    // The search restarts after each hit, so every copy of the name is replaced.
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
        bytes.replace(at, from.size(), to);
}

const std::string kIndex = "澄岚工具箱资源/编程教学/辅助源码/资源.txt";

} // namespace

TEST(ZipExtract, WritesAPackWithGbkAndUtf8Names) {
    TempDir dir;
    const std::string archive = dir.file("澄岚工具箱资源.zip");
    const std::string target = dir.path() + "base/";
    const Bytes index = ToGbk("名称----2014----1MB----资1----\r\n");
    // Going by the cases below, the third field marks a name as UTF-8 and the fourth gives the
    // entry's Unix mode.
    BuildZip(archive, {
                          {ToGbk("澄岚工具箱资源/"), ""},
                          {ToGbk(kIndex), index},
                          {ToGbk("澄岚工具箱资源/閈/空.txt"), ""}, // GBK trail byte 0x5C is no backslash
                          {"澄岚工具箱资源/电影速递/影.txt", "utf8", true},
                          {ToGbk("澄岚工具箱资源/./dot//double.txt"), "x"},
                          {ToGbk("澄岚工具箱资源/exec.sh"), "#!", false, S_IFREG | 06755},
                      });
    // dir.path() already ends in a separator, so this target has a doubled one but means the same
    // folder as target.
    const ZipExtractResult result = ZipExtract(archive, dir.path() + "/base"); // doubled separator
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result);
    // The five files are 资源.txt, 空.txt, 影.txt, double.txt and exec.sh. Only the explicit folder
    // entry counts as created; parent folders made on the way are not counted.
    EXPECT_EQ(result.filesWritten, 5u);
    EXPECT_EQ(result.foldersCreated, 1u);
    EXPECT_EQ(result.entriesRefused, 0u);
    // The index plus "utf8" (4), "x" (1) and "#!" (2); the empty 空.txt adds 0.
    EXPECT_EQ(result.bytesWritten, index.size() + 4 + 1 + 2);
    EXPECT_EQ(ReadFileBytes(target + kIndex), index);
    EXPECT_EQ(ReadFileBytes(target + "澄岚工具箱资源/电影速递/影.txt"), "utf8");
    // The "./" and "//" steps collapse, so double.txt lands in dot under the root folder.
    EXPECT_EQ(Tree(target),
              (std::set<std::string>{
                  "澄岚工具箱资源/", "澄岚工具箱资源/编程教学/", "澄岚工具箱资源/编程教学/辅助源码/",
                  "澄岚工具箱资源/编程教学/辅助源码/资源.txt", "澄岚工具箱资源/閈/",
                  "澄岚工具箱资源/閈/空.txt", "澄岚工具箱资源/电影速递/", "澄岚工具箱资源/电影速递/影.txt",
                  "澄岚工具箱资源/dot/", "澄岚工具箱资源/dot/double.txt", "澄岚工具箱资源/exec.sh"}));
    struct stat st {};
    ASSERT_EQ(stat((target + "澄岚工具箱资源/exec.sh").c_str(), &st), 0);
    // The mask covers set-user-id, set-group-id, sticky and every execute bit; mode 06755 in the
    // archive comes out with none of them.
    EXPECT_EQ(st.st_mode & 07111, 0u); // no set-id, no execute

    // Unpacking again writes over the earlier files.
    BuildZip(archive, {{ToGbk(kIndex), "new"}});
    EXPECT_TRUE(ZipExtract(archive, target).ok);
    EXPECT_EQ(ReadFileBytes(target + kIndex), "new");
}

TEST(ZipExtract, RefusesUnsafeEntriesAndWritesTheRest) {
    TempDir dir;
    const std::string archive = dir.file("pack.zip");
    const std::string target = dir.path() + "base/";
    struct Case {
        ZipEntry entry;
        const char* why;
    } cases[] = {
        {{"../escape.txt", "x"}, "parent step"},
        {{"a/../../escape.txt", "x"}, "parent step inside"},
        {{"a/..", "x"}, "parent step at the end"},
        {{"/tmp/abs.txt", "x"}, "absolute"},
        {{"\\abs.txt", "x"}, "absolute with backslash"},
        {{"C:\\x.txt", "x"}, "drive letter"},
        {{"c:x.txt", "x"}, "drive-relative"},
        {{"a\\..\\..\\x.txt", "x"}, "backslash steps"},
        {{"bell\a.txt", "x"}, "control character"},
        {{"c1\xC2\x85.txt", "x", true}, "C1 control character"},
        {{"", "x"}, "empty name"},
        {{"./", ""}, "nothing but a dot"},
        {{"\xB1\xED.txt", "x", true}, "UTF-8 flag on GBK bytes"},
        {{"link", "../../outside", false, S_IFLNK | 0777}, "symbolic link"},
        {{"fifo", "", false, S_IFIFO | 0644}, "pipe"},
        {{"dev", "", false, S_IFCHR | 0644}, "device"},
    };
    std::vector<ZipEntry> entries;
    for (const Case& c : cases)
        entries.push_back(c.entry);
    // good.txt comes after every refused entry, so writing it shows a refusal does not stop the
    // run.
    entries.push_back({"good.txt", "good"});
    BuildZip(archive, entries);

    const ZipExtractResult result = ZipExtract(archive, target);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    // All 16 cases are refused, and good.txt is the one file written.
    EXPECT_EQ(result.entriesRefused, std::size(cases));
    EXPECT_EQ(result.filesWritten, 1u);
    EXPECT_EQ(Tree(dir.path()), (std::set<std::string>{"pack.zip", "base/", "base/good.txt"}));
    // The absolute name must not have produced /tmp/abs.txt holding "x"; a file already there with
    // other content does not fail the test.
    EXPECT_FALSE(FileExists("/tmp/abs.txt") && ReadFileBytes("/tmp/abs.txt") == "x");

    // One case at a time, so each refusal is seen on its own.
    for (const Case& c : cases) {
        TempDir one;
        BuildZip(one.file("one.zip"), {c.entry});
        const ZipExtractResult single = ZipExtract(one.file("one.zip"), one.path() + "t");
        EXPECT_FALSE(single.ok) << c.why;
        EXPECT_EQ(single.entriesRefused, 1u) << c.why;
        // t exists even though its only entry was refused.
        EXPECT_EQ(Tree(one.path()), (std::set<std::string>{"one.zip", "t/"})) << c.why;
    }
}

TEST(ZipExtract, ZeroByteInNameIsRefused) {
    TempDir dir;
    const std::string archive = dir.file("pack.zip");
    BuildZip(archive, {{"zero_byte.txt", "x"}});
    Bytes bytes = ReadFileBytes(archive);
    // Both names are 13 bytes; the length argument keeps the zero byte that a plain C string would
    // end at.
    ReplaceAllBytes(bytes, "zero_byte.txt", Bytes("zero\0byte.txt", 13));
    ASSERT_TRUE(WriteFileBytes(archive, bytes));
    const ZipExtractResult result = ZipExtract(archive, dir.path() + "t");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.entriesRefused, 1u);
    EXPECT_EQ(Tree(dir.path()), (std::set<std::string>{"pack.zip", "t/"}));
}

TEST(ZipExtract, LinksOnDiskAreNeverFollowed) {
    TempDir dir, outside;
    const std::string target = dir.path() + "base/";
    ASSERT_TRUE(MakeDirectory(target));
    ASSERT_TRUE(WriteFileBytes(outside.file("victim.txt"), "victim"));
    // evil links to the outside folder, and file.txt links to the victim file.
    ASSERT_EQ(symlink(outside.path().c_str(), (target + "evil").c_str()), 0);
    ASSERT_EQ(symlink(outside.file("victim.txt").c_str(), (target + "file.txt").c_str()), 0);

    const std::string archive = dir.file("pack.zip");
    BuildZip(archive, {{"evil/pwned.txt", "x"}, {"evil/", ""}, {"file.txt", "replaced"}});
    const ZipExtractResult result = ZipExtract(archive, target);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.entriesRefused, 2u);
    EXPECT_EQ(result.filesWritten, 1u);
    EXPECT_EQ(Tree(outside.path()), std::set<std::string>{"victim.txt"});
    EXPECT_EQ(ReadFileBytes(outside.file("victim.txt")), "victim");
    // The link at a final name is replaced by the file itself, not written through.
    EXPECT_FALSE(std::filesystem::is_symlink(target + "file.txt"));
    EXPECT_EQ(ReadFileBytes(target + "file.txt"), "replaced");
}

// Lying makes an entry whose header declares the given size and CRC whatever its data holds.
TEST(ZipExtract, DamagedEntriesAreNotKept) {
    TempDir dir;
    const std::string target = dir.path() + "base/";
    ASSERT_TRUE(MakeDirectory(target));
    ASSERT_TRUE(WriteFileBytes(target + "kept.txt", "earlier whole file"));
    const Bytes data = "the real content of the entry";
    const Bytes big(1 << 20, 'z');
    struct Case {
        ZipEntry entry;
        const char* why;
    } cases[] = {
        {Lying("kept.txt", data, data.size(), Crc(data) ^ 1), "CRC mismatch over an existing file"},
        {Lying("short.txt", data, data.size() + 10, Crc(data)), "less data than declared"},
        {Lying("long.txt", big, 100, Crc(big)), "more data than declared"},
    };
    std::vector<ZipEntry> entries;
    for (const Case& c : cases)
        entries.push_back(c.entry);
    entries.push_back({"good.txt", "good"});
    // A header that declares nothing gives nothing, whatever data follows it.
    entries.push_back(Lying("zero.txt", big, 0, 0));
    BuildZip(dir.file("pack.zip"), entries);

    const ZipExtractResult result = ZipExtract(dir.file("pack.zip"), target);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.entriesRefused, std::size(cases));
    EXPECT_EQ(result.filesWritten, 2u);
    // The bound is kept.txt and short.txt at most data.size() each, long.txt at most its declared
    // 100, and good.txt's 4; zero.txt adds 0.
    EXPECT_LE(result.bytesWritten, data.size() * 2 + 100 + 4); // never beyond the declared sizes
    // The entry failed its CRC, so the earlier file is left as it was.
    EXPECT_EQ(ReadFileBytes(target + "kept.txt"), "earlier whole file");
    EXPECT_EQ(ReadFileBytes(target + "zero.txt"), "");
    EXPECT_EQ(Tree(target), (std::set<std::string>{"kept.txt", "good.txt", "zero.txt"})); // no temporary left

    // Flipped bytes inside a compressed stream.
    Bytes text;
    // About 2000 lines give a compressed stream long enough to hold the flipped span from byte 60
    // to 89.
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i) + "\n";
    BuildZip(dir.file("flip.zip"), {{"flip.txt", text}});
    Bytes bytes = ReadFileBytes(dir.file("flip.zip"));
    for (size_t i = 60; i < 90; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    ASSERT_TRUE(WriteFileBytes(dir.file("flip.zip"), bytes));
    const ZipExtractResult flipped = ZipExtract(dir.file("flip.zip"), target);
    EXPECT_FALSE(flipped.ok);
    EXPECT_EQ(flipped.entriesRefused, 1u);
    EXPECT_FALSE(FileExists(target + "flip.txt"));
    EXPECT_EQ(Tree(target), (std::set<std::string>{"kept.txt", "good.txt", "zero.txt"}));
}

TEST(ZipExtract, ArchivesThatAreNotReadableWriteNothing) {
    TempDir dir;
    // An entry of 5000 bytes makes halving the file cut into its data.
    BuildZip(dir.file("good.zip"), {{ToGbk(kIndex), Bytes(5000, 'a')}, {"b.txt", "b"}});
    const Bytes good = ReadFileBytes(dir.file("good.zip"));
    struct Case {
        Bytes archive;
        const char* why;
    } cases[] = {
        {"", "zero-length file"},
        {good.substr(0, good.size() / 2), "truncated"},
        {good.substr(0, good.size() - 10), "end record cut"},
        {"PK\x03\x04 not really a zip at all", "garbage"},
    };
    for (const Case& c : cases) {
        TempDir one;
        ASSERT_TRUE(WriteFileBytes(one.file("pack.zip"), c.archive));
        const ZipExtractResult result = ZipExtract(one.file("pack.zip"), one.path() + "t");
        EXPECT_FALSE(result.ok) << c.why;
        EXPECT_FALSE(result.error.empty()) << c.why;
        EXPECT_EQ(result.filesWritten, 0u) << c.why;
        // The target folder t is made even when nothing can be read.
        EXPECT_EQ(Tree(one.path()), (std::set<std::string>{"pack.zip", "t/"})) << c.why;
    }
    EXPECT_FALSE(ZipExtract(dir.file("absent.zip"), dir.path() + "t").ok);

    // An archive with no entries is whole and gives nothing.
    BuildZip(dir.file("empty.zip"), {});
    const ZipExtractResult empty = ZipExtract(dir.file("empty.zip"), dir.path() + "e");
    EXPECT_TRUE(empty.ok) << empty.error;
    // Tree would throw on a missing folder, so this also shows that e was created.
    EXPECT_TRUE(Tree(dir.path() + "e").empty());
}

TEST(ZipExtract, LimitsRefuseTheWholeArchiveBeforeWriting) {
    TempDir dir;
    const std::string archive = dir.file("pack.zip");
    BuildZip(archive,
             {{"1.txt", Bytes(1000, '1')}, {"2.txt", Bytes(1000, '2')}, {"3.txt", Bytes(1000, '3')}});
    struct Case {
        ZipLimits limits;
        bool ok;
    } cases[] = {
        {{3, 3000, {}}, true},
        {{2, 3000, {}}, false},
        {{3, 2999, {}}, false},
        {{0, 0, {}}, false},
    };
    for (const Case& c : cases) {
        TempDir one;
        const ZipExtractResult result = ZipExtract(archive, one.path(), c.limits);
        EXPECT_EQ(result.ok, c.ok) << c.limits.maxEntries << "/" << c.limits.maxTotalBytes;
        // A refused archive leaves the folder empty, so the limits are checked before any entry is
        // written.
        EXPECT_EQ(Tree(one.path()).size(), c.ok ? 3u : 0u)
            << c.limits.maxEntries << "/" << c.limits.maxTotalBytes;
    }
    // The built-in limits come from the configuration.
    EXPECT_EQ(ZipLimits{}.maxEntries, static_cast<uint64_t>(CLT_ZIP_MAX_ENTRIES));
    EXPECT_EQ(ZipLimits{}.maxTotalBytes, static_cast<uint64_t>(CLT_ZIP_MAX_TOTAL_BYTES));
}
