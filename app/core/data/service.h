#pragma once
// The club's address book of repair masters and workshops (GET
// /api/service): who repairs PCs, monitors, air conditioners or the wiring,
// how to reach them and where they are. The page's filters, the links it
// opens and the add, edit and delete writes live here, away from widgets.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/provider.h"
#include "core/refusal.h"

class JsonReader;

struct ServiceContact {
    QString id; // a number or a text on the wire; only shown and put into paths
    QString name;
    QString person;
    QStringList specs;
    QString phone;
    QString phone2; // empty: none
    QString address;
    QString hours;
    QString note;

    static ServiceContact fromJson(const JsonReader &json);
    bool operator==(const ServiceContact &) const = default;
};

struct ServicePayload {
    QList<ServiceContact> contacts; // in the server's order
    QStringList specs;              // every speciality a contact may have
    bool canDelete = false;

    // Throws TypeError for a malformed answer.
    static ServicePayload fromJson(const QJsonValue &answer);
    bool operator==(const ServicePayload &) const = default;
};

// GET /api/service; no poll: re-read after every write of the page.
Provider<ServicePayload> &serviceProvider();

namespace Service {

inline const QString all = QStringLiteral("all");

// "/api/service/<id>" and "/api/service/<id>/<verb>", the id kept inside one
// path segment.
QString contactPath(const QString &id, const QString &verb = {});

// The tab strip: "Все · <n>", then each speciality of the payload's list
// that some contact has, in that order.
using Tabs = QList<QPair<QString, QString>>;
Tabs tabs(const ServicePayload &payload);
// The tab that filters: the chosen one while it is offered, else all.
QString shownTab(const ServicePayload &payload, const QString &chosen);
bool matches(const ServiceContact &contact, const QString &tab, const QString &query);
QList<ServiceContact> shown(const ServicePayload &payload, const QString &chosen, const QString &query);

// "tel:+<waPhone>", or the bare digits when no messenger number comes out.
QString callLink(const QString &phone);
// The messenger's web chat with the greeting, or nothing for a phone that
// gives no messenger number.
std::optional<QUrl> chatLink(const QString &phone, const QString &clubName);
// "Здравствуйте! Это компьютерный клуб <club>. ", "Здравствуйте! " without a name.
QString greeting(const QString &clubName);
// The city map service's search for an address.
QUrl mapLink(const QString &address);

// The add and edit form as typed.
struct Draft {
    std::optional<QString> editId; // none: a new contact
    QString name;
    QString person;
    QString phone = QStringLiteral("+7 ");
    QString phone2;
    QString address;
    QString hours;
    QString note;
    QStringList specs; // chosen, in any order
    QString clientId;  // one per opened form, kept across failures
};
Draft draftOf(const ServiceContact &contact);
// "Впишите имя или название мастерской" (name), "Впишите телефон полностью" (phone).
std::optional<Refusal> check(const Draft &draft);
// The body in the server's key order; specs in the payload's order, only
// those it lists.
QJsonObject body(const Draft &draft, const QStringList &allSpecs);
// POST /api/service or PATCH /api/service/<id>, then the book is read again.
QCoro::Task<> post(Draft draft, QStringList allSpecs);
// POST /api/service/<id>/delete, then the book is read again.
QCoro::Task<> postDelete(QString id);

} // namespace Service
