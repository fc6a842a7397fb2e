/*
 * Checks the file helpers on real folders made with TempDir. Whole-file writes keep the old file
 * when they fail, keep its mode and replace a link rather than writing through it; removal and
 * renaming never overwrite, and a recursive delete stays out of linked trees. A hidden attribute
 * is kept as one line per name in the folder's .hidden list, and the folder lookups depend on HOME
 * and XDG_DATA_HOME. ScopedEnv sets a variable and restores it when its scope ends, so each case
 * runs in a known environment.
 */
#include "platform/Files.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

// Sorted so that the comparisons do not depend on directory order.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        // A null value unsets the variable; the XDG table uses this for its unset case.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    // Left empty when the variable was unset, so the destructor unsets it again.
    std::optional<std::string> old_;
};

} // namespace

TEST(Files, WriteReadAndReplaceWholeFiles) {
    TempDir dir;
    const std::string path = dir.file("澄岚工具箱更新说明.txt");
    EXPECT_TRUE(ReadFileBytes(path).empty());
    EXPECT_FALSE(FileExists(path));

    // Six bytes, given by length, so the embedded NUL, CR LF and 0xFF must all survive the round
    // trip.
    const Bytes binary("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(WriteFileBytes(path, binary));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFileBytes(path), binary);
    chmod(path.c_str(), 0640);
    // The doubled separator names the same file; the rewrite must keep the 0640 mode set just
    // above.
    ASSERT_TRUE(WriteFileBytes(dir.path() + "/澄岚工具箱更新说明.txt", "")); // doubled separator, emptied
    EXPECT_EQ(ReadFileBytes(path), "");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"澄岚工具箱更新说明.txt"}); // no temp left

    // A link under the final name is replaced, not written through.
    TempDir outside;
    ASSERT_TRUE(WriteFileBytes(outside.file("victim"), "victim"));
    // The link at dir/link points at a file in another folder; the write must replace the link and
    // leave that file alone.
    ASSERT_EQ(symlink(outside.file("victim").c_str(), dir.file("link").c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(dir.file("link"), "mine"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(ReadFileBytes(dir.file("link")), "mine");
    EXPECT_EQ(ReadFileBytes(outside.file("victim")), "victim");

    EXPECT_FALSE(WriteFileBytes(dir.file("missing/x.txt"), "x"));
    ASSERT_TRUE(MakeDirectory(dir.file("folder")));
    // A folder is not a file: writing to it fails, and reading it yields nothing.
    EXPECT_FALSE(WriteFileBytes(dir.file("folder"), "x"));
    EXPECT_TRUE(ReadFileBytes(dir.file("folder")).empty());
}

TEST(Files, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("配置.ini");
    ASSERT_TRUE(WriteFileBytes(path, "old"));
    // A file-size limit makes the write fail half-way, for root as well.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, passing the limit makes the write fail with an error instead of ending
    // the process.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = WriteFileBytes(path, Bytes(100000, 'n'));
    // The limit and the handler are restored before any expectation, so a failure cannot leave
    // them changed for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"配置.ini"});
}

TEST(Files, RemoveAndRename) {
    TempDir dir;
    const std::string bak = dir.file("澄岚工具箱.bak");
    ASSERT_TRUE(WriteFileBytes(bak, "new build"));
    ASSERT_TRUE(WriteFileBytes(dir.file("澄岚工具箱x"), "older finished build"));
    // An existing file under the new name is never replaced.
    EXPECT_FALSE(RenameFile(bak, dir.file("澄岚工具箱x")));
    EXPECT_EQ(ReadFileBytes(dir.file("澄岚工具箱x")), "older finished build");
    // The doubled path names the same file; the second remove finds nothing and fails.
    EXPECT_TRUE(RemoveFile(dir.path() + "/澄岚工具箱x"));
    EXPECT_FALSE(RemoveFile(dir.file("澄岚工具箱x")));
    EXPECT_FALSE(RenameFile(dir.file("absent"), dir.file("other")));

    // A bare new name lands in the current folder.
    const std::string before = CurrentFolder();
    TempDir other;
    ASSERT_TRUE(SetCurrentFolder(other.path()));
    EXPECT_EQ(std::filesystem::canonical(CurrentFolder()), std::filesystem::canonical(other.path()));
    EXPECT_TRUE(RenameFile(bak, "澄岚工具箱x"));
    // Restored before the checks, because the current folder is shared by the whole process.
    ASSERT_TRUE(SetCurrentFolder(before));
    EXPECT_FALSE(FileExists(bak));
    EXPECT_EQ(ReadFileBytes(other.file("澄岚工具箱x")), "new build");

    ASSERT_TRUE(MakeDirectory(dir.file("sub")));
    EXPECT_FALSE(RemoveFile(dir.file("sub"))); // folders are not files
    EXPECT_TRUE(FileExists(dir.file("sub")));
}

TEST(Files, DeleteDirectoryStaysInsideTheTree) {
    TempDir dir, outside;
    ASSERT_TRUE(WriteFileBytes(outside.file("keep.txt"), "keep"));
    const std::string pack = dir.file("澄岚工具箱资源");
    ASSERT_TRUE(MakeDirectory(pack + "/编程教学/辅助源码"));
    ASSERT_TRUE(WriteFileBytes(pack + "/编程教学/辅助源码/资源.txt", "x"));
    ASSERT_TRUE(WriteFileBytes(pack + "/top.txt", "y"));
    ASSERT_EQ(symlink(outside.path().c_str(), (pack + "/编程教学/link").c_str()), 0);
    ASSERT_EQ(symlink(outside.file("keep.txt").c_str(), (pack + "/filelink").c_str()), 0);

    // A trailing slash is accepted; both links inside are removed as links, so keep.txt behind
    // them survives.
    EXPECT_TRUE(DeleteDirectory(dir.path() + "/澄岚工具箱资源/"));
    EXPECT_FALSE(FileExists(pack));
    EXPECT_EQ(ReadFileBytes(outside.file("keep.txt")), "keep");
    EXPECT_FALSE(DeleteDirectory(pack)); // absent

    // A path that is itself a link is refused, so the folder behind it survives.
    ASSERT_EQ(symlink(outside.path().c_str(), dir.file("linked").c_str()), 0);
    EXPECT_FALSE(DeleteDirectory(dir.file("linked")));
    EXPECT_TRUE(FileExists(outside.file("keep.txt")));
    EXPECT_FALSE(DeleteDirectory(outside.file("keep.txt"))); // not a folder
}

TEST(Files, HiddenAttributeKeepsTheListOfTheFolder) {
    TempDir dir;
    const std::string list = dir.file(".hidden");
    ASSERT_TRUE(MakeDirectory(dir.file("澄岚工具箱资源")));
    ASSERT_TRUE(WriteFileBytes(dir.file("澄岚工具箱"), "exe"));
    ASSERT_TRUE(WriteFileBytes(list, "other\r\nkept\n"));

    // The steps run in order on one list, and its first two lines, other and kept with a CR LF,
    // are never touched.
    struct Step {
        std::string path;
        int attributes;
        bool ok;
        std::string listAfter;
    } steps[] = {
        {dir.path() + "/澄岚工具箱资源/", 2, true, "other\r\nkept\n澄岚工具箱资源\n"},
        {dir.file("澄岚工具箱资源"), 2, true, "other\r\nkept\n澄岚工具箱资源\n"}, // no duplicate
        {dir.file("澄岚工具箱"), 2 | 32, true, "other\r\nkept\n澄岚工具箱资源\n澄岚工具箱\n"},
        {dir.file("澄岚工具箱资源"), 0, true, "other\r\nkept\n澄岚工具箱\n"},
        {dir.file("absent"), 2, false, "other\r\nkept\n澄岚工具箱\n"},
        {dir.file("澄岚工具箱"), 0, true, "other\r\nkept\n"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(SetFileAttributes(step.path, step.attributes), step.ok) << step.path;
        EXPECT_EQ(ReadFileBytes(list), step.listAfter) << step.path;
    }
    // An absent path gives -1 even though kept is listed; once the file exists it reads as 2, the
    // value that adds a name.
    EXPECT_EQ(FileAttributes(dir.file("kept")), -1);
    ASSERT_TRUE(WriteFileBytes(dir.file("kept"), ""));
    EXPECT_EQ(FileAttributes(dir.file("kept")), 2);
    EXPECT_EQ(FileAttributes(dir.file("澄岚工具箱")), 0);

    // The last name taken out removes the list itself.
    TempDir fresh;
    ASSERT_TRUE(WriteFileBytes(fresh.file("a"), ""));
    EXPECT_TRUE(ChangeFileAttributes(fresh.file("a"), 2));
    EXPECT_EQ(ReadFileBytes(fresh.file(".hidden")), "a\n");
    EXPECT_TRUE(ChangeFileAttributes(fresh.file("a"), 0));
    EXPECT_FALSE(FileExists(fresh.file(".hidden")));
}

TEST(Files, ADeletedFolderLeavesTheHiddenList) {
    TempDir dir;
    const std::string list = dir.file(".hidden");
    ASSERT_TRUE(MakeDirectory(dir.file("澄岚工具箱资源/编程教学")));
    ASSERT_TRUE(MakeDirectory(dir.file("other")));
    ASSERT_TRUE(SetFileAttributes(dir.file("other"), 2));
    ASSERT_TRUE(SetFileAttributes(dir.file("澄岚工具箱资源"), 2));
    ASSERT_EQ(ReadFileBytes(list), "other\n澄岚工具箱资源\n");

    // Deleting a listed folder also takes its line out of the parent's list.
    EXPECT_TRUE(DeleteDirectory(dir.path() + "/澄岚工具箱资源/"));
    EXPECT_EQ(ReadFileBytes(list), "other\n"); // only its own line goes
    EXPECT_FALSE(DeleteDirectory(dir.file("澄岚工具箱资源")));
    EXPECT_EQ(ReadFileBytes(list), "other\n");
    EXPECT_TRUE(DeleteDirectory(dir.file("other")));
    EXPECT_FALSE(FileExists(list)); // the last line took the list with it

    // A folder that could not be removed keeps its line.
    ASSERT_TRUE(MakeDirectory(dir.file("stays/inner")));
    ASSERT_TRUE(SetFileAttributes(dir.file("stays"), 2));
    // 0500 removes write permission, so a user other than root cannot remove inner; the delete
    // fails and the line stays.
    ASSERT_EQ(::chmod(dir.file("stays").c_str(), 0500), 0);
    const bool asRoot = ::geteuid() == 0; // root removes it all the same
    EXPECT_EQ(DeleteDirectory(dir.file("stays")), asRoot);
    EXPECT_EQ(ReadFileBytes(list), asRoot ? "" : "stays\n");
    ::chmod(dir.file("stays").c_str(), 0700);
}

TEST(Files, Folders) {
    // RunFolder ends with a slash and RunDirectory is the same path without it; the test binary
    // platform_tests must be in that folder.
    const std::string run = RunFolder();
    EXPECT_EQ(run.back(), '/');
    EXPECT_EQ(RunDirectory() + "/", run);
    EXPECT_TRUE(FileExists(run + "/platform_tests"));
    EXPECT_EQ(CurrentDirectory() + "/", CurrentFolder());

    TempDir dir;
    const std::string xdgWithoutSlash = dir.path() + "xdg";
    // An unset, empty or relative XDG_DATA_HOME falls back to HOME plus .local/share; only an
    // absolute value is used, with a slash added after it.
    struct Case {
        const char* xdg;
        std::string expected;
    } cases[] = {
        {nullptr, dir.path() + ".local/share/澄岚工具箱/"},
        {"", dir.path() + ".local/share/澄岚工具箱/"},
        {"relative/data", dir.path() + ".local/share/澄岚工具箱/"},
        {xdgWithoutSlash.c_str(), dir.path() + "xdg/澄岚工具箱/"},
    };
    // HOME stays set for the whole loop, while each case's ScopedEnv restores XDG_DATA_HOME at the
    // end of its pass.
    const ScopedEnv home("HOME", dir.path().c_str());
    for (const Case& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(BaseFolderPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        // BaseFolderPath also creates the folder it returns.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
}
