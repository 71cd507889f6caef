#pragma once
// One guest's unpaid red-zone bills as the guest gets them by messenger: the
// text (asterisks make bold) and the bill picture. The first bill names the
// guest; the picture's sub-line takes the first phone any bill has.

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/bill_image.h"
#include "core/data/redzone.h"

namespace Red {

// Lines joined by "\n", no line feed after the last.
QString billText(const QList<Debt> &bills);

// What the bill picture shows, before it is drawn.
struct BillPicture {
    QString guest;
    QList<BillRow> rows;
    QString subline;
    QString amount;
};
BillPicture billPicture(const QList<Debt> &bills);

// The picture as PNG bytes, drawn anew on every call. Throws when drawing
// fails.
QByteArray billImage(const QList<Debt> &bills);

} // namespace Red
