#pragma once
// The program's global state, in its declared order, which is also the order of release at the end.
// One object, built by InitGlobals and handed to windows and routines by reference.
#include "platform/Threads.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GroupphotoEx;
class Download;
struct TaskParam;

struct WindowInfo {
    std::uintptr_t Handle = 0;
    std::uint32_t ProcessId = 0;
    std::uint32_t ThreadId = 0;
    std::string Title;
    std::string ClassName;
};

struct CarouselSlide {
    SharedText Url;
    SharedText PictureUrl;
};

struct LinkEntry {
    SharedText Text;
    SharedText Url;
};

struct Globals {
    Globals();
    ~Globals();

    SharedText BaseFolder;
    SharedText CurrentSkin;
    SharedText VersionText;
    std::atomic<int> InitialisedFlag{0};
    int CurrentPage = 0;
    std::unique_ptr<std::vector<WindowInfo>> WindowInfoList;
    SharedText InfoPageText;
    SharedText RemoteVersion;
    SharedText ResourcePackBytes;
    std::array<CarouselSlide, 5> CarouselSlides;
    int CurrentSlide = 0;
    std::array<LinkEntry, 6> LinkBarEntries;
    std::array<LinkEntry, 10> NewsEntries;
    SharedText BackupDownloadUrl;
    std::unique_ptr<TaskParam> UpdateTaskParam;
    std::unique_ptr<Download> UpdateDownload;
    double UpdateTotalSize = 0.0;
    SharedText FunnyVideoPageRowUrl;
    SharedText GeneralToolsPageDetailIconKey;
    SharedText GeneralToolsPageDetailUrl;
    SharedText GeneralToolsPageDetailType;
    SharedText GameToolsPageDetailUrl;
    SharedText GameToolsPageDetailIconKey;
    SharedText GameToolsPageDetailType;
    SharedText GeneralToolsPageCurrentCategory;
    std::unique_ptr<GroupphotoEx> GeneralToolsPageCategoryIcons;
    int GeneralToolsPageSelectedIconIndex = 0;
    int GeneralToolsPageNormalIconIndex = 0;
    SharedText ProgrammingPageDetailUrl;
    SharedText GameToolsPageCurrentCategory;
    std::unique_ptr<GroupphotoEx> GameToolsPageCategoryIcons;
    int GameToolsPageSelectedIconIndex = 0;
    int GameToolsPageNormalIconIndex = 0;
    SharedText ProgrammingPageDetailType;
    SharedText ProgrammingPageDetailIconKey;
    SharedText MoviePageRowUrl;
    SharedText ProgrammingPageCurrentCategory;
    std::unique_ptr<GroupphotoEx> ProgrammingPageCategoryIcons;
    int ProgrammingPageSelectedIconIndex = 0;
    int ProgrammingPageNormalIconIndex = 0;

    // Set by ReleaseGlobals; a second release does nothing.
    std::atomic<bool> Released{false};
};

// Creates the global state with the four objects the table creates; everything else empty or zero.
std::unique_ptr<Globals> InitGlobals();
// Releases what each global holds, in table order, exactly once. The holders themselves stay allocated,
// so a worker still running at the end reads an empty value instead of freed memory.
void ReleaseGlobals(Globals& globals);
