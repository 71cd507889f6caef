/*
 * Reads the product feed and serves the forms that pick goods from it. ProductsFeed::fromJson
 * builds the products; the shared provider uses it, and so does loadDeskProducts, which makes its
 * own request and then filters and sorts through deskProducts. PickedGoods keeps only ids and
 * counts, so names and prices stay in the product list, which has to be passed in again for each
 * sum. Both sums go through pickedSum, and pickedSumCheck turns a price sum that cannot be held
 * into a refusal for the form.
 */
#include "core/data/products.h"

#include <algorithm>

#include "core/api.h"
#include "core/data/club_read.h"
#include "core/json_reader.h"
#include "core/numbers.h"
#include "core/scope.h"

ProductsFeed ProductsFeed::fromJson(const QJsonValue &answer)
{
    const JsonReader json = JsonReader::answer(answer, QStringLiteral("/api/products"));
    ProductsFeed feed;
    bool costSent = false;
    // The list is always sent: without it the bar and the stock would show a
    // club with nothing to sell.
    for (const JsonReader &p : json.requiredObjects("products")) {
        // One product with the key is enough to show that the back end sends purchase prices to
        // this person. It has to be noted here, because money() below turns a missing cost into 0
        // and the difference is lost.
        costSent = costSent || p.has("cost");
        Product out;
        out.id = p.requiredInteger("id");
        out.name = p.text("name");
        // Price and stock are always sent: read as 0 when missing, a product
        // would drop off the bar or read "нет в наличии".
        out.price = p.requiredMoney("price");
        out.cost = p.money("cost");
        out.stock = p.requiredInteger("stock");
        out.minStock = p.optInteger("minStock");
        out.low = p.flag("low");
        // Kept as three states, because the absent case is read in two ways: deskProducts takes it
        // as in use, Product::active() as not.
        out.activeSent = p.optFlag("active");
        out.category = p.text("category");
        out.categoryLabel = p.text("categoryLabel");
        out.type = p.text("type");
        out.needsType = p.flag("needsType");
        out.langame = p.flag("langame");
        out.langameId = p.idText("langameId");
        out.expiresAt = p.optText("expiresAt");
        out.expired = p.flag("expired");
        out.expiresSoon = p.flag("expiresSoon");
        out.photoId = p.optInteger("photoId");
        out.deletedAt = p.optText("deletedAt");
        feed.products << out;
    }
    // An empty list says nothing about whether costs are withheld, so it counts as showing them.
    feed.costs = costSent || feed.products.isEmpty();
    if (const auto sync = json.optObject("langame"))
        feed.langame = LangameSync{sync->text("at"), sync->optText("error")};
    return feed;
}

QList<Product> deskProducts(const ProductsFeed &feed)
{
    QList<Product> out;
    for (const Product &p : feed.products)
        if (p.activeSent.value_or(true) && !p.deletedAt)
            out << p;
    // Stable, so equal names keep the server's order.
    std::stable_sort(out.begin(), out.end(), [](const Product &a, const Product &b) { return a.name < b.name; });
    return out;
}

Provider<ProductsFeed> &productsProvider()
{
    return clubRead<ProductsFeed>(QStringLiteral("/api/products"));
}

QCoro::Task<void> syncProducts()
{
    co_await apiProvider().post(QStringLiteral("/api/products/sync"));
}

QList<Product> searchProducts(const QList<Product> &products, const QString &search, int cap)
{
    const QString needle = search.toLower();
    QList<Product> out;
    for (const Product &p : products) {
        // Checked before the match, so a cap of 0 or below gives an empty list. An empty search
        // matches every name and returns the first cap products.
        if (out.size() >= cap)
            break;
        if (p.name.toLower().contains(needle))
            out << p;
    }
    return out;
}

QCoro::Task<QList<Product>> loadDeskProducts()
{
    co_return deskProducts(ProductsFeed::fromJson(co_await apiProvider().get(QStringLiteral("/api/products"))));
}

int PickedGoods::count(qint64 id) const
{
    for (const auto &line : _lines)
        if (line.first == id)
            return line.second;
    return 0;
}

void PickedGoods::add(qint64 id)
{
    for (auto &line : _lines)
        if (line.first == id) {
            ++line.second;
            return;
        }
    // A new product goes to the end with a count of 1, which keeps the picking order that items()
    // sends.
    _lines.append({id, 1});
}

void PickedGoods::take(qint64 id)
{
    for (qsizetype i = 0; i < _lines.size(); ++i)
        if (_lines[i].first == id) {
            // A count of 1 removes the line instead of leaving a 0, so every line holds at least
            // 1. The return below ends the loop right after the removal, before the shifted index
            // could be used. An id that was not picked changes nothing.
            if (_lines[i].second <= 1)
                _lines.removeAt(i);
            else
                --_lines[i].second;
            return;
        }
}

QJsonArray PickedGoods::items() const
{
    QJsonArray out;
    for (const auto &line : _lines)
        out.append(QJsonObject{{QStringLiteral("productId"), line.first}, {QStringLiteral("qty"), line.second}});
    return out;
}

namespace {
// The member pointer chooses price or cost, so both sums share one set of overflow rules. Two
// goods at 500 and three at 300 give 1000, then 1900.
std::optional<qint64> pickedSum(const QList<QPair<qint64, int>> &lines, const QList<Product> &products,
                                qint64 Product::*field)
{
    // Starts at 0 and not at nothing: an empty pick, or one whose ids are not in the list, has a
    // sum of 0, while nothing is kept for overflow.
    std::optional<qint64> sum = 0;
    for (const auto &line : lines)
        for (const Product &p : products)
            if (p.id == line.first) {
                // Both the product and the running sum can overflow, and either one ends the work
                // at once. That early return is also why sum can be dereferenced on the next line.
                const auto worth = exactProduct(line.second, p.*field);
                sum = worth ? exactSum(*sum, *worth) : std::nullopt;
                if (!sum)
                    return std::nullopt;
                // Each line is counted against the first product with its id, even if the list
                // holds that id twice.
                break;
            }
    return sum;
}
} // namespace

std::optional<qint64> PickedGoods::priceSum(const QList<Product> &products) const
{
    return pickedSum(_lines, products, &Product::price);
}

std::optional<qint64> PickedGoods::costSum(const QList<Product> &products) const
{
    return pickedSum(_lines, products, &Product::cost);
}

std::optional<Refusal> pickedSumCheck(const PickedGoods &picked, const QList<Product> &products)
{
    // Only the price sum decides; a cost sum that cannot be held does not stop the form.
    if (!picked.priceSum(products))
        return Refusal(QStringLiteral("Слишком большая сумма — уберите часть товаров"), QStringLiteral("goods"));
    return std::nullopt;
}
