#include "screens/cash/history_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/data/history.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/cards.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/text_style.h"

namespace {

// A sheet that shows one history as it loads; its only button closes it.
class HistorySheet final : public SheetForm {
public:
    HistorySheet(const QString &title, const QString &subtitle, Provider<HistoryList> &source)
        : SheetForm(title, QStringLiteral("Закрыть"))
    {
        setObjectName(QStringLiteral("historySheet"));
        setSubtitle(subtitle);
        setSubmitKey(QStringLiteral("historyClose"));
        _list = new QWidget;
        _list->setObjectName(QStringLiteral("historyList"));
        _rows = new QVBoxLayout(_list);
        _rows->setContentsMargins(0, 0, 0, 0);
        _rows->setSpacing(0);
        addField(_list);
        setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        // Each opening reads the history afresh.
        Provider<HistoryList> *provider = &source;
        if (provider->hasValue() || provider->hasError())
            provider->invalidate();
        provider->watch(this, [this, provider] { showHistory(*provider); });
        showHistory(*provider);
    }

private:
    // The one line shown instead of the list: loading, failed or empty.
    void showNote(const QString &text, const QColor &color)
    {
        QLabel *l = textLabel(text, Tl::Text::body.withColor(color), {.wrap = true, .align = Qt::AlignCenter});
        l->setObjectName(QStringLiteral("historyNote"));
        _rows->addWidget(l);
    }

    void showHistory(const Provider<HistoryList> &provider)
    {
        while (QLayoutItem *item = _rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (provider.isLoading()) {
            showNote(QStringLiteral("Загружаю…"), Tl::muted);
            return;
        }
        if (provider.hasError()) {
            showNote(provider.errorText(), Tl::red);
            return;
        }
        const QList<HistoryEntry> items = provider.valueOr({}).items;
        if (items.isEmpty())
            showNote(QStringLiteral("За смену записей нет"), Tl::muted);
        for (const HistoryEntry &e : items) {
            QStringList noteParts;
            if (!e.at.isEmpty())
                noteParts << hhmm(e.at);
            if (!e.by.isEmpty())
                noteParts << e.by;
            _rows->addWidget(new InfoRow(e.guest.trimmed().isEmpty() ? QStringLiteral("—") : e.guest, money(e.amount),
                                         noteParts.join(QStringLiteral(" · "))));
        }
    }

    QWidget *_list;
    QVBoxLayout *_rows;
};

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
    auto *sheet = new HistorySheet(methodTitle(method), QStringLiteral("Оплаты за текущую смену"),
                                   methodHistoryProvider(method));
    co_await showSheet(context, sheet);
}

QCoro::Task<> showBonusHistory(QWidget *context)
{
    auto *sheet = new HistorySheet(QStringLiteral("История бонусов"),
                                   QStringLiteral("Кому начислили бонусы в Langame за смену"), bonusHistoryProvider());
    co_await showSheet(context, sheet);
}
