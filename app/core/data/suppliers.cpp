/*
 * Reads the supplier directory into Supplier records, words the card's lines, and carries the edit
 * form from a record to a request. A form starts in draftOf, goes through tick and check, and
 * postSupplier turns it into JSON with body. Whether the draft has an id decides between changing
 * a supplier and creating one. The writes here leave suppliersProvider alone, so the caller has to
 * ask for the fresh list. formProducts gives the checklist its products from the shared products
 * provider and waits if that is still loading.
 */
#include "core/data/suppliers.h"

#include <QJsonArray>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/json_reader.h"
#include "core/scope.h"

namespace {

// Code point by code point, so a name outside the first plane sorts by its
// character, not by its UTF-16 halves.
bool codePointLess(const QString &a, const QString &b)
{
    // U+1F600 is stored as the halves D83D DE00, which compared as halves would come before
    // U+FF5E. As whole code points 1F600 is the larger and comes after.
    const QList<uint> x = a.toUcs4(), y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

bool filled(const std::optional<QString> &text) { return text && !text->isEmpty(); }

} // namespace

Supplier Supplier::fromJson(const JsonReader &s)
{
    Supplier out;
    // The id goes into the paths of the writes: it must be there.
    out.id = s.requiredInteger("id");
    out.name = s.idText("name");
    out.phone = s.optText("phone");
    out.note = s.optText("note");
    out.payPhone = s.optText("payPhone");
    out.payName = s.optText("payName");
    out.productIds = s.integers("productIds");
    return out;
}

SuppliersState SuppliersState::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/suppliers"));
    SuppliersState out;
    for (const JsonReader &s : json.objects("suppliers"))
        out.suppliers << Supplier::fromJson(s);
    return out;
}

Provider<SuppliersState> &suppliersProvider()
{
    return clubRead<SuppliersState>(QStringLiteral("/api/suppliers"));
}

namespace Sup {

QString showPhone(const std::optional<QString> &phone)
{
    if (!phone)
        return {};
    const QString &p = *phone;
    // The test is on length alone. A number already spaced has 16 characters and passes through
    // unchanged, so showing it twice does no harm.
    if (p.size() != 12)
        return p;
    return QStringList{p.mid(0, 2), p.mid(2, 3), p.mid(5, 3), p.mid(8, 2), p.mid(10, 2)}.join(QLatin1Char(' '));
}

QString contactLine(const Supplier &supplier)
{
    QStringList parts;
    if (filled(supplier.phone))
        parts << showPhone(supplier.phone);
    if (filled(supplier.note))
        parts << *supplier.note;
    return parts.join(QStringLiteral(" · "));
}

QString payLine(const Supplier &supplier)
{
    if (!filled(supplier.payPhone))
        return {};
    QString line = QStringLiteral("💸 перевод: ") + showPhone(supplier.payPhone);
    if (filled(supplier.payName))
        line += QStringLiteral(" · ") + *supplier.payName;
    return line;
}

QString productName(qint64 id, const QList<Product> &products)
{
    for (const Product &p : products)
        if (p.id == id)
            return p.name;
    return QStringLiteral("Товар #") + QString::number(id);
}

QList<Product> shownProducts(const QList<Product> &products, const QList<qint64> &chosen, const QString &search)
{
    const QString needle = search.trimmed().toLower();
    QList<Product> out;
    for (const Product &p : products) {
        // A product out of use stays listed while it is chosen, otherwise its tick could not be
        // taken off. The search below still applies to it.
        if (!p.active() && !chosen.contains(p.id))
            continue;
        if (!needle.isEmpty() && !p.name.toLower().contains(needle))
            continue;
        out << p;
    }
    // The stable sort keeps products with equal names in the order of the incoming list.
    std::stable_sort(out.begin(), out.end(), [](const Product &a, const Product &b) { return codePointLess(a.name, b.name); });
    return out;
}

void tick(QList<qint64> &chosen, qint64 id, bool on)
{
    // Removing first keeps the id from being listed twice. Ticking 4 in 4, 9 gives 9, 4.
    chosen.removeAll(id);
    if (on)
        chosen << id;
}

Draft draftOf(const std::optional<Supplier> &supplier)
{
    Draft d;
    if (!supplier)
        return d;
    // The id is what later makes postSupplier send a PATCH; the blank draft returned above has
    // none and is posted as new.
    d.id = supplier->id;
    d.name = supplier->name;
    // The form holds the spaced phone, and body sends the phones as they stand in the draft, so an
    // untouched 12-character number goes back with its spaces.
    d.phone = showPhone(supplier->phone);
    d.payPhone = showPhone(supplier->payPhone);
    d.payName = supplier->payName.value_or(QString());
    d.productIds = supplier->productIds;
    return d;
}

std::optional<Refusal> check(const Draft &draft)
{
    if (draft.name.trimmed().size() < 2)
        return Refusal(QStringLiteral("Напишите название поставщика"), QStringLiteral("name"));
    return std::nullopt;
}

QJsonObject body(const Draft &draft)
{
    QJsonArray ids;
    for (const qint64 id : draft.productIds)
        ids.append(id);
    return {{QStringLiteral("name"), draft.name.trimmed()},
            {QStringLiteral("phone"), draft.phone},
            {QStringLiteral("payPhone"), draft.payPhone},
            {QStringLiteral("payName"), draft.payName.trimmed()},
            {QStringLiteral("productIds"), ids}};
}

QString supplierPath(qint64 id, const QString &tail)
{
    return QStringLiteral("/api/suppliers/") + pathSeg(id) + tail;
}

QCoro::Task<> postSupplier(Draft draft)
{
    // The draft is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference could dangle once the call is suspended.
    const QJsonObject sent = body(draft);
    if (draft.id)
        co_await apiProvider().patch(supplierPath(*draft.id), sent);
    else
        co_await apiProvider().post(QStringLiteral("/api/suppliers"), QJsonValue(sent));
}

QCoro::Task<> postRemoval(qint64 id)
{
    co_await apiProvider().post(supplierPath(id, QStringLiteral("/delete")));
}

QCoro::Task<QList<Product>> formProducts()
{
    // The provider may be destroyed during the wait, which turns the QPointer null. That is why
    // the loop tests it again after each settled signal and why it is tested once more below.
    QPointer<Provider<ProductsFeed>> products(&productsProvider());
    while (products && !products->hasValue() && products->inFlight())
        co_await qCoro(products.data(), &ProviderBase::settled);
    if (!products)
        throw ApiError(QStringLiteral("Не удалось загрузить товары"), 0);
    // The value is looked at before the error, so a list already held is returned even if a later
    // load failed. With neither value nor error the general message is thrown.
    if (!products->value()) {
        if (products->error())
            std::rethrow_exception(products->error());
        throw ApiError(QStringLiteral("Не удалось загрузить товары"), 0);
    }
    co_return products->value()->products;
}

} // namespace Sup
