#ifndef TESTS_COMMON_MESSAGECAPTURE_H
#define TESTS_COMMON_MESSAGECAPTURE_H

// Collects the debug output written while it lives, so a test can assert on the program's
// own message texts (and on their absence). One at a time; not for threads.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class MessageCapture {
public:
    MessageCapture()
    {
        messages().clear();
        previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    void clear() { messages().clear(); }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg) { messages() << msg; }
    QtMessageHandler previous;
};

// True when a captured line contains part (and alsoPart, where given).
inline bool anyMessage(const QString& part, const QString& alsoPart = QString())
{
    for (const QString& m : MessageCapture::messages())
        if (m.contains(part) && (alsoPart.isEmpty() || m.contains(alsoPart)))
            return true;
    return false;
}

#endif
