#pragma once
// The layout shared by the movie and funny-video pages: a report list only.
#include <QWidget>

#include <memory>

namespace Ui {
class MediaPage;
}

enum class MediaPageId { Movie, FunnyVideo };

class MediaPage : public QWidget {
    Q_OBJECT
  public:
    explicit MediaPage(MediaPageId id, QWidget* parent = nullptr);
    ~MediaPage() override;
    MediaPageId id() const { return id_; }
    void OnCreated();

  private:
    MediaPageId id_;
    std::unique_ptr<Ui::MediaPage> ui_;
};
