#!/usr/bin/env python3
"""Writes the sloped-background LCF fixture and its expected fit results.

Three spectra on 6800 .. 7400 eV in steps of 2 eV, each mu t = pre(E) + (post(E) - pre(E)) * shape,
with straight, sloped pre-edge and post-edge lines of their own (different slopes, so the raw
values are no combination of the normalised curves):

  lcf_refA.dat   reference A, shape A(E)
  lcf_refB.dat   reference B, shape B(E - 4): read with a 4 eV energy shift it lines up with A
  lcf_sample.dat sample taken with an energy correction of 3 eV: shape m(E - 3), where
                 m = 0.3 A + 0.6 B + 0.1 C and C is in neither reference, so the fit is not exact

Every shape is 0 throughout the pre-edge fit window and 1 throughout the post-edge window of its
spectrum (checked below), so a straight-line background fit reproduces the lines exactly and the
double-normalised curve of each spectrum is its shape. The expected fractions are the exact
least-squares solutions, in rational arithmetic, over the sample points x = E - 3 inside the
references' common window [6800, 7396]:

  LCF:  m(x)        ~ cA A(x) + cB B(x)
  MLCF: mu_sample(E) ~ k0 + k1 x + aA (A(x) - 1) + aB (B(x) - 1)
        (the references' post-based curves are their shapes minus 1); negative a clipped to 0,
        fractions a / (aA + aB) taken before the clipping.

lcf_expected.txt gets one line per method: its name and the two fractions, then the two amounts
for MLCF. Run: python3 make_lcf_fixture.py (in this directory).
"""
from fractions import Fraction as F

E_LO, E_HI, STEP = 6800, 7400, 2
SHIFT_B = 4
E_CORR = 3


def piecewise(knots):
    knots = [(F(x), F(y)) for x, y in knots]

    def f(x):
        x = F(x)
        if x <= knots[0][0]:
            return knots[0][1]
        for (x0, y0), (x1, y1) in zip(knots, knots[1:]):
            if x <= x1:
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
        return knots[-1][1]
    return f


A = piecewise([(7040, 0), (7050, F(1, 4)), (7060, 0), (7090, 0), (7100, 1)])
B = piecewise([(7076, 0), (7096, 1)])
C = piecewise([(7066, 0), (7076, F(3, 10)), (7086, 0), (7090, 0), (7100, 1)])


def m(x):
    return F(3, 10) * A(x) + F(6, 10) * B(x) + F(1, 10) * C(x)


def line(a, b):
    return lambda e: F(a) + F(b) * (F(e) - E_LO)


spectra = {
    'lcf_refA.dat': (line('0.9', '-0.0003'), line('1.9', '-0.0001'), A),
    'lcf_refB.dat': (line('0.5', '0.0002'), line('1.3', '0.0004'), lambda e: B(F(e) - SHIFT_B)),
    'lcf_sample.dat': (line('1.2', '-0.0005'), line('2.0', '-0.0002'), lambda e: m(F(e) - E_CORR)),
}
energies = list(range(E_LO, E_HI + 1, STEP))


def mu(name, e):
    pre, post, shape = spectra[name]
    return pre(e) + (post(e) - pre(e)) * shape(e)


def half_level_energy(name):
    ys = [mu(name, e) for e in energies]
    level = min(ys) + (max(ys) - min(ys)) / 2
    for i in range(len(ys) - 1):
        if ys[i] < level <= ys[i + 1]:
            return energies[i] + (energies[i + 1] - energies[i]) * (level - ys[i]) / (ys[i + 1] - ys[i])
    raise SystemExit(name + ': no half level')


# The fit windows of the spectrum model: pre-edge eh - 1000 .. eh - 100, post-edge eh + 10 .. eh + 1000.
for name, (_, _, shape) in spectra.items():
    eh = half_level_energy(name)
    for e in energies:
        if eh - 1000 <= e <= eh - 100 and shape(e) != 0:
            raise SystemExit('%s: shape not 0 at %d in the pre-edge window' % (name, e))
        if eh + 10 <= e <= eh + 1000 and shape(e) != 1:
            raise SystemExit('%s: shape not 1 at %d in the post-edge window' % (name, e))
    with open(name, 'w') as out:
        out.write('# energy [eV]  mu t; made by make_lcf_fixture.py\n')
        for e in energies:
            out.write('%d %.17g\n' % (e, float(mu(name, e))))


def least_squares(rows, targets):
    n = len(rows[0])
    a = [[sum(r[i] * r[j] for r in rows) for j in range(n)] for i in range(n)]
    b = [sum(r[i] * t for r, t in zip(rows, targets)) for i in range(n)]
    for c in range(n):  # exact Gauss-Jordan: no pivoting needed in rationals
        p = next(r for r in range(c, n) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        b[c], b[p] = b[p], b[c]
        for r in range(n):
            if r != c and a[r][c] != 0:
                k = a[r][c] / a[c][c]
                a[r] = [x - k * y for x, y in zip(a[r], a[c])]
                b[r] -= k * b[c]
    return [b[i] / a[i][i] for i in range(n)]


lo = max(0, E_LO - 0, E_LO - SHIFT_B)
hi = min(E_HI - 0, E_HI - SHIFT_B)
points = [(F(e - E_CORR), e) for e in energies if lo <= e - E_CORR <= hi]

cA, cB = least_squares([[A(x), B(x)] for x, _ in points], [m(x) for x, _ in points])
k = least_squares([[F(1), x, A(x) - 1, B(x) - 1] for x, _ in points], [mu('lcf_sample.dat', e) for _, e in points])
s = k[2] + k[3]
amounts = [max(F(0), v) for v in k[2:]]
with open('lcf_expected.txt', 'w') as out:
    out.write('# method fraction(A) fraction(B) [amount(A) amount(B)]; made by make_lcf_fixture.py\n')
    out.write('LCF %.17g %.17g\n' % (float(cA), float(cB)))
    out.write('MLCF %.17g %.17g %.17g %.17g\n' % (float(amounts[0] / s), float(amounts[1] / s), float(amounts[0]), float(amounts[1])))
print('points', len(points), 'LCF', float(cA), float(cB), 'MLCF', [float(v) for v in k])
