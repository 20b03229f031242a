/*
 * Runs a LoadTiff in a thread of its own and checks which frames it hands over, in what order and
 * with how many finishes. A request travels as a queued signal from the test thread to the loader,
 * and frames and finishes come back queued to a receiver living in the test thread. The receiver
 * logs every arrival in one event list, so a test compares the whole sequence at once. Each test
 * gets fresh objects from init, and cleanup ends the thread before deleting them.
 */
#include "core/LoadTiff.h"

#include "core/TiffData.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <climits>
#include <utility>

namespace {

// A 1 x 1 "IM" frame whose sample is value.
QByteArray imFrame(quint16 value)
{
    // A 64-byte header and one 16-bit sample at offset 64 make 66 bytes; for value 100 the last
    // two bytes are 0x64 and 0x00.
    QByteArray b(66, '\0');
    b[0] = 'I';
    b[1] = 'M';
    qToLittleEndian<quint16>(1, reinterpret_cast<uchar*>(b.data()) + 4);
    qToLittleEndian<quint16>(1, reinterpret_cast<uchar*>(b.data()) + 6);
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar*>(b.data()) + 64);
    return b;
}

} // namespace

// Stands where the main window stands: takes every frame over in its own thread.
class Receiver : public QObject {
    Q_OBJECT
public:
    // The receiver owns the frames it was handed; nothing else in the test frees them.
    ~Receiver() override { deleteTiffDataList(frames); }
    QVector<TiffData*> frames;
    QVector<int> fNos;
    QStringList events; // "L<fNo>" per frame, "F" per finish, in arrival order
    bool allInReceiverThread = true;

public slots:
    void loaded(TiffData* data, int fNo)
    {
        // Stays false once a single frame has arrived in another thread, as it would over a direct
        // connection.
        allInReceiverThread = allInReceiverThread && QThread::currentThread() == thread();
        frames << data;
        fNos << fNo;
        events << QString("L%1").arg(fNo);
    }
    void finished()
    {
        events << "F";
        // Emitted after "F" is logged, so a test woken by done finds the event list complete up to
        // that finish.
        emit done();
    }

signals:
    void done();
};

// Exists only for its signal: emitting it runs loadTiffs in the loader's thread, where a plain
// call would run it in the test's.
class Requester : public QObject {
    Q_OBJECT
signals:
    void loadFiles(QStringList files, int skip, int cutFirst, int cutLast);
};

class LoadTiffTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selection_data();
    void selection();
    void backToBackRequests();
    void abandonedRequestsEndEarly();

private:
    // Writes n files and returns their paths in index order; the one at index broken is no image.
    // The default -1 matches no index, so all are readable.
    QStringList files(int n, int broken = -1);
    QTemporaryDir dir;
    QThread* thread = nullptr;
    LoadTiff* loader = nullptr;
    Receiver* receiver = nullptr;
    Requester* requester = nullptr;
};

void LoadTiffTest::initTestCase() { QVERIFY(dir.isValid()); }

QStringList LoadTiffTest::files(int n, int broken)
{
    QStringList list;
    for (int i = 0; i < n; ++i) {
        // The name carries broken too, so lists with a different broken index never overwrite each
        // other's files.
        const QString path = dir.filePath(QString("f%1-%2.img").arg(i).arg(broken));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QStringList();
        // File i holds the sample 100 + i, so a frame's content tells which file it came from.
        f.write(i == broken ? QByteArray("not an image at all") : imFrame(static_cast<quint16>(100 + i)));
        list << path;
    }
    return list;
}

void LoadTiffTest::init()
{
    thread = new QThread;
    loader = new LoadTiff;
    // Must come before the thread starts and while the loader has no parent; a QObject with a
    // parent cannot be moved.
    loader->moveToThread(thread);
    receiver = new Receiver;
    requester = new Requester;
    // Sender and loader live in different threads, so these default connections queue each call to
    // the receiving object's thread.
    connect(requester, &Requester::loadFiles, loader, &LoadTiff::loadTiffs);
    connect(loader, &LoadTiff::loaded, receiver, &Receiver::loaded);
    connect(loader, &LoadTiff::finishLoadFiles, receiver, &Receiver::finished);
    thread->start();
}

void LoadTiffTest::cleanup()
{
    // quit ends the event loop once the running slot returns, and wait blocks until then. Deleting
    // the loader earlier could pull it away under a running slot.
    thread->quit();
    thread->wait();
    delete loader;
    delete thread;
    delete receiver;
    delete requester;
}

