#include "catalogue/ui/MediaPage.h"

#include "ui_MediaPage.h"

MediaPage::MediaPage(MediaPageId id, QWidget* parent)
    : QWidget(parent), id_(id), ui_(std::make_unique<Ui::MediaPage>()) {
    ui_->setupUi(this);
    const char* name = id == MediaPageId::Movie ? "MoviePage" : "FunnyVideoPage";
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString("#%1 { background: rgba(255, 255, 255, 236); }").arg(name));
}

MediaPage::~MediaPage() = default;

void MediaPage::OnCreated() {}
