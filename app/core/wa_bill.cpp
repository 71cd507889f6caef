/*
 * Sums a group of tabs into one set of figures (total, prepaid, rest) and words them twice: as
 * rows and labels for the picture, and as the chat message. The first tab supplies the name
 * greeted and, for a bill on its own, the place in the subtitle; a group of two or more gets a
 * heading per guest and a joint total. The message then goes percent-encoded into two links, which
 * are tried in turn until one opens.
 */
#include "core/wa_bill.h"

#include "core/formats.h"
#include "core/json_reader.h"
#include "core/platform.h"

#ifndef TILLORA_WA_WEB_HOST
#error "TILLORA_WA_WEB_HOST is a build setting"
#endif

namespace {

// Time lines come before bar items. A tab with neither yields one placeholder row with an empty
// amount, so a guest's heading in a shared bill is never left with nothing under it.
QList<BillRow> linesOf(const Tab &tab)
{
    QList<BillRow> rows;
    for (const TimeLine &t : tab.time)
        rows << BillRow{QStringLiteral("line"), t.label, money(t.amount)};
    for (const BarLine &b : tab.items)
        rows << BillRow{QStringLiteral("line"), b.name + QStringLiteral(" ×") + QString::number(b.qty),
                        money(JsonReader::product(b.qty, b.price, QStringLiteral("items")))};
    if (rows.isEmpty())
        rows << BillRow{QStringLiteral("line"), QStringLiteral("Пока ничего"), QString()};
    return rows;
}

} // namespace

WaBill waBill(const QList<Tab> &group, const QString &phone)
{
    WaBill out;
    // An empty group gives an empty bill; first() below needs at least one tab.
    if (group.isEmpty())
        return out;
    const Tab &tab = group.first();
    const qsizetype n = group.size();
    const bool shared = n > 1;
    // "на 2 гостя", "на 5 гостей", "на 21 гостя".
    const QString guests = counted(n, QStringLiteral("гостя"), QStringLiteral("гостя"), QStringLiteral("гостей"));
    const bool treat = tab.isTreat();
    qint64 total = 0, deposits = 0;
    bool allParts = true;
    for (const Tab &t : group) {
        total = JsonReader::sum(total, t.total, QStringLiteral("open"));
        deposits = JsonReader::sum(deposits, t.deposit, QStringLiteral("open"));
        // A tab without a deposit doesn't spoil the flag. Deposits of 500 (part 500) and 0 keep it
        // true; a deposit of 500 with part 300 clears it for the whole group.
        allParts &= t.deposit == 0 || t.part == t.deposit;
    }
    // A treat counts the first tab's white as prepaid instead of the summed deposits, and is never
    // labelled as paid in parts.
    const qint64 prepaid = treat ? tab.white : deposits;
    const bool paidInParts = !treat && prepaid > 0 && allParts;
    // Negative when more was prepaid than owed: total 800 and prepaid 1000 give -200, shown below
    // as "Остаток депозита" with 200.
    const qint64 rest = total - prepaid;

    if (shared) {
        for (const Tab &t : group) {
            out.rows << BillRow{QStringLiteral("head"), t.guest + QStringLiteral(" · ") + pcName(t), money(t.total)};
            out.rows << linesOf(t);
        }
        out.rows << BillRow{QStringLiteral("date"),
                            QStringLiteral("Итого за всех (") + QString::number(n) + QStringLiteral(") ") + money(total),
                            std::nullopt};
    } else {
        out.rows << linesOf(tab);
        out.rows << BillRow{QStringLiteral("date"), QStringLiteral("Итого ") + money(total), std::nullopt};
    }
    if (prepaid > 0)
        out.rows << BillRow{QStringLiteral("paid"),
                            treat         ? QStringLiteral("Депозит от клуба")
                            : paidInParts ? QStringLiteral("Оплачено")
                                          : QStringLiteral("Депозит"),
                            minusMoney(prepaid)};

    // What is left decides first: a group that paid more than it owes has a
    // rest, never something "to pay", however it paid.
    if (prepaid <= 0)
        out.amountLabel = QStringLiteral("К оплате");
    else if (rest <= 0)
        out.amountLabel = QStringLiteral("Остаток депозита");
    else if (paidInParts)
        out.amountLabel = QStringLiteral("Осталось доплатить");
    else
        out.amountLabel = QStringLiteral("Доплатить");
    // The label already says which way the difference goes, so the amount is shown without a sign.
    out.amount = money(qAbs(rest));

    out.subtitle = (shared ? QStringLiteral("общий счёт на ") + guests : pcName(tab)) + QStringLiteral("  ·  ") + phone;
    out.texts.title = shared ? QStringLiteral("компьютерный клуб · общий счёт") : QStringLiteral("компьютерный клуб · ваш счёт");
    out.texts.totalLabel = out.amountLabel;
    out.texts.foot = QStringLiteral("Спасибо, что вы с нами!");

    QString message = waGreeting(tab.guest) + QStringLiteral("Zelmor — ");
    if (shared) {
        QStringList names;
        for (const Tab &t : group)
            names << t.guest.trimmed();
        message += QStringLiteral("общий счёт на ") + guests + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                   + QLatin1Char(')');
    } else {
        message += QStringLiteral("ваш счёт");
    }
    // Splits at the same point as the labels above, so picture and message agree. Prepaid equal to
    // total counts as covered and reads as a deposit rest of zero.
    if (prepaid > 0 && prepaid >= total)
        message += QStringLiteral(", ")
                   + (treat ? QStringLiteral("депозит от клуба ") + money(prepaid) + QStringLiteral(", остаток депозита")
                            : QStringLiteral("остаток депозита"))
                   + QLatin1Char(' ') + money(prepaid - total);
    else if (prepaid > 0)
        message += QStringLiteral(", осталось доплатить ") + money(rest);
    else
        message += QStringLiteral(", к оплате ") + money(total);
    out.message = message + QStringLiteral(". Подробно — на картинке.");
    return out;
}

