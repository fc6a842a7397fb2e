#include "online/ui/GreenDownload.h"

#include "kit/FileDownloadDialog.h"
#include "online/FileHostLink.h"
#include "platform/Threads.h"

#include "kit/ButtonEx.h"
#include "kit/EditBox.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace {

// OnGreenDownload of one page. The click copies the address it acts on; the worker sees nothing else.
void OnGreenDownload(ButtonEx* button, EditBox* linkBox, SharedText* detailUrl,
                     const std::string& fileHostName, std::chrono::milliseconds requestLimit) {
    const std::string url = detailUrl->get();
    if (url.empty())
        return;
    button->setEnabled(false); // inert until this resolution ends
    QPointer<ButtonEx> guardedButton(button);
    QPointer<EditBox> guardedBox(linkBox);
    StartThread([url, fileHostName, requestLimit, guardedButton, guardedBox, detailUrl] {
        auto links =
            std::make_shared<std::vector<std::string>>(ResolveFileHostLinks(url, fileHostName, requestLimit));
        OnWindowThread([links, url, guardedButton, guardedBox, detailUrl] {
            if (!guardedButton || !guardedBox)
                return; // the page is gone
            guardedButton->setEnabled(true);
            // Left while the request ran (back button, category click): the result is for an entry no
            // longer shown, and the box it would fill has been emptied on purpose.
            if (detailUrl->get() != url)
                return;
            for (const std::string& link : *links) {
                guardedBox->setContent(link);
                StartSystemDownload(guardedBox->content(), QueryEncoding::Gbk); // read off a GBK page
            }
        });
    });
}

} // namespace

bool BindGreenDownload(QWidget* catalogPage, Globals& globals, FileHostPage page,
                       const std::string& fileHostName, std::chrono::milliseconds requestLimit) {
    if (!catalogPage)
        return false;
    auto* button = catalogPage->findChild<ButtonEx*>(QStringLiteral("绿色下载按钮"));
    auto* linkBox = catalogPage->findChild<EditBox*>(QStringLiteral("下载地址编辑框"));
    if (!button || !linkBox)
        return false;
    SharedText* detailUrl = nullptr;
    for (const auto& entry : kFileHostPages)
        if (entry.page == page)
            detailUrl = &(globals.*entry.detailUrl);
    QObject::connect(button, &ButtonEx::Clicked, button,
                     [=] { OnGreenDownload(button, linkBox, detailUrl, fileHostName, requestLimit); });
    return true;
}
