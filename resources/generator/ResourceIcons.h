#pragma once
#include "Paint.h"

#include <vector>

// The detail page's resource icons: "icons/common0.png", shared by the three catalogue pages, and each
// page's own ("icons/programmingN.png", "icons/gametoolsN.png", "icons/generaltoolsN.png"). Full-colour
// objects with a soft shadow, drawn in one 48 x 48 design space and scaled to each picture's size.
std::vector<NamedPicture> PaintResourceIcons();
