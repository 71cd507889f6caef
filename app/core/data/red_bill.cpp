/*
 * Turns a list of bills into what the guest receives, a text and a picture. Both go through the
 * bills in the given order, taking dates from ddmm, lines from linesOf and the closing sum from
 * leftOf. billPicture collects the picture's content without drawing, and billImage passes that
 * content to billPng. The two forms are built separately, so a change to what the guest is told
 * has to be made in both.
 */
#include "core/data/red_bill.h"

#include <QStringList>

#include "core/formats.h"

namespace Red {

QString billText(const QList<Debt> &bills)
{
    QStringList lines;
    lines << QStringLiteral("*Zelmor · счёт на оплату*");
    lines << QStringLiteral("Здравствуйте, ") + (bills.isEmpty() ? QString() : bills.first().guest)
                 + QStringLiteral("! Напоминаем о неоплаченном счёте в клубе.");
    for (const Debt &d : bills) {
        // An empty line opens the block of a bill, setting it apart from the greeting or the bill
        // before.
        lines << QString();
        QString head = QStringLiteral("📅 *") + ddmm(d.at) + QLatin1Char('*');
        if (!d.pcId.isEmpty())
            head += QStringLiteral(" · ПК ") + d.pcId;
        lines << head;
        for (const RedLine &l : linesOf(d))
            lines << QStringLiteral("• ") + l.label + QStringLiteral(" — ") + money(l.amount);
        if (d.paid > 0)
            lines << QStringLiteral("Уже оплачено: ") + money(d.paid);
        // The server's own remainder, not amount less paid: a bill may owe less for other reasons.
        lines << QStringLiteral("Осталось: ") + money(d.left);
    }
    lines << QString();
    lines << QStringLiteral("💰 *К оплате: ") + money(leftOf(bills)) + QLatin1Char('*');
    lines << QStringLiteral("Оплатить можно на кассе клуба. Спасибо!");
    return lines.join(QLatin1Char('\n'));
}

BillPicture billPicture(const QList<Debt> &bills)
{
    BillPicture out;
    QString phone;
    for (const Debt &d : bills) {
        QString date = ddmm(d.at);
        if (!d.pcId.isEmpty())
            date += QStringLiteral("  ·  ПК ") + d.pcId;
        // A date row heads its bill and has no amount, hence the empty optional.
        out.rows << BillRow{QStringLiteral("date"), date, std::nullopt};
        for (const RedLine &l : linesOf(d))
            out.rows << BillRow{QStringLiteral("line"), l.label, money(l.amount)};
        if (d.paid > 0)
            out.rows << BillRow{QStringLiteral("paid"), QStringLiteral("Уже оплачено"), minusMoney(d.paid)};
        // A bill without a phone is passed over: a later one may have it.
        if (phone.isEmpty() && !d.phone.trimmed().isEmpty())
            phone = d.phone;
    }
    out.guest = bills.isEmpty() ? QString() : bills.first().guest;
    const QString count = QStringLiteral("счетов: ") + QString::number(bills.size());
    // Two bills without a phone give "счетов: 2"; with one, the phone stands before the count.
    out.subline = phone.isEmpty() ? count : phone + QStringLiteral("  ·  ") + count;
    out.amount = money(leftOf(bills));
    return out;
}

QByteArray billImage(const QList<Debt> &bills)
{
    const BillPicture p = billPicture(bills);
    return billPng(p.guest, p.rows, p.subline, p.amount);
}

} // namespace Red
