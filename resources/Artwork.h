#pragma once
// The program's pictures, painted at build time and embedded through the Qt resource system:
//   :/skins/skin1.png … skin6.png     frame backgrounds, 685 x 530
//   :/skins/thumb1.png … thumb6.png   skin-centre previews, 165 x 100
//   :/skins/tick.png                  the skin-in-use tick, 22 x 22
//   :/skins/loading.gif               the skin centre's loading spinner, 100 x 100, animated
//   :/toolbar/page1.png … page7.png   page-toolbar icons, 48 x 50 (page4: 96 x 96)
//   :/main/logo.png                   the logo, 100 x 70
//   :/detail/share1.png … share4.png  detail-page share icons, 20 x 20
//   :/detail/badge1.png               security badge, 32 x 32; badge2.png 20 x 20
//   :/detail/badge3.jpg … badge5.jpg  security stamps on white, JPEG, 32 x 32
//   :/catalogue/category-selected.png, category-normal.png   category-item icons, 18 x 18
//   :/icons/common0.png               resource icon "图0" of every catalogue page, 74 x 74
//   :/icons/programming1.png … programming3.png     "图1"–"图3" of the programming page, 74 x 74
//   :/icons/gametools1.png … gametools10.png        "图1"–"图10" of the game-tools page, 48 x 48
//                                                   (gametools6: 32 x 32, gametools7: 74 x 74)
//   :/icons/generaltools1.png … generaltools4.png   "图1"–"图4" of the general-tools page, 48 x 48
//   :/home/dot-active.png             carousel dot of the slide shown, 10 x 10; dot-inactive.png 5 x 5
#include "platform/Text.h"

// The pictures register themselves at start-up in every program that links clt_resources, so ":/"
// paths work in QPixmap, QMovie or QFile without any call. This registers them explicitly as well, for a
// caller that wants to be independent of how the library was linked; calling it again is harmless.
void InitArtwork();

// The embedded bytes at `resourcePath` (e.g. ":/skins/skin1.png"); empty when there is no such picture.
Bytes ArtworkBytes(const char* resourcePath);
