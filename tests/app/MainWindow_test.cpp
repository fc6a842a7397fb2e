#include "AppFixture.h"
#include "app/ProcessWindows.h"
#include "app/SkinCentreWindow.h"
#include "kit/BalloonTip.h"
#include "kit/HtmlViewer.h"
#include "kit/LabelEx.h"
#include "kit/PictureEx.h"
#include "kit/ToolbarEx.h"
#include "kit/WindowEx.h"
#include "online/ui/UpdateWindow.h"
#include "platform/Files.h"
#include "platform/Ini.h"
#include "platform/NamedGuard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TopLevelWindows.h"
#include "support/LocalServer.h"
#include "support/ProgramEnds.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

int VisiblePage(MainWindow& w) {
    int shown = 0;
    for (int n = 1; n <= 6; ++n)
        if (w.page(n)->isVisible())
            shown = shown ? -1 : n; // -1: more than one page shows
    return shown;
}

void ClickPageButton(MainWindow& w, int index) {
    QTest::mouseClick(w.pageToolbar(), Qt::LeftButton, {}, w.pageToolbar()->buttonRect(index).center());
}

// A main window whose music page, served at `route`, counts its loads; the setting names it by
// `addressPath`. "/video" is a second page.
struct MusicSite {
    std::atomic<int> musicHits{0};
    LocalServer server; // gone before what its handlers use
    AppFixture f;
    MusicSite(const std::string& route, const std::string& addressPath) {
        server.server().Get(route, [this](const httplib::Request&, httplib::Response& res) {
            ++musicHits;
            res.set_content("<html><body>music</body></html>", "text/html");
        });
        server.server().Get("/video", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>video</body></html>", "text/html");
        });
        server.start();
        f.settings.musicPageAddress = server.url(addressPath);
    }
    // The window, past the first fill.
    MainWindow& open() {
        MainWindow& w = f.create();
        f.globals->InitialisedFlag = 1;
        return w;
    }
};

// Button 6 shows the music page; a second click does not load it again.
void ExpectMusicPageLoadsOnce(MainWindow& w, const std::atomic<int>& musicHits) {
    ClickPageButton(w, 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return musicHits.load() == 1; }, 20000));
    ClickPageButton(w, 6);
    QTest::qWait(300);
    EXPECT_EQ(musicHits.load(), 1);
}

} // namespace

TEST(MainWindow, StartUpBuildsTheFrame) {
    AppFixture f;
    MainWindow& w = f.create();
    EXPECT_EQ(w.size(), QSize(685, 530));
    EXPECT_EQ(w.windowTitle().toStdString(),
              "澄岚工具箱"); // the window's caption; the frame shows the version
    EXPECT_EQ(w.frame()->titleText(), "澄岚工具箱 5.5");
    EXPECT_EQ(w.announcement()->caption(), "公告：载入中请稍后！");
    EXPECT_EQ(f.globals->VersionText.get(), "V5.5");
    EXPECT_EQ(f.globals->InitialisedFlag.load(), 0);
    EXPECT_EQ(f.globals->CurrentPage, 1);
    ASSERT_EQ(w.pageToolbar()->buttonCount(), 7);
    const char* titles[] = {"软件首页", "编程教学", "游戏工具", "综合工具",
                            "电影速递", "在线音乐", "搞笑视频"};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(w.pageToolbar()->buttonTitle(k), titles[k - 1]);
    EXPECT_EQ(w.pageToolbar()->buttonValue(6), reinterpret_cast<quintptr>(&w));
    EXPECT_EQ(w.pageToolbar()->selectedIndex(), 1);
    EXPECT_EQ(VisiblePage(w), 1);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(w.page(n)->geometry(), QRect(2, 108, 681, 400)) << n;
    EXPECT_EQ(w.player()->geometry(), QRect(999, 108, 681, 401));
    ASSERT_NE(w.updateWindow(), nullptr);
    EXPECT_FALSE(w.updateWindow()->isVisible());
    EXPECT_EQ(f.globals->BaseFolder.get(), f.base.path());
}

TEST(MainWindow, PendingUpdateTakesTheProgramsPlace) {
    AppFixture f;
    WriteFileBytes(f.run.file("澄岚工具箱"), "old build");
    WriteFileBytes(f.run.file("澄岚工具箱x"), "new build");
    // The update hid the old build while it downloaded; the hidden list names the file, not the build.
    ChangeFileAttributes(f.run.file("澄岚工具箱"), kHiddenAttribute);
    f.create();
    EXPECT_EQ(ReadFileBytes(f.run.file("澄岚工具箱")), "new build");
    EXPECT_FALSE(FileExists(f.run.file("澄岚工具箱x")));
    EXPECT_EQ(FileAttributes(f.run.file("澄岚工具箱")), 0);

    AppFixture noUpdate;
    WriteFileBytes(noUpdate.run.file("澄岚工具箱"), "current build");
    noUpdate.create();
    EXPECT_EQ(ReadFileBytes(noUpdate.run.file("澄岚工具箱")), "current build");
}

