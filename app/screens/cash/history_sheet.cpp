#include "screens/cash/history_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/data/history.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/async_view.h"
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
        setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        // Each opening reads the history afresh (one on its way is fresh).
        if (!source.inFlight())
            source.invalidate();
        auto *list = AsyncView::make<HistoryList>(&source, [](const HistoryList &history) { return rows(history); });
        list->setObjectName(QStringLiteral("historyList"));
        list->setLook(AsyncView::Look::Line);
        list->setErrorKey(QStringLiteral("historyError"));
        addField(list);
    }

private:
    static QWidget *rows(const HistoryList &history)
    {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (history.items.isEmpty()) {
            QLabel *l = textLabel(QStringLiteral("За смену записей нет"), Tl::Text::body.withColor(Tl::muted),
                                  {.wrap = true, .align = Qt::AlignCenter});
            l->setObjectName(QStringLiteral("historyNote"));
            column->addWidget(l);
        }
        for (const HistoryEntry &e : history.items) {
            QStringList noteParts;
            if (!e.at.isEmpty())
                noteParts << hhmm(e.at);
            if (!e.by.isEmpty())
                noteParts << e.by;
            column->addWidget(new InfoRow(e.guest.trimmed().isEmpty() ? QStringLiteral("—") : e.guest, money(e.amount),
                                          noteParts.join(QStringLiteral(" · "))));
        }
        return box;
    }
};

QString methodTitle(const QString &method)
{
    if (method == PayMethod::cash)
        return QStringLiteral("Приход налом");
    if (method == PayMethod::bank)
        return QStringLiteral("Приход Kaspi");
    if (method == PayMethod::pos)
        return QStringLiteral("Приход POS-терминал");
    if (method == PayMethod::lounge)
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
