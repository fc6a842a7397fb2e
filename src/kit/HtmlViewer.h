#pragma once
// The embedded web view. Addresses come from remote pages, so only http, https and about:blank are
// loaded; anything else is refused and leaves the view as it was. The browser view is made on the
// first navigation, so a viewer that is never given an address costs nothing.
#include <QWidget>

#include <string>

class QWebEngineView;

class HtmlViewer : public QWidget {
    Q_OBJECT
  public:
    explicit HtmlViewer(QWidget* parent = nullptr);

    // Navigates; the empty text means "about:blank". Returns false when the address was refused.
    bool setAddress(const std::string& address);
    // The page shown: the requested address right after setAddress, the followed page after navigation.
    std::string address() const;
    void setLeft(int x) { move(x, y()); }
    int left() const { return x(); }

    // The browser view, null until the first accepted address.
    QWebEngineView* view() const { return view_; }

  private:
    QWebEngineView* view_ = nullptr;
};
