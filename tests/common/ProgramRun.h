#ifndef TESTS_COMMON_PROGRAMRUN_H
#define TESTS_COMMON_PROGRAMRUN_H

// Runs of the real program binary, for the end-to-end tests.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts the program binary named by ORVANE_BINARY with args in workDir under the offscreen
// platform. With probePlugins given, the generic probe plugin found there is loaded as well (it
// reports the windows on standard error and closes the main window). False, with the reason in
// why, when the binary is not named or did not start.
inline bool startProgram(QProcess& program, const QStringList& args, const QString& workDir, const QString& probePlugins, QString& why)
{
    const QString binary = qEnvironmentVariable("ORVANE_BINARY");
    if (binary.isEmpty()) {
        why = QStringLiteral("ORVANE_BINARY is not set");
        return false;
    }
    program.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!probePlugins.isEmpty()) {
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), probePlugins);
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("orvaneprobe"));
    }
    program.setProcessEnvironment(env);
    program.start(binary, args);
    if (!program.waitForStarted()) {
        why = program.errorString();
        return false;
    }
    return true;
}

#endif
