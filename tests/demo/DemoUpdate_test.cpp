// The demo site's update road: the program trusts the build folder's demo key, the update page's build is
// signed with it (checked with the stock minisign tool) and announces the version it is offered as, each
// of the four refusal pages names a build that fails that check, the server can play the newer info page in
// place of the current one, and the demo command plays each of these from a copy of the program.
#include "DemoServerProcess.h"
#include "Settings.h"
#include "UpdateKey.h"
#include "online/UpdateSignature.h"
#include "platform/Text.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

const std::string& kSiteDir = kDemoSiteDir;
const std::string kKeyDir = CLT_BINARY_DIR "/update-keys";
const std::string kSiteUrl = "http://127.0.0.1:" + std::to_string(CLT_DEMO_PORT);

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Between(const std::string& text, const std::string& start, const std::string& end) {
    const size_t a = text.find(start);
    if (a == std::string::npos)
        return {};
    const size_t b = text.find(end, a + start.size());
    return b == std::string::npos ? std::string() : text.substr(a + start.size(), b - a - start.size());
}

// minisign's verdict on a site file with the demo public key: its exit code; `comment` gets the trusted
// comment it prints.
int MinisignVerify(const std::string& sitePath, std::string* comment = nullptr) {
    QProcess p;
    p.start("minisign", {"-Q", "-V", "-p", QString::fromStdString(kKeyDir + "/demo.pub"), "-m",
                         QString::fromStdString(kSiteDir + sitePath)});
    if (!p.waitForFinished(30000))
        return -1;
    if (comment)
        *comment = p.readAllStandardOutput().trimmed().toStdString();
    return p.exitCode();
}

