#ifndef ANALYSIS_ANALYZEPROC_H
#define ANALYSIS_ANALYZEPROC_H

// The analysis panel's fitting worker: LCF and MLCF fits by reference spectra and the
// element edge analysis, one request at a time. It lives in a thread of its own, is
// driven only by queued signals and keeps no state between requests: every request
// brings copies of what it reads, and every request is answered by exactly one
// completion signal carrying the whole result.

#include "analysis/ElemsRequest.h"
#include "analysis/ElemsResult.h"
#include "analysis/LCFRequest.h"
#include "analysis/LCFResult.h"

#include <QObject>

class AnalyzeProc : public QObject {
    Q_OBJECT
public:
    explicit AnalyzeProc(QObject* parent = nullptr);
    ~AnalyzeProc() override;

    // Registers the request and result records for queued signals; the main window
    // calls it once while it is built.
    static void registerMetaTypes();

public slots:
    void analyzeSpectrum0(const LCFRequest& req);
    void analyzeSpectrumByLCF(const LCFRequest& req);
    void analyzeSpectrumByMLCF(const LCFRequest& req);
    void analyzeSpectrumElems0(const ElemsRequest& req);

signals:
    void finished(const LCFResult& result);
    void finishedAElems(const ElemsResult& result);
};

#endif
