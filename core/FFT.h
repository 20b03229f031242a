#ifndef CORE_FFT_H
#define CORE_FFT_H

#include <fftw3.h>

class Spectrum;

// One-dimensional complex transform of n samples (unnormalised, both directions) with
// buffers and plans kept while the size stays. Owns its buffers; not copyable. Objects on
// different threads may plan, transform and release at the same time.
class FFT {
public:
    int n = 0; // 0 while no buffers exist
    fftw_complex* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_complex* in2 = nullptr;
    fftw_complex* out2 = nullptr;
    fftw_plan planForward = nullptr;
    fftw_plan planBackward = nullptr;
    double* magnitudes = nullptr;

    FFT() = default;
    ~FFT();
    FFT(const FFT&) = delete;
    FFT& operator=(const FFT&) = delete;

    void release();
    // Nothing happens while size equals n; size <= 0 leaves the object empty.
    void setSize(int size);
    // y values of s as real parts, zero-padded to n; points from index n on are ignored.
    void forward(const Spectrum& s);
    // v holds at least n values.
    void forward(const double* v);
    // n magnitudes of the last forward result, owned by this object; null while empty.
    double* magnitude();
    void inverse(const fftw_complex* v);
};

#endif
