#pragma once
// Unpacks the downloaded resource pack into the base folder and decides by its first index file whether
// the first fill can start or the whole fetch must run again.
#include "state/StartupChain.h"

constexpr const char* kPackFolderName = "/澄岚工具箱资源";
constexpr const char* kFirstIndexFile = "/澄岚工具箱资源/编程教学/辅助源码/资源.txt";

void UnpackResourcePackThread(StartupChain& chain);
void UnpackResourcePack(StartupChain& chain);