void LoadTiffTest::selection_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("broken");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("cutFirst");
    QTest::addColumn<int>("cutLast");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("empty list") << 0 << -1 << 1 << 0 << 0 << QVector<int>();
    QTest::newRow("skip 2 from 1") << 6 << -1 << 2 << 1 << 0 << QVector<int> { 1, 3, 5 };
    // The last two of six fall away, which leaves indices 0 to 3.
    QTest::newRow("cut 2 at the end") << 6 << -1 << 1 << 0 << 2 << QVector<int> { 0, 1, 2, 3 };
    // The first cut starts at 4 and the last cut ends the range before 6 - 2 = 4, so nothing is
    // left.
    QTest::newRow("cuts meet") << 6 << -1 << 1 << 4 << 2 << QVector<int>();
    QTest::newRow("first beyond the end") << 6 << -1 << 1 << 9 << 0 << QVector<int>();
    QTest::newRow("skip 0 counts as 1") << 4 << -1 << 0 << 0 << 0 << QVector<int> { 0, 1, 2, 3 };
    QTest::newRow("negative skip and cuts") << 4 << -1 << -3 << -2 << -1 << QVector<int> { 0, 1, 2, 3 };
    // Stepping on from index 1 by INT_MAX would exceed int; only the first selected file may come.
    QTest::newRow("huge skip does not overflow") << 4 << -1 << INT_MAX << 1 << 0 << QVector<int> { 1 };
    // File 2 keeps its number 2: the numbers are positions in the list, not a count of frames
    // delivered.
    QTest::newRow("unreadable file leaves a gap") << 3 << 1 << 1 << 0 << 0 << QVector<int> { 0, 2 };
    QVector<int> allBut17;
    for (int i = 0; i < 40; ++i)
        if (i != 17)
            allBut17 << i;
    // Read on several threads at once: still handed over in list order.
    QTest::newRow("forty files, one unreadable") << 40 << 17 << 1 << 0 << 0 << allBut17;
    // No frame arrives, but the request must still be closed by its finish.
    QTest::newRow("every file unreadable") << 1 << 0 << 1 << 0 << 0 << QVector<int>();
}

// Frames arrive in index order in the receiver's thread, each with its own file's content,
// and exactly one finish closes the request.
void LoadTiffTest::selection()
{
    QFETCH(int, count);
    QFETCH(int, broken);
    QFETCH(int, skip);
    QFETCH(int, cutFirst);
    QFETCH(int, cutLast);
    QFETCH(QVector<int>, expected);
    const QStringList list = files(count, broken);
    QCOMPARE(list.size(), count);
    // Set up before the request goes out, so a quick finish cannot be missed.
    QSignalSpy finished(receiver, &Receiver::done);
    emit requester->loadFiles(list, skip, cutFirst, cutLast);
    // wait runs the event loop, and that is what delivers the queued frames to the receiver.
    QVERIFY(finished.wait(10000));
    QCOMPARE(receiver->fNos, expected);
    QStringList events;
    for (int i : expected)
        events << QString("L%1").arg(i);
    events << "F";
    QCOMPARE(receiver->events, events);
    QVERIFY(receiver->allInReceiverThread);
    for (int k = 0; k < expected.size(); ++k) {
        QCOMPARE(receiver->frames[k]->fileName, list[expected[k]]);
        QCOMPARE(receiver->frames[k]->sampleAt(0, 0), 100.0 + expected[k]);
    }
}

void LoadTiffTest::backToBackRequests()
{
    const QStringList list = files(3);
    QSignalSpy finished(receiver, &Receiver::done);
    emit requester->loadFiles(list, 1, 0, 0);
    emit requester->loadFiles(list, 2, 0, 0);
    // Both finishes may arrive within one wait, so the count decides, not the number of waits.
    while (finished.count() < 2)
        QVERIFY(finished.wait(10000));
    QCOMPARE(receiver->events, (QStringList { "L0", "L1", "L2", "F", "L0", "L2", "F" }));
}

// An abandoned request being read stops after the frame in hand, one still queued reads nothing,
// each ends with its finish; a later request reads as usual. Frames read ahead on the pool and
// never handed over are freed (the leak check sees them otherwise).
void LoadTiffTest::abandonedRequestsEndEarly()
{
    const QStringList list = files(40);
    QSignalSpy finished(receiver, &Receiver::done);
    // Starts with no permits, so the first acquire parks the loader thread until the test releases
    // it.
    QSemaphore hold;
    bool first = true; // loader thread only
    // The receiver was connected earlier, in init, so L0 is already on its way to the test thread
    // when this lambda blocks the loader. The lambda must run in the loader's thread; run
    // elsewhere, it would not hold the loader up.
    connect(
        loader, &LoadTiff::loaded, loader,
        [&] {
            if (std::exchange(first, false))
                hold.acquire();
        },
        Qt::DirectConnection);
    emit requester->loadFiles(list, 1, 0, 0);
    emit requester->loadFiles(list, 1, 0, 0);
    // Once L0 is here the loader is held at its first frame, and the second request still waits in
    // its event queue.
    QTRY_COMPARE_WITH_TIMEOUT(receiver->events, QStringList { "L0" }, 10000);
    // Called directly, not through a signal: the held loader could not process a queued call. The
    // 2 covers both requests sent so far, and the one emitted next must not be affected.
    loader->abandon(2);
    emit requester->loadFiles(list.mid(0, 2), 1, 0, 0);
    hold.release();
    while (finished.count() < 3)
        QVERIFY(finished.wait(10000));
    // The first request gives L0 and F, the second only F, the third both of its files and F.
    QCOMPARE(receiver->events, (QStringList { "L0", "F", "F", "L0", "L1", "F" }));
}

// The event loops need an application object, but no GUI.
QTEST_GUILESS_MAIN(LoadTiffTest)
#include "LoadTiffTest.moc"
