#pragma once
// The layout shared by the three catalogue pages: category list, report list and detail page.
#include <QWidget>

#include <memory>

namespace Ui {
class CatalogPage;
}

enum class CatalogPageId { Programming, GameTools, GeneralTools };

class CatalogPage : public QWidget {
    Q_OBJECT
  public:
    explicit CatalogPage(CatalogPageId id, QWidget* parent = nullptr);
    ~CatalogPage() override;
    CatalogPageId id() const { return id_; }
    void OnCreated();

  private:
    CatalogPageId id_;
    std::unique_ptr<Ui::CatalogPage> ui_;
};
