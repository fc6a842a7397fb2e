/*
 * Registers the embedded pictures once per process and reads one back by its ":/" path into a
 * Bytes buffer. ArtworkBytes calls the registration itself, so callers need not call anything
 * first. An empty path and an unopenable resource both yield empty Bytes.
 */
#include "Artwork.h"

#include <QFile>

#include <mutex>

// Outside any namespace: the macro declares the function that rcc generated.
static void RegisterArtwork() {
    Q_INIT_RESOURCE(artwork);
}

void InitArtwork() {
    static std::once_flag once;
    std::call_once(once, RegisterArtwork);
}

Bytes ArtworkBytes(const char* resourcePath) {
    InitArtwork();
    if (!resourcePath || !*resourcePath)
        return {};
    QFile file(QString::fromUtf8(resourcePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return Bytes(data.constData(), size_t(data.size()));
}
