/*
 * Runs one-dimensional FFTW transforms over buffers and plans that setSize prepares, so it must
 * come first; until then the transforms return without doing anything. Both forward calls fill in
 * and leave their result in out, from which magnitude derives its values. The inverse works on its
 * own pair, in2 and out2, and so leaves the last forward result intact.
 */
#include "core/FFT.h"

#include "core/Spectrum.h"

#include <cmath>
#include <mutex>

namespace {
// FFTW's planner keeps process-wide state: only fftw_execute may run on several threads at once,
// so every plan of the process is made and destroyed under this one lock.
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}
}

FFT::~FFT() { release(); }

void FFT::release()
{
    // The plans belong to the buffers: each size change would otherwise leak two plans.
    if (planForward || planBackward) {
        std::lock_guard<std::mutex> lock(plannerLock());
        if (planForward)
            fftw_destroy_plan(planForward);
        if (planBackward)
            fftw_destroy_plan(planBackward);
        planForward = nullptr;
        planBackward = nullptr;
    }
    fftw_complex** buffers[] = { &in, &out, &in2, &out2 };
    for (fftw_complex** b : buffers) {
        if (*b) {
            fftw_free(*b);
            *b = nullptr;
        }
    }
    delete[] magnitudes;
    magnitudes = nullptr;
    n = 0;
}

void FFT::setSize(int size)
{
    if (size == n)
        return;
    release();
    if (size <= 0)
        return;
    // Set only after release, which resets n to 0.
    n = size;
    const size_t bytes = sizeof(fftw_complex) * static_cast<size_t>(n);
    in = static_cast<fftw_complex*>(fftw_malloc(bytes));
    out = static_cast<fftw_complex*>(fftw_malloc(bytes));
    in2 = static_cast<fftw_complex*>(fftw_malloc(bytes));
    out2 = static_cast<fftw_complex*>(fftw_malloc(bytes));
    magnitudes = new double[n];
    if (!in || !out || !in2 || !out2) {
        release();
        return;
    }
    // Locked only after the early exits: release takes the same non-recursive mutex and would
    // deadlock if it were called while this lock is held.
    std::lock_guard<std::mutex> lock(plannerLock());
    planForward = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    planBackward = fftw_plan_dft_1d(n, in2, out2, FFTW_BACKWARD, FFTW_ESTIMATE);
}

void FFT::forward(const Spectrum& s)
{
    if (!in)
        return;
    const int m = s.size();
    for (int i = 0; i < n; ++i) {
        in[i][0] = i < m ? s.points.at(i).y : 0.0;
        in[i][1] = 0;
    }
    fftw_execute(planForward);
}

void FFT::forward(const double* v)
{
    if (!in)
        return;
    for (int i = 0; i < n; ++i) {
        in[i][0] = v[i];
        in[i][1] = 0;
    }
    fftw_execute(planForward);
}

double* FFT::magnitude()
{
    if (!out)
        return nullptr;
    for (int k = 0; k < n; ++k)
        magnitudes[k] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
    return magnitudes;
}

// The result stays in out2, not divided by n: with n = 4, passing a forward result back in gives 4
// times the samples. The values are copied first, so v may be out itself.
void FFT::inverse(const fftw_complex* v)
{
    if (!in)
        return;
    for (int i = 0; i < n; ++i) {
        in2[i][0] = v[i][0];
        in2[i][1] = v[i][1];
    }
    fftw_execute(planBackward);
}
