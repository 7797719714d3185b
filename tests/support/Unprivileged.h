#pragma once

#include <QString>

// Runs a test's checks as an unprivileged user. CI runs as root, for whom
// file permissions mean nothing, so a test about read-only or unreadable
// files re-runs itself as uid/gid 65534 through setpriv.
//
//   TEST(Suite, Name) {
//       TESSARO_RUN_UNPRIVILEGED();   // root: a child runs this whole test
//       ... make the fixture, take away permissions, check ...
//   }
//
// The child runs the test binary with a filter for the current test and
// TESSARO_UNPRIVILEGED_CHILD=1 in its environment; its own test main makes
// it a fresh temporary HOME.
class Unprivileged
{
public:
    Unprivileged() = delete;

    struct Outcome {
        bool Done = false;       // the checks ran in a child; the caller returns
        QString SkipReason;      // not empty: the child could not run at all
    };

    // Not done when the current process is not root (or is the child): the
    // caller runs its checks itself. Done when the checks ran in a child
    // process as uid 65534; a failing child fails the current test.
    static Outcome RunSelfIfRoot();
};

#define TESSARO_RUN_UNPRIVILEGED()                                             \
    do {                                                                       \
        const Unprivileged::Outcome outcome_ = Unprivileged::RunSelfIfRoot();  \
        if (!outcome_.SkipReason.isEmpty())                                    \
            GTEST_SKIP() << outcome_.SkipReason.toStdString();                 \
        if (outcome_.Done)                                                     \
            return;                                                            \
    } while (0)
