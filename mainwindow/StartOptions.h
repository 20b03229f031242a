#ifndef ORVANE_STARTOPTIONS_H
#define ORVANE_STARTOPTIONS_H

#include <QString>

class BatchCtrl;
class Params;
class QCoreApplication;
class QTranslator;

// What start-up takes from the command line and the configuration file.
struct StartOptions {
    QString configFile = QStringLiteral("config.cfg");
    QString batchFile; // empty: no batch file is loaded
    bool runAtStart = false;
    bool noTranslation = false;
};

// Reads the configuration file chosen by "-c"/"-config" into store, then takes the start-up keys
// from the store and sets the data directory. The keys are tested only after the file has been
// read, so a file line "-d", "-e", "-b" or "-x" acts like that option.
StartOptions readStartOptions(Params& store);

// Loads the built-in Japanese catalogue unless noTranslation and installs the translator into app
// (also when the load failed: an empty translator translates nothing). Returns whether it loaded.
bool installTranslation(QCoreApplication& app, QTranslator& translator, bool noTranslation);

// The same for Qt's own Japanese catalogue (the file dialogs, the standard buttons), read from
// Qt's translations folder; without it those stay English in the Japanese interface.
bool installQtTranslation(QCoreApplication& app, QTranslator& translator, bool noTranslation);

// "-b" loads its file into the batch window's editor (a file that cannot be read leaves it as
// it was and is reported on standard error), then "-x" runs the editor's script, its log
// mirrored to standard error; its first line runs once the event loop runs. False when "-x"
// was to run a "-b" file that cannot be read: an unattended run must not wait for ever.
bool startBatch(const StartOptions& opts, BatchCtrl& batchCtrl);

#endif
