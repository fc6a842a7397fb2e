#include "app/AppMain.h"
#include "app/AppSettings.h"
#include "app/ProcessWindows.h"
#include "kit/GroupphotoEx.h"
#include "platform/Download.h"
#include "platform/NamedGuard.h"
#include "platform/TaskParam.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TopLevelWindows.h"
#include "state/Globals.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

Bytes SmallPng() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

// A window class whose name is longer than the 49 bytes a class name is collected with.
class AWindowClassWhoseNameRunsWellPastTheFortyNineByteLimitOfTheList : public QWidget {
    Q_OBJECT
};

} // namespace

TEST(ProgramState, InitGlobalsCreatesOnlyTheFourObjects) {
    EXPECT_EQ(StartupRoutine(), 0);
    auto g = InitGlobals();
    ASSERT_TRUE(g->WindowInfoList && g->UpdateTaskParam && g->UpdateDownload);
    EXPECT_TRUE(g->WindowInfoList->empty());
    const TaskParam& p = *g->UpdateTaskParam;
    EXPECT_EQ(p.Direction, 1);
    EXPECT_TRUE(p.Url.empty() && p.LocalFile.empty());
    EXPECT_EQ(p.Connections, 1);
    EXPECT_EQ(p.ConnectTimeout, 20000);
    EXPECT_EQ(p.SendTimeout, 20000);
    EXPECT_EQ(p.ReceiveTimeout, 20000);
    EXPECT_EQ(p.StopWait, 1000);
    EXPECT_EQ(p.BlockSize, 20480);
    EXPECT_FALSE(p.EventRoutine);
    EXPECT_EQ(g->UpdateDownload->GetDoneLength(), 0);
    for (GroupphotoEx* group : {g->GeneralToolsPageCategoryIcons.get(), g->GameToolsPageCategoryIcons.get(),
                                g->ProgrammingPageCategoryIcons.get()}) {
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->isCreated()); // constructed, not yet created by its page
    }
    EXPECT_TRUE(g->BaseFolder.empty() && g->CurrentSkin.empty() && g->VersionText.empty());
    EXPECT_EQ(g->InitialisedFlag.load(), 0);
    EXPECT_EQ(g->CurrentPage, 0);
    EXPECT_EQ(g->UpdateTotalSize, 0.0);
}

TEST(ProgramState, ReleaseGlobalsEmptiesEverythingOnceFromAnyState) {
    // Straight after start-up: nothing was written, no group created, the download never had a task.
    auto fresh = InitGlobals();
    ReleaseGlobals(*fresh);
    EXPECT_EQ(fresh->UpdateDownload->GetDoneLength(), 0);

    auto g = InitGlobals();
    g->BaseFolder.set("/base/");
    g->ResourcePackBytes.set(std::string("PK\0\0", 4));
    g->NewsEntries[9].Text.set("新闻");
    g->CarouselSlides[4].PictureUrl.set("http://127.0.0.1/5.png");
    g->ProgrammingPageCurrentCategory.set("辅助源码");
    g->UpdateTaskParam->Url = "http://127.0.0.1/x";
    g->WindowInfoList->push_back(WindowInfo{1, 2, 3, "t", "c"});
    g->GameToolsPageCategoryIcons->create(16, 16);
    ASSERT_EQ(g->GameToolsPageCategoryIcons->loadFromBytes(SmallPng()), 0);

    ReleaseGlobals(*g);
    EXPECT_TRUE(g->BaseFolder.empty());
    EXPECT_TRUE(g->ResourcePackBytes.empty());
    EXPECT_TRUE(g->NewsEntries[9].Text.empty());
    EXPECT_TRUE(g->CarouselSlides[4].PictureUrl.empty());
    EXPECT_TRUE(g->ProgrammingPageCurrentCategory.empty());
    EXPECT_TRUE(g->UpdateTaskParam->Url.empty());
    EXPECT_TRUE(g->WindowInfoList->empty());
    EXPECT_EQ(g->GameToolsPageCategoryIcons->count(), 0);
    EXPECT_FALSE(g->GameToolsPageCategoryIcons->isCreated());

    // A second release (a second end requested while the first runs) does nothing.
    g->VersionText.set("V5.5");
    ReleaseGlobals(*g);
    EXPECT_EQ(g->VersionText.get(), "V5.5");
}

namespace {

struct Finished {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// `program` run to its end on the offscreen platform, its data in `dataHome`, XDG_RUNTIME_DIR
// `runtimeFolder` or, when that is empty, unset.
Finished RunOffscreen(const QString& program, const QStringList& arguments, const std::string& dataHome,
                      const std::string& runtimeFolder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", QString::fromStdString(dataHome));
    if (runtimeFolder.empty())
        env.remove("XDG_RUNTIME_DIR");
    else
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeFolder));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Finished finished;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return finished;
    }
    finished.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    finished.output = p.readAllStandardOutput().toStdString();
    finished.errors = p.readAllStandardError().toStdString();
    // Without a runtime folder the program's guard lies in /tmp, outside the test's folders.
    if (runtimeFolder.empty())
        ::unlink(
            NamedGuardPath(FolderGuardName(AppSettings().instanceGuardName, dataHome + "澄岚工具箱/"), "/tmp")
                .c_str());
    return finished;
}

} // namespace

