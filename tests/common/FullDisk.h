#ifndef TESTS_COMMON_FULLDISK_H
#define TESTS_COMMON_FULLDISK_H

// A full disk for the savers, without a small file system to fill: while a FullDisk lives, any write
// that would take a regular file past limit bytes fails with EFBIG, as a write on a full disk fails.
// The signal the kernel sends with that error (SIGXFSZ) is ignored meanwhile. Pipes and terminals are
// not files, so the test's own output goes on.

#include <csignal>
#include <sys/resource.h>

class FullDisk {
public:
    explicit FullDisk(rlim_t limit)
    {
        ok = getrlimit(RLIMIT_FSIZE, &before) == 0;
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = before;
        r.rlim_cur = limit;
        ok = ok && setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // False when the limit could not be set; the test should stop then.
    bool active() const { return ok; }

private:
    rlimit before {};
    void (*handler)(int) = nullptr;
    bool ok = false;
};

#endif
