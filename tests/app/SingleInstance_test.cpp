#include "AppFixture.h"
#include "platform/Files.h"
#include "platform/ui/MessageBox.h"
#include "support/ProgramEnds.h"

#include <gtest/gtest.h>

// A data folder that cannot be made (XDG_DATA_HOME naming a file) must not switch the guard off: the
// program still runs, and a second start on the same folder is still refused.
TEST(SingleInstance, AnUnusableBaseFolderStillRunsAndStillRefusesASecondStart) {
    TempDir data;
    ASSERT_TRUE(WriteFileBytes(data.file("xdg-data"), "a file, not a folder"));
    const std::string unusable = data.file("xdg-data/澄岚工具箱/");
    std::vector<std::string> boxes;
    SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return 0;
    });

    AppFixture first;
    first.settings.baseFolder = unusable;
    EXPECT_EQ(ExitCodeOf([&] { first.create(); }), -1) << "the first start runs";
    EXPECT_NE(first.window->page(1), nullptr);

    AppFixture second;
    second.settings.baseFolder = data.path() + "xdg-data//澄岚工具箱"; // the same folder, spelt otherwise
    second.settings.instanceGuardName = first.settings.instanceGuardName;
    EXPECT_EQ(ExitCodeOf([&] { second.create(); }), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"请勿重复运行！"});
    EXPECT_EQ(second.window->page(1), nullptr);

    // A start on another base folder shares no catalogue with the first and is not refused.
    AppFixture elsewhere;
    elsewhere.settings.instanceGuardName = first.settings.instanceGuardName;
    EXPECT_EQ(ExitCodeOf([&] { elsewhere.create(); }), -1);
    EXPECT_EQ(boxes.size(), 1u);
    SetMessageBoxResponder({});
}
