#pragma once
// The program's pictures, painted at build time and embedded through the Qt resource system:
//   :/skins/skin1.png … skin6.png     frame backgrounds, 685 x 530
//   :/skins/thumb1.png … thumb6.png   skin-centre previews, 165 x 100
//   :/skins/tick.png                  the skin-in-use tick, 22 x 22
//   :/skins/loading.gif               the skin centre's loading spinner, 100 x 100, animated
//   :/toolbar/page1.png … page7.png   page-toolbar icons, 48 x 50 (page4: 96 x 96)
//   :/main/logo.png                   the logo, 100 x 70
#include "platform/Text.h"

// The pictures register themselves at start-up in every program that links clt_resources, so ":/"
// paths work in QPixmap, QMovie or QFile without any call. This registers them explicitly as well, for a
// caller that wants to be independent of how the library was linked; calling it again is harmless.
void InitArtwork();

// The embedded bytes at `resourcePath` (e.g. ":/skins/skin1.png"); empty when there is no such picture.
Bytes ArtworkBytes(const char* resourcePath);