TEST(MainWindow, SkinFromTheIniFile) {
    struct Case {
        const char* stored; // nullptr: no INI file at all
        int applied;        // 0: the frame keeps its template look
        const char* after;
    } cases[] = {
        {nullptr, 1, "1"}, {"", 1, "1"},  {"1", 1, "1"}, {"2", 2, "2"},   {"3", 3, "3"},   {"4", 4, "4"},
        {"5", 5, "5"},     {"6", 6, "6"}, {"7", 0, "7"}, {"01", 0, "01"}, {" 1", 0, " 1"}, {"9", 0, "9"},
    };
    for (const auto& c : cases) {
        AppFixture f;
        if (c.stored) {
            // Written raw so a leading space survives as part of the value.
            WriteFileBytes(f.iniPath(), std::string("[皮肤中心]\n当前皮肤=\"") + c.stored + "\"\n");
        }
        const Bytes before = ReadFileBytes(f.iniPath());
        MainWindow& w = f.create();
        SCOPED_TRACE(c.stored ? c.stored : "(no file)");
        EXPECT_EQ(f.globals->CurrentSkin.get(), c.stored ? c.stored : "");
        EXPECT_EQ(ReadIniValue(f.iniPath(), "皮肤中心", "当前皮肤"), c.after);
        if (c.applied) {
            EXPECT_EQ(w.frame()->backgroundPicture(), SkinPicture(c.applied));
            EXPECT_EQ(w.announcement()->textColour(), 0xFFFFFFu);
        } else {
            EXPECT_TRUE(w.frame()->backgroundPicture().empty());
            EXPECT_EQ(ReadFileBytes(f.iniPath()), before); // the file is not touched
        }
    }
    for (int k = 2; k <= 6; ++k)
        EXPECT_NE(SkinPicture(k), SkinPicture(1)) << k;
}

TEST(MainWindow, PagesStayLockedUntilInitialised) {
    AppFixture f;
    MainWindow& w = f.create();
    ClickPageButton(w, 3);
    EXPECT_EQ(w.balloon()->lastText(), "正在初始化中，请稍后！");
    EXPECT_TRUE(w.balloon()->isBalloonShown());
    EXPECT_EQ(w.pageToolbar()->selectedIndex(), 3);
    EXPECT_EQ(f.globals->CurrentPage, 3);
    EXPECT_EQ(VisiblePage(w), 1);
    ClickPageButton(w, 6);
    EXPECT_EQ(w.player()->x(), 999); // still parked off to the right
    ClickPageButton(w, 1);
    EXPECT_EQ(w.pageToolbar()->selectedIndex(), 1);
    EXPECT_EQ(VisiblePage(w), 1);

    f.globals->InitialisedFlag = 1;
    const int pageOfButton[] = {0, 1, 2, 3, 4, 5, 0, 6};
    for (int button : {2, 3, 4, 5, 7, 1}) {
        ClickPageButton(w, button);
        EXPECT_EQ(VisiblePage(w), pageOfButton[button]) << button;
        EXPECT_EQ(w.pageToolbar()->selectedIndex(), button);
        EXPECT_FALSE(w.player()->isVisible());
    }
}

TEST(MainWindow, MusicButtonLoadsTheMusicPageOnce) {
    MusicSite site("/default.html", "/default.html");
    auto& [musicHits, server, f] = site;
    MainWindow& w = site.open();
    ExpectMusicPageLoadsOnce(w, musicHits);
    EXPECT_EQ(VisiblePage(w), 0);
    EXPECT_TRUE(w.player()->isVisible());
    EXPECT_EQ(w.player()->x(), 2);
    EXPECT_EQ(w.player()->address(), f.settings.musicPageAddress);

    ClickPageButton(w, 2); // parks the player, which keeps its page
    EXPECT_FALSE(w.player()->isVisible());
    EXPECT_EQ(w.player()->x(), 999);
    EXPECT_EQ(w.player()->address(), f.settings.musicPageAddress);

    // A video played from a page replaces the address; button 6 then navigates back to the music page.
    f.globals->GameToolsPageDetailUrl.set(server.url("/video"));
    ClickPageButton(w, 3);
    std::atomic<bool> played{false};
    StartThread([&] {
        w.PlayInWebView(PlayerSource::GameToolsPage);
        played = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return played && w.player()->isVisible(); }, 10000));
    EXPECT_EQ(VisiblePage(w), 0);
    EXPECT_EQ(w.player()->address(), server.url("/video"));
    EXPECT_EQ(w.pageToolbar()->selectedIndex(), 3);
    ClickPageButton(w, 6);
    EXPECT_EQ(w.player()->address(), f.settings.musicPageAddress);
    ASSERT_TRUE(QTest::qWaitFor([&] { return musicHits.load() == 2; }, 20000));
}

