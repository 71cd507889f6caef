#pragma once
// The warehouse: stock moves of the club's own products (receipts,
// write-offs, recounts) and their journal, the product edits the warehouse
// sends, and the rules of its stock list (filter, sort, status). Langame
// keeps the stock of its own products, so only own products move here.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/products.h"
#include "core/provider.h"

// The colours the warehouse speaks in; the screens pick the theme's shade.
enum class StockTone { Grey, White, Green, Amber, Red };

// ---------------------------------------------------------------------------
// Stock moves

namespace MoveType {
inline const QString receive = QStringLiteral("RECEIVE");
inline const QString writeOff = QStringLiteral("WRITE_OFF");
inline const QString correction = QStringLiteral("CORRECTION");
inline const QString sale = QStringLiteral("SALE");
} // namespace MoveType

QString moveFormTitle(const QString &type);
// The journal's word for a type; an unknown type is shown as sent.
QString moveJournalLabel(const QString &type);
// The reason chips of a type, the first chosen when a form opens.
QStringList movePresets(const QString &type);

// What the move form holds when it is sent.
struct MoveDraft {
    Product product;
    QString type;
    QString qty; // digits as typed
    QString comment;
    std::optional<QString> preset;
    std::optional<QString> expiresAt; // YYYY-MM-DD, a receipt of an own product only
    QString clientId;
};

// The first rule the draft breaks, in the form's order; nothing when it may go.
std::optional<QString> moveCheck(const MoveDraft &draft);
// The body of POST /api/stock/moves for a draft that passed moveCheck.
QJsonObject moveBody(const MoveDraft &draft);
// "После прихода будет: …" / "После списания будет: …", or nothing.
QString moveAfterLine(const MoveDraft &draft);
QCoro::Task<void> postMove(QJsonObject body);

struct StockMove {
    QString product;
    QString at;
    QString type;
    std::optional<QString> reason;
    QString by;
    qint64 qty = 0;
    qint64 stockAfter = 0;
    bool operator==(const StockMove &) const = default;
};

struct StockMoves {
    QList<StockMove> moves;
    // Throws TypeError for a malformed answer.
    static StockMoves fromJson(const QJsonValue &answer);
    bool operator==(const StockMoves &) const = default;
};

// GET /api/stock/moves: loaded when first watched and after an invalidation.
Provider<StockMoves> &stockMovesProvider();
// Reloads the journal when a screen holds it; nothing is loaded otherwise.
void reloadStockMovesIfShown();

// ---------------------------------------------------------------------------
// Product edits

// The rights that decide what a product sheet offers.
struct ProductRights {
    bool price = false;   // bar:edit_prices
    bool stock = false;   // inventory:edit_stock
    bool receive = false; // inventory:receive_stock
    bool edit() const { return price || stock; }
};
ProductRights currentProductRights();
// The move buttons a sheet shows for a product, in their order.
QStringList productMoves(const Product &product, const ProductRights &rights);
// Whether a tap on the product opens its sheet at all.
bool productSheetOpens(const Product &product, const ProductRights &rights);

// A product's categories, key and name, in the order the warehouse offers
// them: one name each wherever a category is shown or chosen.
const QList<QPair<QString, QString>> &productCategories();

// The sheet's values as the user left them.
struct ProductEdit {
    QString name, price, cost, min;
    QString category, type;
    std::optional<QString> expiresAt;
    bool active = false;
    std::optional<QString> photo; // a newly picked picture, base64 JPEG
    bool photoRemoved = false;
};
ProductEdit productEditOf(const Product &product);
// Langame set the price, so it is its own.
bool priceLocked(const Product &product);

struct ProductPatch {
    std::optional<QString> error; // the first failing check
    QJsonObject body;             // the changed keys only
};
ProductPatch productPatch(const Product &product, const ProductEdit &edit, bool canPrice);
QCoro::Task<void> patchProduct(qint64 id, QJsonObject body);
// Where a product new from Langame is made ("fridge", "lounge", "addon");
// the products are read again once it is set.
QCoro::Task<void> setProductType(qint64 id, QString type);

// The new-product form.
struct NewProductDraft {
    QString name;
    QString price, cost;
    QString minStock = QStringLiteral("5");
    QString category = QStringLiteral("food");
    QString type = QStringLiteral("fridge");
    // Kept across failed attempts: a repeat after a lost answer must not
    // create the product twice.
    QString clientId;
};
std::optional<QString> newProductCheck(const NewProductDraft &draft);
QJsonObject newProductBody(const NewProductDraft &draft);
// POST /api/stock/products; the new product's id.
QCoro::Task<qint64> createProduct(QJsonObject body);

// ---------------------------------------------------------------------------
// The stock list

// "all", a category key or "low"; the query matches any part of the name.
QList<Product> filterProducts(const QList<Product> &products, const QString &filter, const QString &query);

// Sort keys: stock, minStock, cost, price; an empty key keeps the feed's order.
struct StockSort {
    QString key;
    bool down = true;
    bool operator==(const StockSort &) const = default;
};
// A tap on a key: another key sorts down, the current one turns up, then off.
StockSort tapSort(const StockSort &sort, const QString &key);
// The number a product sorts by for a key; −1 when it has none.
double sortValue(const Product &product, const QString &key);
QList<Product> sortProducts(QList<Product> products, const StockSort &sort);

struct StatusPill {
    QString text;
    StockTone tone;
    bool operator==(const StatusPill &) const = default;
};
StatusPill statusPill(const Product &product);
// "2025-03-31" → "31.03"; anything else with not exactly three parts → "".
QString isoDdmm(const QString &date);
