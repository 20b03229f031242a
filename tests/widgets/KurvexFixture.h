#ifndef TESTS_WIDGETS_KURVEXFIXTURE_H
#define TESTS_WIDGETS_KURVEXFIXTURE_H

// Small spectra for the plot tests, filled point by point so every value is known
// without running a background fit.

#include "core/Spectrum.h"
#include "core/XafsSpectrum.h"
#include "widgets/PlotDisplayList.h"

#include <QVector>
#include <vector>

inline void fillCurve(Spectrum& s, const QVector<double>& xs, const QVector<double>& ys)
{
    s.clear();
    for (int i = 0; i < xs.size(); ++i)
        s.append(xs[i], ys[i]);
}

// A spectrum whose mu t, pre, post and double-normalised curves are given directly.
inline XafsSpectrum plotSpectrum(const QVector<double>& xs, const QVector<double>& mu, const QVector<double>& norm)
{
    XafsSpectrum s;
    fillCurve(s, xs, mu);
    fillCurve(s.doubleNormalizedPreBase, xs, norm);
    fillCurve(s.pre, xs, QVector<double>(xs.size(), mu.isEmpty() ? 0.0 : mu.first()));
    fillCurve(s.post, xs, QVector<double>(xs.size(), mu.isEmpty() ? 0.0 : mu.last()));
    return s;
}

inline bool samePen(const QPen& pen, const QColor& color, int width, bool dashedPen)
{
    return pen.color() == color && pen.width() == width && (pen.style() == Qt::CustomDashLine) == dashedPen;
}

// Items of the list drawn as polylines with the given pen, in drawing order.
inline std::vector<const PlotDisplayList::Item*> polylinesWith(const PlotDisplayList& list, const QColor& color, int width, bool dashedPen)
{
    std::vector<const PlotDisplayList::Item*> found;
    for (const auto& item : list.items()) {
        if (item.kind == PlotDisplayList::Kind::Polyline && samePen(item.pen, color, width, dashedPen))
            found.push_back(&item);
    }
    return found;
}

// Line segments of the list drawn with the given pen.
inline std::vector<std::pair<QPoint, QPoint>> linesWith(const PlotDisplayList& list, const QColor& color, int width)
{
    std::vector<std::pair<QPoint, QPoint>> found;
    for (const auto& item : list.items()) {
        if (item.kind != PlotDisplayList::Kind::Lines || !samePen(item.pen, color, width, false))
            continue;
        const auto pts = list.pointsOf(item);
        for (size_t i = 0; i + 1 < pts.size(); i += 2)
            found.emplace_back(pts[i], pts[i + 1]);
    }
    return found;
}

inline std::vector<const PlotDisplayList::Item*> labelsOf(const PlotDisplayList& list, PlotDisplayList::Kind kind = PlotDisplayList::Kind::Label)
{
    std::vector<const PlotDisplayList::Item*> found;
    for (const auto& item : list.items()) {
        if (item.kind == kind)
            found.push_back(&item);
    }
    return found;
}

#endif