// The view reads the backslash of the music address as "/"; the address kept for the "already showing it"
// test must read it so too, or every click on button 6 loads the page again.
TEST(MainWindow, AMusicAddressWithABackslashLoadsOnce) {
    MusicSite site("/音乐/default.html", "/音乐\\default.html");
    ExpectMusicPageLoadsOnce(site.open(), site.musicHits);
}

TEST(MainWindow, OnlyTheSkinButtonOpensTheSkinCentre) {
    AppFixture f;
    MainWindow& w = f.create();
    w.MainWindowOnFrameButton(2);
    w.MainWindowOnFrameButton(3);
    EXPECT_EQ(w.skinCentre(), nullptr);
    QTest::mouseClick(w.frame(), Qt::LeftButton, {}, w.frame()->captionButtonRect(1).center());
    ASSERT_NE(w.skinCentre(), nullptr);
    EXPECT_TRUE(w.skinCentre()->isVisible());
    SkinCentreWindow* first = w.skinCentre();
    w.MainWindowOnFrameButton(1);
    EXPECT_EQ(w.skinCentre(), first); // raised, not doubled
    w.skinCentre()->close();
}

TEST(MainWindow, ClosingRemovesTheCatalogueAndEndsWithZero) {
    AppFixture f;
    MainWindow& w = f.create();
    MakeDirectory(f.base.path() + "/澄岚工具箱资源/编程教学");
    WriteFileBytes(f.base.path() + "/澄岚工具箱资源/编程教学/资源.txt", "x");
    int released = 0;
    RegisterExitRoutine([&] {
        ++released;
        ReleaseGlobals(*f.globals);
    });
    const int code = ExitCodeOf([&] { w.MainWindowOnClosing(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(FileExists(f.base.path() + "/澄岚工具箱资源"));
    EXPECT_TRUE(FileExists(f.iniPath()));
    EXPECT_TRUE(f.globals->VersionText.get().empty()); // released
    RegisterExitRoutine({});
}

TEST(MainWindow, SecondInstanceWarnsAndEndsBeforeLoadingPages) {
    AppFixture f;
    WriteFileBytes(f.run.file("澄岚工具箱x"), "new build"); // swapped in even by a refused start
    ASSERT_EQ(TakeNamedGuard(FolderGuardName(f.settings.instanceGuardName, f.base.path())),
              GuardResult::Taken); // "first instance"
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return 0;
    });
    const int code = ExitCodeOf([&] { f.create(); });
    SetMessageBoxResponder({});
    EXPECT_EQ(code, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "请勿重复运行！");
    EXPECT_EQ(boxes[0].title, "友情提醒:");
    EXPECT_EQ(boxes[0].icon, kIconWarning);
    EXPECT_EQ(boxes[0].buttons, 0);
    EXPECT_EQ(f.globals->BaseFolder.get(), f.base.path()); // computed before the test
    EXPECT_EQ(ReadFileBytes(f.run.file("澄岚工具箱")), "new build");
    EXPECT_FALSE(FileExists(f.iniPath())); // no INI read or written
    EXPECT_EQ(f.window->page(1), nullptr); // no page loaded
}

TEST(ProcessWindows, FindProcessWindowPicksTheFirstShownWindowOfTheProcess) {
    auto g = InitGlobals();
    QWidget hidden, shown;
    hidden.setWindowTitle("Hidden One");
    shown.setWindowTitle("澄岚工具箱 Main");
    shown.show();
    EXPECT_EQ(FindProcessWindow(*g, GetCurrentProcessId(), std::string("main")), HandleOf(&shown));
    EXPECT_EQ(FindProcessWindow(*g, GetCurrentProcessId(), std::string("absent")), 0u);
    EXPECT_EQ(FindProcessWindow(*g, GetCurrentProcessId() + 1), 0u);
    EXPECT_TRUE(g->WindowInfoList->empty()); // scratch list emptied after each enumeration
    std::vector<WindowInfo> list;
    const int found = EnumTopLevelWindows(*g, list);
    EXPECT_EQ(found, static_cast<int>(list.size()));
    EXPECT_GE(list.size(), 2u);
}
