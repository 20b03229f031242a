/*
 * Takes the program from its stored options to an optional batch run. readStartOptions comes
 * first, since its result supplies the noTranslation flag and the batch settings for the other
 * functions; it also sets the global dataRoot.
 */
#include "mainwindow/StartOptions.h"

#include "batch/BatchCtrl.h"
#include "core/Globals.h"
#include "core/Params.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

StartOptions readStartOptions(Params& store)
{
    StartOptions opts;
    // When both spellings are given, "-config" wins because it is tested second.
    if (store.contains(QStringLiteral("-c")))
        opts.configFile = store.value(QStringLiteral("-c"), opts.configFile);
    if (store.contains(QStringLiteral("-config")))
        opts.configFile = store.value(QStringLiteral("-config"), opts.configFile);
    store.readConfigFile(opts.configFile);

    // Each fallback is the value held so far, so a missing key changes nothing, and "-d" overrides
    // DataRoot.
    dataRoot = store.value(QStringLiteral("DataRoot"), dataRoot);
    if (store.contains(QStringLiteral("-d")))
        dataRoot = store.value(QStringLiteral("-d"), dataRoot);
    opts.noTranslation = store.contains(QStringLiteral("-e"));
    // No "-b", no batch file: there is no default script name.
    if (store.contains(QStringLiteral("-b")))
        opts.batchFile = store.value(QStringLiteral("-b"), QString());
    opts.runAtStart = store.contains(QStringLiteral("-x"));
    return opts;
}

bool installTranslation(QCoreApplication& app, QTranslator& translator, bool noTranslation)
{
    if (noTranslation)
        return false;
    // A resource path ignores the search directory; it is passed as the file loader expects one.
    const bool loaded = translator.load(QStringLiteral(":Orvane_ja_JP"), QCoreApplication::applicationDirPath());
    // Qt keeps only the pointer, so the caller's translator must live as long as it is installed.
    app.installTranslator(&translator);
    return loaded;
}

bool installQtTranslation(QCoreApplication& app, QTranslator& translator, bool noTranslation)
{
    if (noTranslation)
        return false;
    const QString dir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const bool loaded = translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"), dir);
    if (!loaded)
        qDebug() << "Can't load Qt's Japanese catalogue qtbase_ja.qm from" << dir;
    app.installTranslator(&translator);
    return loaded;
}

bool startBatch(const StartOptions& opts, BatchCtrl& batchCtrl)
{
    // An unreadable file stops the start only together with "-x"; otherwise the program goes on
    // with the message printed.
    if (!opts.batchFile.isEmpty() && !batchCtrl.setBatchFile(opts.batchFile)) {
        std::fprintf(stderr, "Can't open batch file : %s\n", opts.batchFile.toLocal8Bit().constData());
        std::fflush(stderr);
        if (opts.runAtStart)
            return false;
    }
    if (opts.runAtStart) {
        // Set before the script is started, so that its log is mirrored from the beginning.
        batchCtrl.logMirror = stderr;
        batchCtrl.execBatchSlot();
    }
    return true;
}
