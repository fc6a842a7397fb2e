#pragma once
// Head of the start-up chain: the network check, the info page, the announcement and the pack download.
#include "state/StartupChain.h"

constexpr const char* kResourcePackName = "/澄岚工具箱资源.zip";

void CheckNetworkAndFetchThread(StartupChain& chain);
void CheckNetworkAndFetch(StartupChain& chain);
void FetchRemoteInfoThread(StartupChain& chain);
// Started when the pack did not unpack: waits the growing pause, then fetches again.
void RefetchRemoteInfoThread(StartupChain& chain);
void FetchRemoteInfo(StartupChain& chain);
