#pragma once

#include <QString>

// Small helpers every test may use.
class TestSupport
{
public:
    TestSupport() = delete;

    // Points HOME and the XDG folders into |root| (created as needed).
    static void PrepareHome(const QString &root);

    // Path of the temporary HOME of this test process.
    static QString HomePath();
};
