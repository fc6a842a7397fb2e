#pragma once
// The green download button of a catalogue page's detail page: resolves the entry's file-host address into
// a direct link, puts it into the page's hidden link box and hands it to the download dialog.
#include "online/FileHostLink.h"
#include "state/Globals.h"

#include <array>
#include <chrono>
#include <string>

class QWidget;

enum class FileHostPage { Programming, GameTools, GeneralTools };

// What differs between the pages: the global that holds the address of the entry shown.
struct FileHostPageEntry {
    FileHostPage page;
    SharedText Globals::*detailUrl;
};
inline const std::array<FileHostPageEntry, 3> kFileHostPages = {{
    {FileHostPage::Programming, &Globals::ProgrammingPageDetailUrl},
    {FileHostPage::GameTools, &Globals::GameToolsPageDetailUrl},
    {FileHostPage::GeneralTools, &Globals::GeneralToolsPageDetailUrl},
}};

// Finds 绿色下载按钮 and 下载地址编辑框 below `catalogPage` by object name and makes a click on the button
// run OnGreenDownload for `page`. The file-host request runs on a worker while the button is inert, so the
// window keeps painting and one click gives one resolution; the link box and the hand-over then follow on
// the window thread, in that order; a request still running at `requestLimit` is cut, and the button
// comes back. `fileHostName` is host[:port]. Returns false when a control is missing.
bool BindGreenDownload(QWidget* catalogPage, Globals& globals, FileHostPage page,
                       const std::string& fileHostName,
                       std::chrono::milliseconds requestLimit = kFileHostRequestLimit);
