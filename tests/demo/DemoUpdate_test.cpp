// The demo site's update road: the program trusts the build folder's demo key, the update page's build is
// signed with it (checked with the stock minisign tool), each of the four refusal pages names a build
// that fails that check, and the server can play the newer info page in place of the current one.
#include "DemoServerProcess.h"
#include "Settings.h"
#include "UpdateKey.h"
#include "online/UpdateSignature.h"
#include "platform/Text.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <httplib.h>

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
