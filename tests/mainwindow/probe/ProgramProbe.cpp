// A generic Qt plugin that the end-to-end test loads into the real program
// (QT_QPA_GENERIC_PLUGINS=orvaneprobe). Once the program's event loop runs it reports the
// visible windows and a known text of the main window on stderr, then closes the main window
// as a user would, so the program must shut down and return by itself.
#include <QApplication>
#include <QGenericPlugin>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void report(const QString& line)
{
    std::fprintf(stderr, "probe: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void probeAndClose()
{
    QWidget* mainWindow = nullptr;
    QStringList visible;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            visible << w->windowTitle();
        if (w->objectName() == QLatin1String("Body"))
            mainWindow = w;
    }
    visible.sort();
    report(QStringLiteral("visible %1: %2").arg(visible.count()).arg(visible.join(QStringLiteral(" | "))));
    if (!mainWindow) {
        report(QStringLiteral("no main window"));
        QCoreApplication::exit(3);
        return;
    }
    if (auto* button = mainWindow->findChild<QPushButton*>(QStringLiteral("ShowKurvex")))
        report(QStringLiteral("ShowKurvex text: ") + button->text());
    mainWindow->close();
}

} // namespace

class ProgramProbe : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramProbe.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        // The application owns and deletes the returned object.
        auto* probe = new QObject;
        // Fires once the program's event loop runs, after its windows have been built and shown.
        QTimer::singleShot(0, probe, &probeAndClose);
        return probe;
    }
};

#include "ProgramProbe.moc"
