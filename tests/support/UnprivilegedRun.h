#pragma once

#include <QString>

// Tests about files that cannot be read or written prove nothing as root.
// RunUnprivileged re-runs the current test in a child of this test program
// under the "nobody" user (setpriv) and reports how it went; inside that
// child, and whenever the process is not root, it returns false at once so
// the test body runs in place.
//
//   if (UnprivilegedRun::RunUnprivileged()) return; // the child ran it
//   ... body that relies on permissions ...
class UnprivilegedRun
{
public:
    UnprivilegedRun() = delete;

    // True when the body ran in a child (its outcome already reported with
    // ADD_FAILURE or GTEST_SKIP); false when the caller should run it itself.
    static bool RunUnprivileged();
};
