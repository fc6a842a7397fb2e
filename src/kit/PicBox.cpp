/*
 * Shows picture bytes through QLabel, either as a still QPixmap or, for GIF bytes, as a QMovie.
 * setPicture tears down the previous movie and picks the path by the GIF header.
 * updateScaledContent, also run on every resize, fits the content into the contents rectangle
 * without enlarging it. The movie reads from movieBuffer_, so stopMovie and setPicture create and
 * destroy the pair together.
 */
#include "kit/PicBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>

namespace {
bool IsGif(const Bytes& bytes) {
    return bytes.size() >= 6 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0);
}
} // namespace

PicBox::PicBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
}

PicBox::~PicBox() {
    // Members are destroyed in reverse declaration order, which would free movieBuffer_ before
    // movie_; stopping here removes the movie first.
    stopMovie();
}

void PicBox::stopMovie() {
    if (movie_) {
        movie_->stop();
        QLabel::setMovie(nullptr);
    }
    // The movie reads from the buffer, so it goes first.
    movie_.reset();
    movieBuffer_.reset();
}

void PicBox::setPicture(const Bytes& picture) {
    stopMovie();
    clear();
    still_ = QPixmap();
    pictureBytes_ = picture;
    if (picture.empty())
        return;
    if (IsGif(picture)) {
        {
            const QByteArray data =
                QByteArray::fromRawData(picture.data(), static_cast<qsizetype>(picture.size()));
            QBuffer probe;
            probe.setData(data);
            // The natural size is read through a throwaway buffer over the same bytes, so the
            // movie need not start to reveal it.
            movieSize_ = QImageReader(&probe, "gif").size();
        }
        movieBuffer_ = std::make_unique<QBuffer>();
        movieBuffer_->setData(picture.data(), static_cast<qsizetype>(picture.size()));
        movieBuffer_->open(QIODevice::ReadOnly);
        movie_ = std::make_unique<QMovie>(movieBuffer_.get(), QByteArray("gif"));
        movie_->setCacheMode(QMovie::CacheAll);
        if (movie_->isValid()) {
            QLabel::setMovie(movie_.get());
            updateScaledContent();
            movie_->start();
            return;
        }
        // Bytes with a GIF header that the movie cannot read fall through to the still decoder.
        stopMovie();
    }
    still_.loadFromData(reinterpret_cast<const uchar*>(picture.data()), static_cast<uint>(picture.size()));
    updateScaledContent();
}

bool PicBox::isAnimating() const {
    return movie_ && movie_->state() == QMovie::Running;
}

void PicBox::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateScaledContent();
}

void PicBox::updateScaledContent() {
    const QSize box = contentsRect().size();
    if (movie_) {
        const QSize natural = movieSize_;
        // Example: a 400 by 300 animation in a 200 by 200 box plays at 200 by 150; an empty size
        // lets it play at its own size.
        if (!natural.isEmpty() && (natural.width() > box.width() || natural.height() > box.height()))
            movie_->setScaledSize(natural.scaled(box, Qt::KeepAspectRatio));
        else
            movie_->setScaledSize(QSize());
        return;
    }
    if (still_.isNull())
        return;
    if (still_.width() > box.width() || still_.height() > box.height())
        setPixmap(still_.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        setPixmap(still_);
}
