#pragma once
// The figures every money field refuses, each with the note it shows under
// itself: a decimal comma, a sign, twenty digits, letters and a point before
// four digits (a fraction, not 125 000).

#include <QList>
#include <QPair>
#include <QString>

inline const QList<QPair<QString, QString>> &refusedFigures()
{
    static const QList<QPair<QString, QString>> figures{
        {QStringLiteral("12 500,50"), QStringLiteral("Сумма — целыми тенге")},
        {QStringLiteral("-5"), QStringLiteral("Сумма — без знака")},
        {QStringLiteral("99999999999999999999"), QStringLiteral("Слишком большое число")},
        {QStringLiteral("12a"), QStringLiteral("Только цифры")},
        {QStringLiteral("12.5000"), QStringLiteral("Сумма — целыми тенге")},
    };
    return figures;
}
