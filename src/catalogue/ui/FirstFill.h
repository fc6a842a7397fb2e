#pragma once
// The end of the start-up chain: the first rows of all five lists, then the pages unlock.
#include "catalogue/ui/CatalogPage.h"
#include "catalogue/ui/MediaPage.h"

#include <array>
#include <functional>
#include <memory>

struct FirstFill {
    Globals* globals = nullptr;
    // Programming, game tools, general tools; then movies, funny videos: the order of the fills.
    std::array<CatalogPageHandle, 3> catalogPages;
    std::array<MediaPageHandle, 2> mediaPages;
    // Window thread: the balloon "初始化成功，感谢使用！" 40 pixels right of and below the main window's
    // corner.
    std::function<void()> showDoneBalloon;
    // Window thread: the home page's slide ring starts.
    std::function<void()> armCarouselRing;
    // Worker: the version prompt.
    std::function<void()> promptForUpdate;
    int waitMs = 3000;
};

void FillAllListsThread(std::shared_ptr<const FirstFill> fill);
void FillAllLists(const FirstFill& fill);
