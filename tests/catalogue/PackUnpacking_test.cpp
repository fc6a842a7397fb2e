#include "catalogue/PackUnpacking.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/ZipExtract.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

struct UnpackFixture {
    TempDir root; // the base folder is one level down, so escapes into root can be seen
    std::string base = root.path() + "base/";
    std::unique_ptr<Globals> globals = InitGlobals();
    StartupChain chain{*globals};
    int fills = 0;
    int refetches = 0;

    UnpackFixture() {
        MakeDirectory(base);
        globals->BaseFolder.set(base);
        chain.startFillAllLists = [this] { ++fills; };
        chain.startRefetch = [this] { ++refetches; };
    }
    std::string pack() const { return base + "/澄岚工具箱资源.zip"; }
};

// Entry names as packs made on Chinese systems store them: CP936 without the UTF-8 flag.
ZipEntry Gbk(const std::string& name, const std::string& data) {
    return ZipEntry{ToGbk(name), data};
}

} // namespace

TEST(UnpackResourcePack, GoodPackStartsTheFirstFillOnce) {
    UnpackFixture f;
    BuildZip(f.pack(), {Gbk("澄岚工具箱资源/编程教学/辅助源码/资源.txt", ToGbk("易语言辅助----2024-01-01")),
                        Gbk("澄岚工具箱资源/电影速递/资源.txt", "m")});
    WriteFileBytes(f.base + "/澄岚工具箱资源(1).zip", "old");
    WriteFileBytes(f.base + "/澄岚工具箱资源(2).zip", "old");
    UnpackResourcePack(f.chain);
    EXPECT_EQ(f.fills, 1);
    EXPECT_EQ(f.refetches, 0);
    EXPECT_FALSE(FileExists(f.pack()));
    EXPECT_FALSE(FileExists(f.base + "/澄岚工具箱资源(1).zip"));
    EXPECT_FALSE(FileExists(f.base + "/澄岚工具箱资源(2).zip"));
    EXPECT_EQ(FileAttributes(f.base + kPackFolderName), kHiddenAttribute);
    EXPECT_EQ(ToText(ReadFileBytes(f.base + kFirstIndexFile)), "易语言辅助----2024-01-01");
    EXPECT_TRUE(FileExists(f.base + "/澄岚工具箱资源/电影速递/资源.txt"));
}

TEST(UnpackResourcePack, UnusablePacksFetchAgain) {
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries; // empty: a zero-byte archive file
        const char* writtenAnyway;
    } cases[] = {
        {"zero-byte archive", {}, nullptr},
        {"pack without the first index file",
         {Gbk("澄岚工具箱资源/游戏工具/资源.txt", "g")},
         "/澄岚工具箱资源/游戏工具/资源.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnpackFixture f;
        if (c.entries.empty())
            WriteFileBytes(f.pack(), "");
        else
            BuildZip(f.pack(), c.entries);
        UnpackResourcePack(f.chain);
        EXPECT_EQ(f.refetches, 1);
        EXPECT_EQ(f.fills, 0);
        EXPECT_FALSE(FileExists(f.pack()));
        if (c.writtenAnyway) {
            EXPECT_TRUE(FileExists(f.base + c.writtenAnyway));
        }
    }
}

TEST(UnpackResourcePack, FolderLeftByAnEarlierRunStillCounts) {
    UnpackFixture f;
    MakeDirectory(f.base + "/澄岚工具箱资源/编程教学/辅助源码");
    WriteFileBytes(f.base + kFirstIndexFile, "kept");
    WriteFileBytes(f.pack(), "not a zip");
    UnpackResourcePack(f.chain);
    EXPECT_EQ(f.fills, 1);
    EXPECT_EQ(f.refetches, 0);
}