QString waGreeting(const QString &guest)
{
    // Trimmed first, so a name of spaces alone gets the nameless greeting.
    const QString name = guest.trimmed();
    if (name.isEmpty() || name.toLower() == QStringLiteral("без имени"))
        return QStringLiteral("Здравствуйте! ");
    return QStringLiteral("Здравствуйте, ") + name + QStringLiteral("! ");
}

bool openWaChat(const QString &digits, const QString &message)
{
    for (const QUrl &link : {waAppLink(digits, message), waWebLink(digits, message)}) {
        // The try sits inside the loop: an app link that throws still leaves the web link its
        // turn, just as one that returns false does.
        try {
            if (Platform::urls().open(link))
                return true;
        } catch (...) {
            // The next link, or the cashier opens the chat by hand.
        }
    }
    return false;
}

QString waNotOpened(bool copied)
{
    return QStringLiteral("WhatsApp не открылся: на компьютере нет ни WhatsApp, ни браузера. Откройте чат с гостем "
                          "сами")
           + (copied ? QStringLiteral(" — картинка счёта скопирована, вставьте её (Ctrl+V)")
                     : QStringLiteral(" и прикрепите сохранённую картинку счёта"));
}

// Qt itself leaves letters, digits and - . _ ~ alone; the second argument adds the other five. An
// & in the message becomes %26, so it can't cut the text parameter short.
QByteArray uriComponent(const QString &text) { return QUrl::toPercentEncoding(text, "!*'()"); }

QUrl waAppLink(const QString &digits, const QString &message)
{
    // The text is already percent-encoded, so it is parsed as encoded; a % in the message stays
    // %25 and isn't escaped twice.
    return QUrl::fromEncoded("whatsapp://send?phone=" + digits.toLatin1() + "&text=" + uriComponent(message),
                             QUrl::StrictMode);
}

QUrl waWebLink(const QString &digits, const QString &message)
{
    return QUrl::fromEncoded(QByteArray("https://") + TILLORA_WA_WEB_HOST + "/" + digits.toLatin1() + "?text="
                                 + uriComponent(message),
                             QUrl::StrictMode);
}
