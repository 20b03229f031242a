/*
 * Runs the element analysis and returns its result with the request's contAccess flag.
 */
#include "analysis/AnalyzeProc.h"

#include "analysis/ElemsFit.h"

void AnalyzeProc::analyzeSpectrumElems0(const ElemsRequest& req)
{
    ElemsResult res = ElemsFit::analyze(req.spectrum, req);
    res.contAccess = req.contAccess;
    emit finishedAElems(res);
}
