/*
 * Feeds the cash dashboard with JSON from neighbouring sections and shows two read-only history
 * sheets. The four provider functions go through a per-scope holder that makes its provider on
 * demand and forgets it once it starts disposing, so the next call gets a new one. The history
 * functions build a sheet that starts loading from its own constructor and swaps its loading note
 * for rows, an empty note or an error. Each of these functions finishes when its sheet closes.
 */
#include "screens/cash_sources.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/api.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/scope.h"
#include "core/theme.h"
#include "widgets/cards.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"

namespace {

// The path is taken by value because the coroutine still needs it for the error text after the
// request resumes.
QCoro::Task<QJsonObject> readObject(QString path)
{
    const QJsonValue answer = co_await apiProvider().get(path);
    // toObject() on a list or null gives an empty object, so without this check a wrong answer
    // would pass for loaded data.
    if (!answer.isObject())
        throw TypeError(QStringLiteral("ответ %1 не объект").arg(path));
    co_return answer.toObject();
}

// Holds the live instance of one provider; a new one is made after the last
// watcher left and the old one disposed itself. The tag tells the scope's
// singletons apart.
template <int Tag>
class SourceHolder : public QObject {
public:
    explicit SourceHolder(QString path) : _path(std::move(path)) {}
    // The QPointer reads null once the provider has been deleted elsewhere, so this frees only one
    // that is still alive.
    ~SourceHolder() override { delete _live.data(); }
    Provider<QJsonObject> &get()
    {
        if (!_live) {
            // The loader captures its own copy of the path, so it does not depend on the holder's
            // field.
            const QString path = _path;
            _live = new Provider<QJsonObject>([path] { return readObject(path); });
            // Once disposed it is on its way out (deleteLater): make the next anew.
            connect(_live, &ProviderBase::disposing, this, [this] { _live = nullptr; });
        }
        return *_live;
    }

private:
    QString _path;
    QPointer<Provider<QJsonObject>> _live;
};

template <int Tag>
Provider<QJsonObject> &source(const char *path)
{
    return Scope::current()
        .single<SourceHolder<Tag>>([path] { return new SourceHolder<Tag>(QString::fromLatin1(path)); })
        .get();
}

} // namespace

Provider<QJsonObject> &hallProvider() { return source<1>("/api/hall"); }
Provider<QJsonObject> &tabsProvider() { return source<2>("/api/tabs"); }
Provider<QJsonObject> &redzoneProvider() { return source<3>("/api/redzone"); }
Provider<QJsonObject> &barShiftProvider() { return source<4>("/api/bar/shift"); }

// ---- history sheets ----

namespace {

// The entries of a history answer: the answer itself when it is a list,
// else its first list.
QJsonArray entriesOf(const QJsonValue &answer)
{
    // Named keys are tried in the order written, not in the answer's order: with both "bonuses"
    // and "rows" present, "rows" wins. Failing those, the first array in the object's own order is
    // taken. An answer that is neither list nor object yields an empty list.
    if (answer.isArray())
        return answer.toArray();
    const QJsonObject o = answer.toObject();
    for (const char *key : {"items", "payments", "rows", "bonuses", "list"})
        if (o.value(QLatin1String(key)).isArray())
            return o.value(QLatin1String(key)).toArray();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isArray())
            return it.value().toArray();
    return {};
}

// Returns the first value that is a string with visible characters, untrimmed. Numbers, nulls and
// blank strings are passed over, and an empty result means that no key matched.
QString firstText(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString() && !v.toString().trimmed().isEmpty())
            return v.toString();
    }
    return {};
}

