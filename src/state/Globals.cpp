/*
 * Builds the program's one Globals object and empties it at the end. InitGlobals allocates each
 * owned holder (the window list, the update task and download, and three icon groups).
 * ReleaseGlobals clears every value in declaration order but keeps the holders allocated.
 */
#include "state/Globals.h"

#include "kit/GroupphotoEx.h"
#include "platform/Download.h"
#include "platform/TaskParam.h"

// Defined here, where the forward-declared types are complete, so the unique_ptr members can be
// built and destroyed.
Globals::Globals() = default;
Globals::~Globals() = default;

std::unique_ptr<Globals> InitGlobals() {
    auto g = std::make_unique<Globals>();
    g->WindowInfoList = std::make_unique<std::vector<WindowInfo>>();
    g->UpdateTaskParam = std::make_unique<TaskParam>();
    g->UpdateDownload = std::make_unique<Download>();
    g->GeneralToolsPageCategoryIcons = std::make_unique<GroupphotoEx>();
    g->GameToolsPageCategoryIcons = std::make_unique<GroupphotoEx>();
    g->ProgrammingPageCategoryIcons = std::make_unique<GroupphotoEx>();
    return g;
}

void ReleaseGlobals(Globals& g) {
    // exchange makes only the first of several calls, even racing ones, do the release.
    if (g.Released.exchange(true))
        return;
    g.BaseFolder.clear();
    g.CurrentSkin.clear();
    g.VersionText.clear();
    // The holders are dereferenced without a check, so the Globals must come from InitGlobals.
    g.WindowInfoList->clear();
    g.InfoPageText.clear();
    g.RemoteVersion.clear();
    g.ResourcePackBytes.clear();
    for (auto& slide : g.CarouselSlides) {
        slide.Url.clear();
        slide.PictureUrl.clear();
    }
    auto clearEntries = [](auto& entries) {
        for (auto& entry : entries) {
            entry.Text.clear();
            entry.Url.clear();
        }
    };
    clearEntries(g.LinkBarEntries);
    clearEntries(g.NewsEntries);
    g.BackupDownloadUrl.clear();
    *g.UpdateTaskParam = TaskParam{};
    // Stops the update download through its own routine instead of freeing the Download.
    g.UpdateDownload->DestroyTask();
    g.FunnyVideoPageRowUrl.clear();
    g.GeneralToolsPageDetailIconKey.clear();
    g.GeneralToolsPageDetailUrl.clear();
    g.GeneralToolsPageDetailType.clear();
    g.GameToolsPageDetailUrl.clear();
    g.GameToolsPageDetailIconKey.clear();
    g.GameToolsPageDetailType.clear();
    g.GeneralToolsPageCurrentCategory.clear();
    // Each icon group is emptied through destroy(), and the GroupphotoEx object itself stays
    // allocated.
    g.GeneralToolsPageCategoryIcons->destroy();
    g.ProgrammingPageDetailUrl.clear();
    g.GameToolsPageCurrentCategory.clear();
    g.GameToolsPageCategoryIcons->destroy();
    g.ProgrammingPageDetailType.clear();
    g.ProgrammingPageDetailIconKey.clear();
    g.MoviePageRowUrl.clear();
    g.ProgrammingPageCurrentCategory.clear();
    g.ProgrammingPageCategoryIcons->destroy();
}
