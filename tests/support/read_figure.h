#pragma once
// Rows of answers and what a reader makes of them: the figure as text, or
// "error:" and a part of the message the error card shows.

#include <QTest>

#include <functional>
#include <stdexcept>

#include "core/errors.h"

// Runs read and checks its figure against expected; a malformed answer must
// fail with the error card's sentence holding expected's part.
inline void checkFigure(const std::function<QString()> &read, const QString &expected)
{
    QString got;
    try {
        got = read();
    } catch (const std::runtime_error &e) {
        // FormatError and TypeError alike: a clear sentence naming the fault.
        const QString text = errorText(e);
        QVERIFY2(text.startsWith(QStringLiteral("Неверный ответ сервера: ")), qPrintable(text));
        got = QStringLiteral("error:") + text;
    }
    if (expected.startsWith(QLatin1String("error:"))) {
        QVERIFY2(got.startsWith(QLatin1String("error:")), qPrintable(got));
        QVERIFY2(got.contains(expected.mid(6)), qPrintable(got));
    } else {
        QCOMPARE(got, expected);
    }
}