// A sheet that loads a list once and shows it; its only button closes it.
class HistorySheet final : public SheetForm {
public:
    HistorySheet(const QString &title, const QString &subtitle, QString path)
        : SheetForm(title, QStringLiteral("Закрыть")), _path(std::move(path))
    {
        setObjectName(QStringLiteral("historySheet"));
        setSubtitle(subtitle);
        setSubmitKey(QStringLiteral("historyClose"));
        _list = new QWidget;
        _list->setObjectName(QStringLiteral("historyList"));
        _rows = new QVBoxLayout(_list);
        _rows->setContentsMargins(0, 0, 0, 0);
        _rows->setSpacing(0);
        _rows->addWidget(note(QStringLiteral("Загружаю…"), Tl::muted));
        addField(_list);
        // Closing sends nothing, so the submit handler ends at once with no failure to report.
        setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        // Started last because load() clears and fills _rows, which must exist by then. The task
        // is not kept: the coroutine runs on by itself.
        load();
    }

private:
    static QLabel *note(const QString &text, const QColor &color)
    {
        auto *l = new QLabel(text);
        l->setObjectName(QStringLiteral("historyNote"));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color:%1;").arg(Tl::css(color)));
        return l;
    }

    void clear()
    {
        // takeAt() hands the item over, and deleting a layout item does not delete its widget, so
        // both are deleted here.
        while (QLayoutItem *item = _rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }

    QCoro::Task<> load()
    {
        // The sheet can be closed while the request runs. After the await no member may be touched
        // until this pointer has been checked.
        const QPointer<HistorySheet> self(this);
        QJsonValue answer;
        std::optional<QString> failure;
        try {
            answer = co_await apiProvider().get(_path);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!self)
            co_return;
        // The loading note goes in both outcomes, before the error or the rows are added.
        clear();
        if (failure) {
            _rows->addWidget(note(*failure, Tl::red));
            co_return;
        }
        const QJsonArray entries = entriesOf(answer);
        if (entries.isEmpty())
            _rows->addWidget(note(QStringLiteral("За смену записей нет"), Tl::muted));
        for (const QJsonValue &v : entries) {
            const QJsonObject e = v.toObject();
            QString title = firstText(e, {"guest", "name", "who", "label", "title", "comment", "reason"});
            if (title.isEmpty())
                title = QStringLiteral("—");
            // "amount" is used only when it is a number, otherwise "sum". If that is no number
            // either, the row shows zero.
            const QJsonValue amount = e.value(QStringLiteral("amount")).isDouble() ? e.value(QStringLiteral("amount"))
                                                                                  : e.value(QStringLiteral("sum"));
            QStringList noteParts;
            if (e.contains(QStringLiteral("at")))
                noteParts << hhmm(e.value(QStringLiteral("at")));
            if (const QString by = firstText(e, {"by", "cashier", "note"}); !by.isEmpty())
                noteParts << by;
            _rows->addWidget(new InfoRow(title, money(amount.toDouble(0)), noteParts.join(QStringLiteral(" · "))));
        }
    }

    QString _path;
    QWidget *_list;
    QVBoxLayout *_rows;
};

// A code outside these four is shown as it came.
QString methodTitle(const QString &method)
{
    if (method == QLatin1String("CASH"))
        return QStringLiteral("Приход налом");
    if (method == QLatin1String("BANK"))
        return QStringLiteral("Приход Kaspi");
    if (method == QLatin1String("POS"))
        return QStringLiteral("Приход POS-терминал");
    if (method == QLatin1String("LOUNGE"))
        return QStringLiteral("Лаунж");
    return method;
}

} // namespace

QCoro::Task<> showMethodHistory(QWidget *context, QString method)
{
    // The query is built and encoded by QUrlQuery, so a method with reserved characters cannot
    // break the path. "CASH" gives "/api/cash/method?m=CASH".
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("m"), method);
    auto *sheet = new HistorySheet(methodTitle(method), QStringLiteral("Оплаты за текущую смену"),
                                   QStringLiteral("/api/cash/method?") + query.toString(QUrl::FullyEncoded));
    co_await showSheet(context, sheet);
}

QCoro::Task<> showBonusHistory(QWidget *context)
{
    auto *sheet = new HistorySheet(QStringLiteral("История бонусов"),
                                   QStringLiteral("Кому начислили бонусы в Langame за смену"),
                                   QStringLiteral("/api/cash/bonus"));
    co_await showSheet(context, sheet);
}