// Qt's standard dialogs and boxes, such as the save dialog of a download, speak the program's language
// once the program has started.
TEST(ProgramState, QtsOwnDialogsShowChineseTexts) {
    TempDir data;
    TempDir runtime;
    const Finished start = RunOffscreen(CLT_START_PROBE, {}, data.path(), runtime.path());
    ASSERT_EQ(start.exitCode, 0) << start.errors; // package qt6-translations-l10n
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"save", "保存(&S)"},
                 {"save-cancel", "取消"},
                 {"look-in", "查找范围："},
                 {"ok", "确定"},
                 {"cancel", "取消"}};
    for (const auto& c : cases)
        EXPECT_NE(("\n" + start.output).find("\n" + std::string(c.name) + "=" + c.text + "\n"),
                  std::string::npos)
            << c.name << " in\n"
            << start.output;
}

// Of Qt's notes on the runtime folder only the one on an unset XDG_RUNTIME_DIR stays off the terminal and
// the build log, in the program and in the two build tools that paint. Each tool here stops on its
// arguments once it has made its application, which is when Qt writes the note.
TEST(RuntimeFolderNote, OnlyTheNoteOnAnUnsetFolderIsKeptQuiet) {
    TempDir temp;
    const QString out = QString::fromStdString(temp.file("out"));
    const struct {
        const char* what;
        QString program;
        QStringList arguments;
    } tools[] = {{"program start", CLT_START_PROBE, {}},
                 {"artwork generator", CLT_ARTWORK_GENERATOR, {}},
                 {"demo site builder", CLT_SITE_BUILDER, {out, out, "ftp://127.0.0.1/"}}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.what);
        TempDir data;
        const Finished unset = RunOffscreen(tool.program, tool.arguments, data.path(), "");
        ASSERT_NE(unset.exitCode, -1);
        EXPECT_EQ(unset.errors.find("XDG_RUNTIME_DIR"), std::string::npos) << unset.errors;
        TempDir open; // a runtime folder others may read
        ASSERT_EQ(::chmod(open.path().c_str(), 0755), 0);
        const Finished wrong = RunOffscreen(tool.program, tool.arguments, data.path(), open.path());
        EXPECT_NE(wrong.errors.find("QStandardPaths: wrong permissions on runtime directory"),
                  std::string::npos)
            << wrong.errors;
    }
}

TEST(ProcessWindows, OwnedBoxDefaultsToTheFirstShownWindowAndItsOwnTitleAndIcon) {
    auto g = InitGlobals();
    QWidget window;
    window.setWindowTitle("澄岚工具箱 5.5");
    window.show();
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return r.buttons == 1 ? 1 : 0;
    });
    EXPECT_EQ(ShowOwnedMessageBox(*g, "a"), 0);
    EXPECT_EQ(ShowOwnedMessageBox(*g, "b", 1 | kIconQuestion, std::string("标题"), std::uintptr_t{0}), 1);
    SetMessageBoxResponder({});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "友情提醒");
    EXPECT_EQ(boxes[0].icon, kIconInformation);
    EXPECT_EQ(boxes[0].buttons, 0);
    EXPECT_TRUE(boxes[0].owned); // found among the process's shown windows
    EXPECT_EQ(boxes[1].title, "标题");
    EXPECT_EQ(boxes[1].icon, kIconQuestion);
    EXPECT_EQ(boxes[1].buttons, 1);
    EXPECT_FALSE(boxes[1].owned); // an owner given as none is not searched for
    EXPECT_TRUE(g->WindowInfoList->empty());
}

TEST(ProcessWindows, CollectedTitleAndClassNameAreCut) {
    auto g = InitGlobals();
    AWindowClassWhoseNameRunsWellPastTheFortyNineByteLimitOfTheList window;
    window.setWindowTitle(QString(300, QChar('t')));
    window.show();
    std::vector<WindowInfo> list;
    EnumTopLevelWindows(*g, list);
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const WindowInfo& w) { return w.Handle == HandleOf(&window); });
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->Title, std::string(255, 't'));
    EXPECT_EQ(it->ClassName,
              std::string("AWindowClassWhoseNameRunsWellPastTheFortyNineByteLimitOfTheList").substr(0, 49));
    EXPECT_EQ(it->ProcessId, GetCurrentProcessId());
    EXPECT_NE(it->ThreadId, 0u);
    EXPECT_EQ(FindProcessWindow(*g, GetCurrentProcessId(), std::string("TTT"), std::string("fortynine")),
              HandleOf(&window)); // both parts found without regard to letter case
}

#include "ProgramState_test.moc"
