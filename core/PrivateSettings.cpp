#include "core/PrivateSettings.h"

#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

QString usePrivateSettings()
{
    // Made once, on the GUI thread before any dialog; removed when the process ends.
    static const QString path = [] {
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvane-settings-XXXXXX"));
        if (!dir.isValid()) {
            qDebug() << "Can't make a settings directory:" << dir.errorString();
            return QString();
        }
        for (QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
            QSettings::setPath(format, QSettings::UserScope, dir.path());
        return dir.path();
    }();
    return path;
}
