#include "catalogue/ui/FirstFill.h"

#include <chrono>
#include <thread>

void FillAllListsThread(std::shared_ptr<const FirstFill> fill) {
    StartThread([fill = std::move(fill)] { FillAllLists(*fill); });
}

void FillAllLists(const FirstFill& fill) {
    // The fills keep the generation their page has now; nothing can click a category before the unlock.
    for (const CatalogPageHandle& page : fill.catalogPages)
        CatalogPage::FillCategoryRows(page, 1, page.generation->load());
    for (const MediaPageHandle& page : fill.mediaPages)
        MediaPage::FillMediaRows(page);
    // The hand-offs run in order, so the flag turns 1 only after all five lists are on screen. The wait
    // before the question counts from the unlock the window thread has made, not from the request.
    Globals* globals = fill.globals;
    OnWindowThreadAndWait([show = fill.showDoneBalloon, arm = fill.armCarouselRing, globals] {
        if (show)
            show();
        globals->InitialisedFlag.store(1);
        if (arm)
            arm();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(fill.waitMs));
    if (fill.promptForUpdate && !globals->Released)
        fill.promptForUpdate();
}
