#pragma once

// Readable GoogleTest output for Qt texts and dates: a failed comparison shows the text
// or the date rather than its code units or day number. Include it in a test that compares them.
#include <QDate>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDate &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("(invalid date)"));
}