std::string Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string Executable(const std::string& path, const std::string& script) {
    Write(path, script);
    QFile::setPermissions(QString::fromStdString(path),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The body of a response read whole off a socket, or empty.
std::string Body(const std::string& response) {
    const size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

} // namespace

TEST(DemoUpdate, ProgramTrustsTheDemoKeyAndOnlyTheGoodBuildPassesIt) {
    const std::string demoPub = Read(kKeyDir + "/demo.pub");
    ASSERT_FALSE(demoPub.empty());
    if (std::string(CLT_UPDATE_PUBLIC_KEY).empty()) {
        EXPECT_NE(demoPub.find(std::string("\n") + UpdatePublicKey + "\n"), std::string::npos);
    }
    EXPECT_EQ(Read(kKeyDir + "/demo.key").find("RWQAAEIy"), Read(kKeyDir + "/demo.key").find('\n') + 1)
        << "a key without password, as minisign writes one";

    struct Case {
        const char* page;
        bool valid;
    };
    const Case cases[] = {{"/update.txt", true},
                          {"/update-tampered.txt", false},
                          {"/update-truncated.txt", false},
                          {"/update-unsigned.txt", false},
                          {"/update-wrongkey.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string page = ToText(Read(kSiteDir + c.page));
        const std::string url = Between(page, "下载【", "】地址");
        ASSERT_EQ(url.rfind(kSiteUrl + "/update/", 0), 0u) << url;
        const std::string path = url.substr(kSiteUrl.size());
        EXPECT_FALSE(Read(kSiteDir + path).empty());
        EXPECT_FALSE(Between(page, "更新【", "】内容").empty());
        EXPECT_EQ(Between(page, "备份【", "】下载"), kSiteUrl + "/download.html");
        std::string comment;
        EXPECT_EQ(MinisignVerify(path, &comment) == 0, c.valid);
        // The good build is signed as the version the newer info page offers, which the program checks.
        if (c.valid) {
            const std::string offered =
                Between(ToText(Read(kSiteDir + "/info-newer.txt")), "版本头【", "】版本尾");
            EXPECT_TRUE(CommentNamesVersion(comment, offered)) << comment;
        }
    }
}

TEST(DemoUpdate, ServerPlaysTheNewerInfoPageAndARefusedBuild) {
    QProcess server;
    const int port = StartDemoServer(
        server, {"--serve", "/info.txt=/info-newer.txt", "--serve", "/update.txt=/update-tampered.txt"});
    ASSERT_NE(port, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    auto info = client.Get("/info.txt");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_EQ(info->get_header_value("Content-Type"), "text/plain; charset=gbk");
    EXPECT_EQ(Between(ToText(info->body), "版本头【", "】版本尾"), "V5.6");
    EXPECT_EQ(Between(ToText(Read(kSiteDir + "/info.txt")), "版本头【", "】版本尾"), "V5.5");
    auto update = client.Get("/update.txt");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->body, Read(kSiteDir + "/update-tampered.txt"));
    auto build = client.Get("/update/chenglan-toolbox-V5.6.bin.minisig");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->status, 200);
    EXPECT_EQ(build->body, Read(kSiteDir + "/update/chenglan-toolbox-V5.6.bin.minisig"));
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(5000));

    // A mapping that would leave the folder is refused at the start.
    QProcess refused;
    refused.start(QString(CLT_BINARY_DIR) + "/demo/demo_server",
                  {QString::fromStdString(kSiteDir), "0", "--serve", "/info.txt=/../demo_server"});
    ASSERT_TRUE(refused.waitForFinished(5000));
    EXPECT_EQ(refused.exitCode(), 2);
}

// Installed, the offered build must not be offered itself again: it carries the version that the newer info
// page offers, as the version text it compares and in its title, where the build folder's program carries
// its own.
TEST(DemoUpdate, TheOfferedBuildAnnouncesTheVersionItIsOfferedAs) {
    const std::string offered = Between(ToText(Read(kSiteDir + "/info-newer.txt")), "版本头【", "】版本尾");
    ASSERT_EQ(offered, "V5.6");
    const std::string url = Between(ToText(Read(kSiteDir + "/update.txt")), "下载【", "】地址");
    ASSERT_EQ(url.rfind(kSiteUrl + "/update/", 0), 0u) << url;
    std::string comment;
    ASSERT_EQ(MinisignVerify(url.substr(kSiteUrl.size()), &comment), 0);
    EXPECT_NE(comment.find("version:V5.6"), std::string::npos) << comment;

    struct Case {
        std::string file;
        std::string version;
    };
    const Case cases[] = {{kSiteDir + url.substr(kSiteUrl.size()), offered},
                          {CLT_BINARY_DIR "/澄岚工具箱", "V5.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string build = Read(c.file);
        ASSERT_FALSE(build.empty());
        for (const std::string& version : {std::string("V5.5"), std::string("V5.6")}) {
            const bool own = version == c.version;
            const std::string title = "澄岚工具箱 " + version.substr(1);
            EXPECT_EQ(build.find(title + '\0') != std::string::npos, own) << title;
            if (own) {
                EXPECT_NE(build.find(version + '\0'), std::string::npos) << version;
            }
        }
    }
}

namespace {

// Notes where it runs, what lies beside it and what the site serves, leaves what an update leaves, and
// ends by starting the build it installed: a program of its folder that takes its name and, once this one
// has ended, reads the site again.
constexpr char kProgram[] = R"sh(#!/usr/bin/env bash
fetch() { exec 3<>"/dev/tcp/127.0.0.1/$DEMO_PORT"; printf 'GET %s HTTP/1.0\r\n\r\n' "$1" >&3; cat <&3; }
here=$(cd "$(dirname "$0")" && pwd)
(echo "$here"; ls -A "$here" | tr '\n' ' '; echo) > "$NOTES/notes.txt"
fetch /info.txt > "$NOTES/info.seen"
fetch /update.txt > "$NOTES/update.seen"
touch "$here/.hidden" "$here/更新内容.txt"
cp "$BASH" "$here/澄岚工具箱x"
"$here/澄岚工具箱x" -c "$(declare -f fetch)"'
  mv "$1/澄岚工具箱x" "$1/澄岚工具箱"
  while kill -0 "$2" 2>/dev/null; do sleep 0.05; done
  fetch /info.txt > "$NOTES/after.seen"' installed "$here" "$$" > /dev/null 2>&1 &
# The program's start of the installed build returns once that build runs.
until readlink "/proc/$!/exe" | grep -qF "$here/"; do sleep 0.01; done
)sh";

// scripts/run-demo.sh in a copy of the tree where the set-up and cmake do nothing, with the built demo
// server and site, and kProgram as the build's program.
class RunDemo : public ::testing::Test {
  protected:
    TempDir root;
    const int port = UnusedPort();
    const std::string program = root.file("build/澄岚工具箱");
    const std::string notes = root.file("notes.txt");

    void SetUp() override {
        Executable(root.file("scripts/run-demo.sh"), Read(CLT_SOURCE_DIR "/scripts/run-demo.sh"));
        Write(root.file("scripts/setup.sh"), "exit 0\n");
        Executable(root.file("tools/cmake"), "#!/bin/sh\nexit 0\n");
        // xvfb-run is a plain sh script: what it runs gets no shell functions from the caller.
        Executable(root.file("tools/xvfb-run"), "#!/bin/sh\ntouch \"$NOTES/virtual-display\"\n"
                                                "while [ \"$1\" = -a ] || [ \"$1\" = -s ]; do\n"
                                                "  [ \"$1\" = -s ] && shift; shift\n"
                                                "done\n"
                                                "exec \"$@\"\n");
        Write(root.file("build/CMakeCache.txt"), "CLT_DEMO_PORT:STRING=" + std::to_string(port) + "\n");
        std::filesystem::create_directories(root.file("build/demo"));
        std::filesystem::create_symlink(CLT_BINARY_DIR "/demo/demo_server",
                                        root.file("build/demo/demo_server"));
        std::filesystem::create_symlink(kSiteDir, root.file("build/demo/site"));
        Executable(program, kProgram);
    }

    // Runs the demo command, on a display or without one; its exit code. `errors` gets its error output.
    int run(const QStringList& arguments, bool display, std::string* errors = nullptr) {
        for (const char* seen : {"notes.txt", "info.seen", "update.seen", "after.seen", "virtual-display"})
            std::filesystem::remove(root.file(seen));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", QString::fromStdString(root.file("tools")) + ":" + env.value("PATH"));
        env.remove("WAYLAND_DISPLAY");
        if (display)
            env.insert("DISPLAY", ":0");
        else
            env.remove("DISPLAY");
        env.remove("CLT_DEMO_PORT");
        env.insert("DEMO_PORT", QString::number(port));
        env.insert("NOTES", QString::fromStdString(root.path()));
        p.setProcessEnvironment(env);
        p.start("bash", QStringList{QString::fromStdString(root.file("scripts/run-demo.sh"))} + arguments);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = p.readAllStandardError().toStdString();
        return p.exitCode();
    }
};

} // namespace

// Each run starts the program from a fresh copy, so what an update installs never reaches the build's
// program; each argument makes the site play its situation, and the site stays up for the installed build.
TEST_F(RunDemo, RunsAFreshCopyOfTheProgramAgainstTheSituationAsked) {
    const std::string built = Read(program);
    struct Case {
        QStringList arguments;
        bool display;
        std::string version;
        std::string update; // the update page played in place of /update.txt
    };
    const Case cases[] = {{{}, true, "V5.5", "/update.txt"},
                          {{"update"}, false, "V5.6", "/update.txt"},
                          {{"update-tampered"}, true, "V5.6", "/update-tampered.txt"},
                          {{"update-wrongkey"}, false, "V5.6", "/update-wrongkey.txt"},
                          {{"update"}, true, "V5.6", "/update.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(" ").toStdString() + (c.display ? "" : " (no display)"));
        std::string errors;
        ASSERT_EQ(run(c.arguments, c.display, &errors), 0) << errors;
        EXPECT_EQ(std::filesystem::exists(root.file("virtual-display")), !c.display);
        EXPECT_EQ(Read(notes), root.file("build/demo-run") + "\n澄岚工具箱 \n");
        EXPECT_EQ(Read(program), built);
        EXPECT_EQ(Between(ToText(Body(Read(root.file("info.seen")))), "版本头【", "】版本尾"), c.version);
        EXPECT_EQ(Between(ToText(Body(Read(root.file("after.seen")))), "版本头【", "】版本尾"), c.version)
            << "the site ended before the installed build";
        EXPECT_EQ(Body(Read(root.file("update.seen"))), Read(kSiteDir + c.update));
    }
}

TEST_F(RunDemo, RefusesAnUnknownSituationBeforeStartingAnything) {
    for (const QStringList& arguments : {QStringList{"updates"}, QStringList{"update", "update-tampered"}}) {
        SCOPED_TRACE(arguments.join(" ").toStdString());
        std::string errors;
        EXPECT_EQ(run(arguments, false, &errors), 1);
        EXPECT_NE(errors.find("run-demo: unknown argument"), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(notes));
    }
}
