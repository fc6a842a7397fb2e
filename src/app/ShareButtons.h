#pragma once
// Binds the four share pictures of a catalogue page's detail page to their handlers.
#include "app/ShareLinks.h"

class QWidget;
struct AppSettings;

ShareSettings ShareSettingsOf(const AppSettings& settings);

// Finds the pictures 分享到qq, 分享到yy, 分享到腾讯微博 and 分享到新浪微博 below `catalogPage` by object
// name and acts on the press of the left button. A picture that is missing is skipped; returns how many
// were bound.
int BindShareButtons(QWidget* catalogPage, const AppSettings& settings);
