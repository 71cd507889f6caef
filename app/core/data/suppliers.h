#pragma once
// The club's directory of suppliers (GET /api/suppliers), owned by
// purchasing: each supplier's phone, the number the director transfers to
// with the payee's name, and which bar products it brings. The suppliers
// page lists and edits it; the invoice upload reads its own copy in the
// invoices payload.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/products.h"
#include "core/provider.h"
#include "core/refusal.h"

class JsonReader;

struct Supplier {
    qint64 id = 0;
    QString name;
    // Absent keys stay absent: the card leaves out what the server did not send.
    std::optional<QString> phone;
    std::optional<QString> note;
    std::optional<QString> payPhone;
    std::optional<QString> payName;
    QList<qint64> productIds; // in stored order

    static Supplier fromJson(const JsonReader &json);
    bool operator==(const Supplier &) const = default;
};

struct SuppliersState {
    QList<Supplier> suppliers; // in the server's order

    // Throws TypeError for a malformed answer.
    static SuppliersState fromJson(const QJsonValue &answer);
    bool operator==(const SuppliersState &) const = default;
};

// GET /api/suppliers; disposed when nobody watches it; no poll: re-read
// after a write of the directory, a retry or F5.
Provider<SuppliersState> &suppliersProvider();

namespace Sup {

inline constexpr int maxName = 80;
inline constexpr int maxPayName = 60;

// A stored phone as shown: 12 characters as "+7 701 123 45 67" (groups of
// 2, 3, 3, 2 and 2), any other text unchanged, absent as empty.
QString showPhone(const std::optional<QString> &phone);

// The card's grey lines: "<phone> · <note>" and "💸 перевод: <pay phone> ·
// <payee>"; empty when there is nothing to say (an empty text counts as absent).
QString contactLine(const Supplier &supplier);
QString payLine(const Supplier &supplier);

// A product chip's text: its name from the list, else "Товар #<id>".
QString productName(qint64 id, const QList<Product> &products);

// The form's checklist: products in use or already chosen, whose name holds
// the search (trimmed, any case), sorted by name code point by code point.
QList<Product> shownProducts(const QList<Product> &products, const QList<qint64> &chosen, const QString &search);
// Ticking adds the id at the end, unticking takes it out.
void tick(QList<qint64> &chosen, qint64 id, bool on);

// The supplier form as typed.
struct Draft {
    std::optional<qint64> id; // none: a new supplier
    QString name;
    QString phone;
    QString payPhone;
    QString payName;
    QList<qint64> productIds;
};
// The form's starting values for a record (none: a new supplier).
Draft draftOf(const std::optional<Supplier> &supplier);
// "Напишите название поставщика" for a name under 2 characters (field name).
std::optional<Refusal> check(const Draft &draft);
// All five keys: the name and payee trimmed, the phones as typed.
QJsonObject body(const Draft &draft);
// "/api/suppliers/<id>" and its tail, the id in one path segment.
QString supplierPath(qint64 id, const QString &tail = {});
// POST /api/suppliers, or PATCH /api/suppliers/<id>; the answer is not read.
QCoro::Task<> postSupplier(Draft draft);
// POST /api/suppliers/<id>/delete without a body.
QCoro::Task<> postRemoval(qint64 id);

// The bar's products as the form takes them: the list at hand, else the end
// of the load under way; its failure is thrown. The list is never read again
// from here.
QCoro::Task<QList<Product>> formProducts();

} // namespace Sup
