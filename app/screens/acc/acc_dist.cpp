/*
 * Draws how a day's income is divided, as a view that sits in a page or inside a sheet for one
 * day. The view shows one AccDist in two forms, chosen by its preview flag: what was really set
 * aside, or what would be if the split ran now. The sheet embeds the finished form, adds a row per
 * shift and, on submit, may ask for the split to be run again, after which it tells the page it
 * was opened from.
 */
#include "screens/acc/acc_dist.h"

#include <QLabel>

#include <algorithm>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/cards.h"
#include "widgets/form_fields.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

AccDistView::AccDistView(const AccDist &dist, bool preview, QWidget *parent) : QWidget(parent)
{
    // The bookkeeping page can hold both forms at once, so each gets its own object name.
    setObjectName(preview ? QStringLiteral("accPreview") : QStringLiteral("accDist"));
    auto *col = plainColumn(this, Tl::Gap::tight);
    const bool finished = !preview;
    col->addWidget(new InfoRow(preview ? QStringLiteral("Приход пока") : QStringLiteral("Приход за сутки"),
                               money(dist.net), QStringLiteral("минус расходы из кассы ") + money(dist.expenses)));
    const qint64 need = Acc::needed(dist);
    if (preview) {
        auto *needLine = hintLabel(Acc::needLine(dist));
        needLine->setObjectName(QStringLiteral("accNeed"));
        col->addWidget(needLine);
    }
    for (const AccLine &l : dist.lines) {
        // A preview row shows the full target, a finished one what was really set aside. With full
        // 10 000 and amount 7 000 the finished row reads 7 000 in red; a preview row is never red.
        const bool missing = finished && l.full > l.amount;
        col->addWidget(new InfoRow(l.title, money(preview ? l.full : l.amount), Acc::sub(l, finished),
                                   missing ? std::optional<QColor>(Tl::red) : std::nullopt));
    }
    const QString ownerNote = dist.ownerTaken > 0 ? QStringLiteral("уже взяли из кассы ") + money(dist.ownerTaken)
                                                        + QStringLiteral(" · осталось ") + money(dist.ownerLeft)
                                                  : QStringLiteral("после всех отложений на платежи");
    // dist.owner is read only for a finished split; the preview works its figure out from net less
    // need. With net 50 000 and need 62 000 the difference is -12 000, and max keeps the row at 0.
    auto *owner = new InfoRow(preview ? QStringLiteral("Себе, если закрыть сейчас") : QStringLiteral("Можно взять себе"),
                              money(preview ? std::max<qint64>(0, dist.net - need) : dist.owner), ownerNote,
                              Tl::green);
    owner->setObjectName(QStringLiteral("accOwner"));
    col->addWidget(owner);
    if (finished && dist.shortfall > 0) {
        auto *shortText = textLabel(QStringLiteral("Прихода не хватило на все отложения: не добрали ")
                                        + money(dist.shortfall)
                                        + QStringLiteral(". Недобор разложится на следующие смены."),
                                    Tl::Text::note.withColor(Tl::red), {.wrap = true});
        shortText->setObjectName(QStringLiteral("accShort"));
        col->addWidget(shortText);
    }
}

AccDaySheet::AccDaySheet(const AccDay &day, const QString &period, QWidget *page)
    : SheetForm(QStringLiteral("Сутки ") + Acc::day(day.date), Acc::dayButton(day))
{
    setObjectName(QStringLiteral("accDaySheet"));
    QStringList shifts;
    for (const AccShift &s : day.shifts)
        shifts << s.name + QLatin1Char(' ') + money(s.income);
    if (!shifts.isEmpty())
        setSubtitle(shifts.join(QStringLiteral(" · ")));
    // Without a record there is nothing to draw, so one sentence says whether the day is still
    // running or only waits to be split.
    if (!day.rec) {
        auto *none = textLabel(day.complete ? QStringLiteral("Ещё не разделено")
                                            : QStringLiteral("Смена ещё идёт — разделится, когда закроется."),
                               Tl::Text::mutedBody, {.wrap = true});
        none->setObjectName(QStringLiteral("accDayNone"));
        addField(none);
    } else {
        addField(new AccDistView(*day.rec, false));
        if (!day.rec->parts.isEmpty()) {
            addField(new FieldLabel(QStringLiteral("По сменам")));
            auto *parts = new QWidget;
            auto *col = plainColumn(parts, Tl::Gap::tight);
            for (const AccPart &p : day.rec->parts) {
                QStringList lines;
                for (const auto &[title, amount] : p.lines)
                    if (amount > 0)
                        lines << title + QLatin1Char(' ') + money(amount);
                col->addWidget(new InfoRow(p.name + QStringLiteral(" · приход ") + money(p.net),
                                           QStringLiteral("вам ") + money(p.owner), lines.join(QStringLiteral(" · "))));
            }
            addField(parts);
        }
    }
    const QString date = day.date;
    const bool sends = Acc::daySends(day);
    const QPointer<QWidget> back(page);
    // Holds copies, so nothing here refers to the caller's day. When sends is false the submit
    // finishes at once without a request; the inner lambda has no captures, so its coroutine
    // cannot be left reading a destroyed closure.
    setOnSubmit(TextSubmit([date, period, sends, back]() -> QCoro::Task<std::optional<QString>> {
        if (!sends)
            return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        return resplit(date, period, back);
    }));
}

// Parameters are by value because the coroutine needs its own copies across the wait. If postRedo
// throws, the toast is skipped and the exception leaves through the task.
QCoro::Task<std::optional<QString>> AccDaySheet::resplit(QString date, QString period, QPointer<QWidget> page)
{
    co_await Acc::postRedo(date, period);
    // The page may be destroyed during the wait; the pointer is then null and just the toast is
    // dropped.
    if (page)
        sayOn(page, QStringLiteral("Сутки ") + Acc::dd(date) + QStringLiteral(" разделены заново"));
    co_return std::nullopt;
}
