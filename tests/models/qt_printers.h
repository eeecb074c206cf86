/*
 * Quotes strings and brackets lists in failure output; gtest finds these overloads through
 * argument-dependent lookup.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable gtest messages for Qt texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
