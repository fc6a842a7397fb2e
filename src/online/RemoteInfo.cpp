/*
 * Runs the startup fetch on background threads: connectivity is checked first, then the info page
 * at the deciphered address is read, its fields are stored and the resource pack is saved before
 * the follow-up steps run. The threads hold the chain by reference, so it must outlive them.
 */
#include "online/RemoteInfo.h"

#include "net/TextBetween.h"
#include "online/InfoAddressCipher.h"
#include "platform/Connectivity.h"
#include "platform/Files.h"
#include "platform/HttpReadFile.h"
#include "platform/Text.h"
#include "platform/Threads.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramEnd.h"

#include <algorithm>
#include <chrono>
#include <thread>

void CheckNetworkAndFetchThread(StartupChain& chain) {
    StartThread([&chain] { CheckNetworkAndFetch(chain); });
}

void CheckNetworkAndFetch(StartupChain& chain) {
    // The dial-up test is asked only when the first one fails.
    const bool online = chain.isInternetConnected(chain.connectivityTestUrl) || chain.isDialUpOnline();
    if (!online) {
        ShowMessageBox("当前无网络连接，请检查您的网络后重试！", 0, std::string("温馨提示："));
        ExitProgram(0);
    }
    FetchRemoteInfoThread(chain);
}

void FetchRemoteInfoThread(StartupChain& chain) {
    StartThread([&chain] { FetchRemoteInfo(chain); });
}

void RefetchRemoteInfoThread(StartupChain& chain) {
    int delay = chain.nextRefetchDelayMs.load();
    if (delay <= 0)
        delay = chain.firstRefetchDelayMs;
    // Each call doubles the wait up to the ceiling: with 1000 first and 8000 most, successive
    // calls wait 1000, 2000, 4000, 8000, 8000.
    chain.nextRefetchDelayMs = std::min(delay * 2, chain.maxRefetchDelayMs);
    StartThread([&chain, delay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        FetchRemoteInfo(chain);
    });
}

void FetchRemoteInfo(StartupChain& chain) {
    Globals& g = chain.globals;
    if (g.Released)
        return; // the program is ending; the base folder is gone
    ++chain.fetchRuns;
    const std::string page =
        ToText(HttpReadFile(DecodeInfoAddress(chain.infoAddressCipher, chain.infoAddressKey)));
    g.InfoPageText.set(page);
    g.RemoteVersion.set(TextBetween(page, "版本头【", "】版本尾"));
    const std::string packUrl = TextBetween(page, "资【", "】源");
    const std::string announcement = TextBetween(page, "公【", "】告");
    if (chain.setAnnouncement)
        chain.setAnnouncement("公告：" + announcement);
    Bytes pack = HttpReadFile(packUrl);
    const std::string base = g.BaseFolder.get();
    // Checked again because the pack download may take long and the program may have begun to end
    // meanwhile.
    if (g.Released || base.empty())
        return;
    // The file is written before pack is moved into the global.
    WriteFileBytes(base + kResourcePackName, pack);
    g.ResourcePackBytes.set(std::move(pack));
    // The follow-up steps start only once the pack is on disk and in memory, in this order; one
    // left unset is skipped.
    for (const auto* start : {&chain.startCarousel, &chain.startLinkBarAndNews, &chain.startUnpack})
        if (*start)
            (*start)();
}
