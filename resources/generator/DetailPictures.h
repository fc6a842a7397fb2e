#pragma once
#include "Paint.h"

#include <vector>

// The catalogue pages' small pictures: the four share icons and five security badges of the detail page
// ("detail/…"; badges 3 to 5 are JPEG stamps on white, painted with the Chinese face `family`) and the
// selected and normal category-item icons ("catalogue/…").
std::vector<NamedPicture> PaintDetailPictures(const QString& family);

// The home carousel's dots: "home/dot-active.png" (10 x 10) and "home/dot-inactive.png" (5 x 5).
std::vector<NamedPicture> PaintCarouselDots();
