#pragma once
// A bill sent to the guest by messenger: the picture's rows and texts, the
// greeting and the two chat links. A bill linked with others goes as one
// shared bill of the whole group.

#include <QList>
#include <QString>
#include <QUrl>

#include "core/bill_image.h"
#include "core/data/bills.h"

struct WaBill {
    QList<BillRow> rows;
    QString subtitle;
    // The amount under the rows and its label.
    QString amount;
    QString amountLabel;
    BillTexts texts;
    QString message;
};

// group: the bill first, then its mates. phone: the phone the chat goes to,
// as written on the subtitle.
WaBill waBill(const QList<Tab> &group, const QString &phone);

// "Здравствуйте, <name>! ", or "Здравствуйте! " for no name or "без имени"
// in any case.
QString waGreeting(const QString &guest);

// Opens the chat in the messenger app, or on the web when the app link
// fails. False when neither opened (no messenger and no browser). Never throws.
bool openWaChat(const QString &digits, const QString &message);
// What the cashier is told when no chat could be opened: the picture was
// copied (paste it), or else it was saved as a file.
QString waNotOpened(bool copied);

// "whatsapp://send?phone=<digits>&text=<message>".
QUrl waAppLink(const QString &digits, const QString &message);
// The web click-to-chat link on the messenger's host (a build setting).
QUrl waWebLink(const QString &digits, const QString &message);
// The message as a URI component: everything but A–Z a–z 0–9 - _ . ! ~ * ' ( )
// percent-encoded from UTF-8.
QByteArray uriComponent(const QString &text);
