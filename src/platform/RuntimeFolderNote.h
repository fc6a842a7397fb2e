#pragma once
// Qt warns that XDG_RUNTIME_DIR is unset (a session without a login manager, su, a container, a build
// machine) when it makes its application and at every address it opens. Nothing built here needs that
// folder, so this one note is noise on a terminal or in a build log; Qt's other notes on the folder (wrong
// permissions, wrong owner) report a real fault and pass.
#include <QString>
#include <QtGlobal>

inline bool IsRuntimeFolderNote(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}
