#pragma once

// Readable GoogleTest output for Qt text types: a failed comparison shows the text
// rather than its UTF-16 code units. Include it in a test that compares QStrings.
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
