#include "app/HomeLinkBar.h"

#include "app/HomePageMarkers.h"
#include "kit/ListboxEx.h"
#include "kit/ToolbarEx.h"
#include "net/TextBetween.h"
#include "platform/HttpReadFile.h"
#include "platform/Text.h"
#include "platform/ui/Shell.h"

#include <array>

namespace {

constexpr const char* kPlaceholderCaptions[6] = {"顶级广告位招租①", "顶级广告位招租②", "顶级广告位招租③",
                                                 "顶级广告位招租④", "顶级广告位招租⑤", "顶级广告位招租⑥"};
constexpr const char* kPlaceholderNews = "新闻载入中，请稍候……";
constexpr int kLinkButtonWidth = 110;

struct Entry {
    std::string text;
    std::string url;
};

} // namespace

HomeLinkBar::HomeLinkBar(Globals& globals, ToolbarEx* linkBar, ListboxEx* newsList, std::string pageAddress,
                         std::function<void()> showInitialisingTip, QObject* parent)
    : QObject(parent), globals_(globals), linkBar_(linkBar), newsList_(newsList),
      pageAddress_(std::move(pageAddress)), showInitialisingTip_(std::move(showInitialisingTip)),
      runs_(std::make_shared<Runs>(this)) {}

void HomeLinkBar::AddPlaceholders() {
    for (const char* caption : kPlaceholderCaptions)
        linkBar_->addButton({}, caption, kLinkButtonWidth, 0);
    newsList_->addItem(kPlaceholderNews);
}

std::function<void()> HomeLinkBar::threadStarter() const {
    return [runs = runs_, address = pageAddress_] {
        StartThread([runs, address] { LoadLinkBarAndNews(runs, address); });
    };
}

void HomeLinkBar::LoadLinkBarAndNews(const std::shared_ptr<Runs>& runs, const std::string& pageAddress) {
    const int run = BeginRun(*runs);
    const std::string page = ToText(HttpReadFile(pageAddress));
    for (size_t i = 0; i < 6; ++i) {
        Entry entry{TextBetween(page, kLinkBarCaptionMarkers[i].start, kLinkBarCaptionMarkers[i].end),
                    TextBetween(page, kLinkBarLinkMarkers[i].start, kLinkBarLinkMarkers[i].end)};
        HandOff<HomeLinkBar>(runs, run, [i, entry = std::move(entry)](HomeLinkBar& bar) {
            bar.globals_.LinkBarEntries[i].Text.set(entry.text);
            bar.globals_.LinkBarEntries[i].Url.set(entry.url);
            bar.linkBar_->setButtonTitle(static_cast<int>(i) + 1, entry.text);
        });
    }
    HandOff<HomeLinkBar>(runs, run, [](HomeLinkBar& bar) { bar.newsList_->deleteAll(); });
    std::array<Entry, 10> news;
    for (size_t i = 0; i < 10; ++i)
        news[i] = {TextBetween(page, kNewsTextMarkers[i].start, kNewsTextMarkers[i].end),
                   TextBetween(page, kNewsLinkMarkers[i].start, kNewsLinkMarkers[i].end)};
    HandOff<HomeLinkBar>(runs, run, [news = std::move(news)](HomeLinkBar& bar) {
        for (size_t i = 0; i < 10; ++i) {
            bar.globals_.NewsEntries[i].Text.set(news[i].text);
            bar.globals_.NewsEntries[i].Url.set(news[i].url);
        }
        // Entries after the end mark are kept, but no item leads to them.
        for (const Entry& entry : news) {
            if (entry.text == kNewsListEnd)
                break;
            bar.newsList_->addItem(entry.text);
        }
    });
}

void HomeLinkBar::OnLinkBarClick(int n) {
    if (globals_.InitialisedFlag.load() != 1) {
        if (showInitialisingTip_)
            showInitialisingTip_();
        return;
    }
    if (n >= 1 && n <= 6)
        OpenUrl(globals_.LinkBarEntries[static_cast<size_t>(n - 1)].Url.get());
}

void HomeLinkBar::OnNewsItemDoubleClick(int n) {
    if (globals_.InitialisedFlag.load() != 1) {
        if (showInitialisingTip_)
            showInitialisingTip_();
        return;
    }
    if (n >= 1 && n <= 10)
        OpenUrl(globals_.NewsEntries[static_cast<size_t>(n - 1)].Url.get());
}
