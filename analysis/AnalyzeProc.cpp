/*
 * Runs fits in the thread the object lives in and sends each result back as a signal. The
 * request's flag picks LCF or MLCF, and both go through answer(), which builds a new fitter from
 * the request's own references.
 */
#include "analysis/AnalyzeProc.h"

#include "analysis/LCFFit.h"

AnalyzeProc::AnalyzeProc(QObject* parent)
    : QObject(parent)
{
}

AnalyzeProc::~AnalyzeProc() = default;

void AnalyzeProc::registerMetaTypes()
{
    // The four records cross from the panel to the worker thread and back by value.
    qRegisterMetaType<LCFRequest>("LCFRequest");
    qRegisterMetaType<LCFResult>("LCFResult");
    qRegisterMetaType<ElemsRequest>("ElemsRequest");
    qRegisterMetaType<ElemsResult>("ElemsResult");
}

void AnalyzeProc::analyzeSpectrum0(const LCFRequest& req)
{
    if (req.isMLCF)
        analyzeSpectrumByMLCF(req);
    else
        analyzeSpectrumByLCF(req);
}

namespace {

LCFResult answer(const LCFRequest& req, bool isMLCF)
{
    LCFResult res = LCFFit(req.refs, isMLCF).fit(req.spectrum, true);
    // Echoed so the receiver knows whether a mapping was running when the request was made.
    res.contAccess = req.contAccess;
    return res;
}

} // namespace

void AnalyzeProc::analyzeSpectrumByLCF(const LCFRequest& req) { emit finished(answer(req, false)); }

void AnalyzeProc::analyzeSpectrumByMLCF(const LCFRequest& req) { emit finished(answer(req, true)); }
