#pragma once
// The bar's products as GET /api/products gives them: the one shape in which
// the bar, the warehouse and the cash desk's pickers see a product.

#include <qcoro/qcorotask.h>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "core/provider.h"
#include "core/refusal.h"

// Category and type keys of goods.
namespace Category {
inline const QString drinks = QStringLiteral("drinks");
inline const QString food = QStringLiteral("food");
inline const QString snacks = QStringLiteral("snacks");
inline const QString other = QStringLiteral("other");
} // namespace Category
namespace ProductType {
inline const QString fridge = QStringLiteral("fridge");
inline const QString lounge = QStringLiteral("lounge");
inline const QString addon = QStringLiteral("addon");
} // namespace ProductType

struct Product {
    qint64 id = 0;
    QString name;
    qint64 price = 0; // sale price; 0 or below: no price yet
    qint64 cost = 0;  // purchase price; absent counts as 0
    qint64 stock = 0;
    std::optional<qint64> minStock;
    bool low = false;
    // As sent: absent means the server said nothing (the cash desk keeps
    // such a product; the bar offers only an explicit true).
    std::optional<bool> activeSent;
    QString category;
    QString categoryLabel;
    QString type; // fridge, lounge, addon
    bool needsType = false;
    bool langame = false;
    QString langameId; // Langame's own id, when it keeps the product
    std::optional<QString> expiresAt;
    bool expired = false;
    bool expiresSoon = false;
    std::optional<qint64> photoId;
    std::optional<QString> deletedAt;

    bool active() const { return activeSent.value_or(false); }
    // Langame keeps it too, so a change must be mirrored there by hand.
    bool inLangame() const { return langame || !langameId.isEmpty(); }
    bool operator==(const Product &) const = default;
};

struct LangameSync {
    QString at;
    std::optional<QString> error;
    bool operator==(const LangameSync &) const = default;
};

struct ProductsFeed {
    QList<Product> products;
    std::optional<LangameSync> langame;
    // False when no product carries its purchase price: the back end keeps
    // it from this person, so no column of it shows.
    bool costs = true;

    // Throws TypeError for a malformed answer.
    static ProductsFeed fromJson(const QJsonValue &answer);
    bool operator==(const ProductsFeed &) const = default;
};

// Goods picked in a form: product id → count of at least 1, in the order the
// products were first picked (one taken back to 0 and picked again moves to
// the end).
class PickedGoods {
public:
    int count(qint64 id) const;
    void add(qint64 id);
    // Lowers the count; at 1 the product leaves the list.
    void take(qint64 id);
    bool isEmpty() const { return _lines.isEmpty(); }
    const QList<QPair<qint64, int>> &lines() const { return _lines; }
    // [{productId, qty}] in picking order.
    QJsonArray items() const;
    // count × price, or × cost, over the picked products found in the list;
    // nothing when it goes past what money can be (±(2^53 − 1)): prices are
    // read one by one, so two of them may already not add up. A form shows
    // «—» then and books nothing (pickedSumCheck).
    std::optional<qint64> priceSum(const QList<Product> &products) const;
    std::optional<qint64> costSum(const QList<Product> &products) const;

private:
    QList<QPair<qint64, int>> _lines;
};

// "Слишком большая сумма — уберите часть товаров" (goods) when the picked
// goods' sum at price cannot be held (priceSum); nothing otherwise.
std::optional<Refusal> pickedSumCheck(const PickedGoods &picked, const QList<Product> &products);

// The cash desk's forms: the products in use (not switched off, not
// deleted), sorted by name in plain character order. Loaded afresh on every
// call; throws on failure.
QList<Product> deskProducts(const ProductsFeed &feed);
// The first `cap` products whose name holds search, case aside, in list order.
QList<Product> searchProducts(const QList<Product> &products, const QString &search, int cap);
QCoro::Task<QList<Product>> loadDeskProducts();

// The products feed, loaded when first watched and again after every
// invalidation; nothing polls it.
Provider<ProductsFeed> &productsProvider();
// Asks the back end to read the products from Langame now; the caller
// invalidates productsProvider afterwards. Throws on failure.
QCoro::Task<void> syncProducts();
