#ifndef TESTS_COMMON_UNPRIVILEGED_H
#define TESTS_COMMON_UNPRIVILEGED_H

// A user who may not write what the permissions forbid: a test run as root, who may write any file,
// takes the identity of "nobody" while an Unprivileged lives (real and effective, since access()
// asks the real one), and gets its own back afterwards from the saved one. Files such a test wants
// written must be writable by anyone.

#include <sys/types.h>
#include <unistd.h> // setresuid, a GNU extension that g++ declares by default

class Unprivileged {
public:
    Unprivileged()
    {
        if (geteuid() == 0)
            dropped = setresuid(nobody, nobody, 0) == 0;
        ok = geteuid() != 0;
    }
    ~Unprivileged()
    {
        if (dropped && setresuid(0, 0, 0) != 0)
            ok = false;
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // False when the identity could not be given up; the test should stop then.
    bool active() const { return ok; }

private:
    static constexpr uid_t nobody = 65534;
    bool dropped = false;
    bool ok = false;
};

#endif
