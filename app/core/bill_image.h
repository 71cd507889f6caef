#pragma once
// A guest's bill as a picture for a messenger chat: a dark PNG 1080 px wide
// in the club's style (header, guest, dated or grouped lines, a large
// total), and the clipboard hand-off. The screens that build bills compose
// the rows; this file only draws and copies.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct BillRow {
    // "head" (a group with its total), "date" (a date line; no amount),
    // "line" or "paid" (already paid, in green); anything else draws as
    // "line".
    QString kind;
    QString label;
    // Already written as money ("₸ 1 500").
    std::optional<QString> amount;
    bool operator==(const BillRow &) const = default;
};

struct BillTexts {
    QString title = QStringLiteral("компьютерный клуб · счёт на оплату");
    QString totalLabel = QStringLiteral("К оплате");
    QString foot = QStringLiteral("Оплатить можно на кассе клуба. Спасибо!");
};

// The picture's height: 52 per row, 18 more per row that is neither "line"
// nor "paid", and 720 for the rest.
int billHeight(const QList<BillRow> &rows);

// The PNG's bytes. Throws std::runtime_error when encoding fails; a missing
// logo is left out, not a failure.
QByteArray billPng(const QString &guest, const QList<BillRow> &rows, const QString &subtitle,
                   const QString &total, const BillTexts &texts = {});

// Puts a PNG on the system clipboard as an image. False when that failed for
// any reason (the caller then offers to save the file); never throws.
bool copyImage(const QByteArray &png);