TEST(UnpackResourcePack, EntriesOutsideThePackFolderAreNotWritten) {
    UnpackFixture f;
    WriteFileBytes(f.base + "/配置.ini", "[皮肤中心]\n当前皮肤=3\n");
    BuildZip(f.pack(), {Gbk("../escaped.txt", "x"), Gbk("/tmp/absolute-from-pack.txt", "x"),
                        Gbk("配置.ini", "[皮肤中心]\n当前皮肤=6\n"), Gbk(".hidden", "x"),
                        Gbk("澄岚工具箱资源/../../escaped2.txt", "x"),
                        Gbk("澄岚工具箱资源/编程教学/辅助源码/资源.txt", "ok")});
    UnpackResourcePack(f.chain);
    EXPECT_FALSE(FileExists(f.root.path() + "escaped.txt"));
    EXPECT_FALSE(FileExists(f.root.path() + "escaped2.txt"));
    EXPECT_FALSE(FileExists("/tmp/absolute-from-pack.txt"));
    EXPECT_EQ(ReadFileBytes(f.base + "/配置.ini"), "[皮肤中心]\n当前皮肤=3\n"); // beside the pack folder
    EXPECT_EQ(ReadFileBytes(f.base + "/.hidden"), "澄岚工具箱资源\n");
    EXPECT_EQ(f.fills, 1); // the safe entries still unpack
}

// A file entry named as the pack folder itself would stand in the folder's place and refuse every later
// pack, so the fetch would repeat for ever: such an entry is not written and the rest of the pack is.
TEST(UnpackResourcePack, EntryNamedAsThePackFolderBlocksNothing) {
    for (const char* blocker : {"澄岚工具箱资源", "澄岚工具箱资源/.", "./澄岚工具箱资源"}) {
        SCOPED_TRACE(blocker);
        UnpackFixture f;
        BuildZip(f.pack(), {Gbk(blocker, "x"), Gbk("澄岚工具箱资源/编程教学/辅助源码/资源.txt", "ok")});
        UnpackResourcePack(f.chain);
        EXPECT_EQ(f.fills, 1);
        EXPECT_EQ(f.refetches, 0);
        EXPECT_EQ(ReadFileBytes(f.base + kFirstIndexFile), "ok");
    }
}

// A file (or a link) left where the pack folder belongs, by a pack from before that rule or by anything
// else, is cleared away so the next good pack unpacks; a link is removed, never followed.
TEST(UnpackResourcePack, RecoversWhenAFileStandsWhereThePackFolderBelongs) {
    TempDir outside;
    for (const char* kind : {"file", "link"}) {
        SCOPED_TRACE(kind);
        UnpackFixture f;
        if (std::string(kind) == "file")
            WriteFileBytes(f.base + kPackFolderName, "blocker");
        else
            ASSERT_EQ(symlink(outside.path().c_str(), (f.base + kPackFolderName).c_str()), 0);
        BuildZip(f.pack(), {Gbk("澄岚工具箱资源/编程教学/辅助源码/资源.txt", "ok")});
        UnpackResourcePack(f.chain);
        EXPECT_EQ(f.fills, 1);
        EXPECT_EQ(f.refetches, 0);
        EXPECT_EQ(ReadFileBytes(f.base + kFirstIndexFile), "ok");
        EXPECT_TRUE(std::filesystem::is_directory(f.base + kPackFolderName));
        EXPECT_FALSE(std::filesystem::is_symlink(f.base + kPackFolderName));
        EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    }
}

// A pack whose entries run deeper than any real catalogue is unpacked without them, quickly.
TEST(UnpackResourcePack, OverlyDeepEntriesAreLeftOut) {
    UnpackFixture f;
    std::string deep = "澄岚工具箱资源/";
    for (int i = 0; i < 300; ++i)
        deep += "d/";
    BuildZip(f.pack(), {Gbk(deep + "x.txt", "x"), Gbk("澄岚工具箱资源/编程教学/辅助源码/资源.txt", "ok")});
    UnpackResourcePack(f.chain);
    EXPECT_EQ(f.fills, 1);
    std::string beyondTheLimit = f.base + "/澄岚工具箱资源/";
    for (size_t i = 0; i < ZipLimits{}.maxDepth; ++i)
        beyondTheLimit += "d/";
    EXPECT_FALSE(std::filesystem::exists(beyondTheLimit));
}
