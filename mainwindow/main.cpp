/*
 * Sets up globals, command tables and parameters, then the application and its translations, shows
 * the main window, starts batch handling and enters the event loop.
 */
#include "batch/CmdTables.h"
#include "core/Globals.h"
#include "core/Params.h"
#include "mainwindow/Body.h"
#include "mainwindow/StartOptions.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv)
{
    initGlobals();
    initCmdTables();
    params.parseArgs(argc, argv);

    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    // Declared before the window, both translators outlive it.
    QTranslator translator;
    QTranslator qtTranslator;

    const StartOptions options = readStartOptions(params);
    installTranslation(app, translator, options.noTranslation);
    installQtTranslation(app, qtTranslator, options.noTranslation);

    Body body(nullptr);
    QObject::connect(&body, &Body::finishing, &app, &QApplication::closeAllWindows);
    body.show();
    // A false result ends the process with exit code 1, before any event loop runs.
    if (!startBatch(options, *body.batchWindow()))
        return 1;

    return app.exec();
}
