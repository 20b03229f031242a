#ifndef ORVANE_STARTOPTIONS_H
#define ORVANE_STARTOPTIONS_H

#include <QString>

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

#endif
