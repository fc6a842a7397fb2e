#include "catalogue/PackUnpacking.h"

#include "platform/Files.h"
#include "platform/Threads.h"
#include "platform/ZipExtract.h"

void UnpackResourcePackThread(StartupChain& chain) {
    StartThread([&chain] { UnpackResourcePack(chain); });
}

void UnpackResourcePack(StartupChain& chain) {
    const std::string base = chain.globals.BaseFolder.get();
    if (chain.globals.Released || base.empty())
        return; // the program is ending: nothing to unpack into
    // The result is not looked at: the first index file alone decides, so a pack folder left by an
    // earlier run still counts.
    // Entries beside the pack folder (the INI file, ".hidden") are refused: a pack only fills its folder.
    ZipLimits limits;
    limits.onlyBelow = kPackFolderName + 1;
    // A file or link where the pack folder belongs would refuse every entry of every pack, and the fetch
    // would repeat for ever: it goes (a link as a link, its target untouched). A folder stays.
    RemoveFile(base + kPackFolderName);
    ZipExtract(base + "/澄岚工具箱资源.zip", base, limits);
    RemoveFile(base + "/澄岚工具箱资源.zip");
    RemoveFile(base + "/澄岚工具箱资源(1).zip");
    RemoveFile(base + "/澄岚工具箱资源(2).zip");
    ChangeFileAttributes(base + kPackFolderName, kHiddenAttribute);
    if (FileExists(base + kFirstIndexFile)) {
        if (chain.startFillAllLists)
            chain.startFillAllLists();
    } else if (chain.startRefetch) {
        chain.startRefetch();
    }
}
