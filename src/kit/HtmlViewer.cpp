#include "kit/HtmlViewer.h"

#include "platform/ui/Shell.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Remote pages decide what is played here, so local files and script or data addresses stay out.
bool IsAllowedAddress(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("about") &&
           url.path().compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0;
}

// Pages the view shows may try to move the whole view elsewhere on their own; the same rule holds.
class GuardedPage : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return !isMainFrame || IsAllowedAddress(url);
    }
};
} // namespace

HtmlViewer::HtmlViewer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

bool HtmlViewer::setAddress(const std::string& address) {
    // A web address goes as the browser hand-off writes it (a bare host name gets "http://"); anything else
    // keeps its scheme.
    const std::string web = NormaliseWebAddress(address);
    const QUrl url = !web.empty()      ? WebUrl(web)
                     : address.empty() ? QUrl(QStringLiteral("about:blank"))
                                       : QUrl(QString::fromStdString(address).trimmed());
    if (!IsAllowedAddress(url))
        return false;
    if (!view_) {
        view_ = new QWebEngineView(this);
        view_->setPage(new GuardedPage(view_));
        layout()->addWidget(view_);
    }
    view_->setUrl(url);
    return true;
}

std::string HtmlViewer::address() const {
    if (!view_)
        return {};
    return view_->url().toString().toStdString();
}
