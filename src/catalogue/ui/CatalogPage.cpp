#include "catalogue/ui/CatalogPage.h"

#include "ui_CatalogPage.h"

namespace {
const char* PageName(CatalogPageId id) {
    switch (id) {
    case CatalogPageId::Programming:
        return "ProgrammingPage";
    case CatalogPageId::GameTools:
        return "GameToolsPage";
    case CatalogPageId::GeneralTools:
        return "GeneralToolsPage";
    }
    return "";
}
} // namespace

CatalogPage::CatalogPage(CatalogPageId id, QWidget* parent)
    : QWidget(parent), id_(id), ui_(std::make_unique<Ui::CatalogPage>()) {
    ui_->setupUi(this);
    setObjectName(PageName(id));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString("#%1 { background: rgba(255, 255, 255, 236); }").arg(PageName(id)));
}

CatalogPage::~CatalogPage() = default;

void CatalogPage::OnCreated() {}
