/*
 * Turns forgiven debts and treat deposits into one list of clickable rows, built once in the
 * constructor. Red::treatRows fixes the order and says which of the two source lists a row points
 * into. A debt row hands its bill back to the caller through onDetail, while a deposit row builds
 * its own read-only sheet with depositSheet. The static text helpers work on the records alone, so
 * they need no view.
 */
#include "screens/redzone/red_treats.h"

#include <QLabel>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/text_style.h"

TreatHistory::TreatHistory(const QList<Debt> &forgiven, const QList<TreatDeposit> &deposits,
                           std::function<void(const Debt &)> onDetail, QWidget *sheetContext, QWidget *parent)
    : Block(QStringLiteral("🎁 Угостили"),
            QStringLiteral("Простили без денег: долги и депозиты «Угостил гостя» — кто решил и почему"), parent),
      _sheetContext(sheetContext)
{
    setObjectName(QStringLiteral("redTreats"));
    const QList<TreatRow> rows = Red::treatRows(forgiven, deposits);
    // With no rows the block holds just the note, and the constructor ends before the loop.
    if (rows.isEmpty()) {
        auto *empty = new EmptyNote(QStringLiteral("Пока никого не угощали"));
        empty->setObjectName(QStringLiteral("redTreatsEmpty"));
        addWidget(empty);
        return;
    }
    for (const TreatRow &row : rows) {
        if (row.forgiven) {
            // row.index counts within forgiven here and within deposits further down, so
            // row.forgiven has to be checked before indexing. The click handler copies the bill,
            // since the caller's list may be gone by the time of a click.
            const Debt &d = forgiven[row.index];
            auto *line = new KV(whoOf(d.guest, d.phone), money(d.treat ? d.treat->amount : 0), forgivenNote(d), std::nullopt,
                                [onDetail, d] { if (onDetail) onDetail(d); });
            line->setObjectName(QStringLiteral("treatDebt_") + d.id);
            addWidget(line);
            continue;
        }
        const TreatDeposit &t = deposits[row.index];
        // The click handler holds a weak pointer, because it falls back to this view when the
        // sheet context is missing or already destroyed.
        const QPointer<TreatHistory> self(this);
        auto *line = new KV(whoOf(t.guest, t.phone), money(t.amount), depositNote(t), std::nullopt, [self, t] {
            if (!self)
                return;
            // Over the page, so a reload that redraws this tab leaves it open.
            openSheet(self->_sheetContext ? self->_sheetContext.data() : self.data(), depositSheet(t));
        });
        line->setObjectName(QStringLiteral("treatTab_") + t.id);
        addWidget(line);
    }
}

QString TreatHistory::whoOf(const QString &guest, const QString &phone)
{
    return phone.isEmpty() ? guest : guest + QStringLiteral(" · ") + phone;
}

QString TreatHistory::forgivenNote(const Debt &debt)
{
    // A debt without treat data falls back to an empty record, so the note is still built instead
    // of reading an empty optional.
    const RedTreat treat = debt.treat.value_or(RedTreat{});
    QString note = QStringLiteral("простили долг · ") + treat.by + QStringLiteral(" · ") + ddmmHhmm(treat.at);
    // Forgiving asks for a reason; an old record without one ends at the time.
    if (!treat.reason.isEmpty())
        note += QStringLiteral(" — ") + treat.reason;
    return note;
}

QString TreatHistory::depositNote(const TreatDeposit &deposit)
{
    QString note = QStringLiteral("депозит «Угостил гостя» ") + money(deposit.limit) + QStringLiteral(" · ") + deposit.by
                   + QStringLiteral(" · ") + ddmmHhmm(deposit.at);
    if (!deposit.reason.isEmpty())
        note += QStringLiteral(" — ") + deposit.reason;
    return note;
}

SheetForm *TreatHistory::depositSheet(const TreatDeposit &deposit)
{
    // The form is created without a parent, so whoever calls this takes it over; here the row's
    // click passes it straight to openSheet.
    auto *form = new SheetForm(QStringLiteral("🎁 ") + deposit.guest, QStringLiteral("Закрыть"));
    form->setObjectName(QStringLiteral("treatSheet"));
    // The first sum is what was taken and the second is the deposit's limit.
    form->setSubtitle(QStringLiteral("Угостили на ") + money(deposit.amount) + QStringLiteral(" из ") + money(deposit.limit));
    form->setSubmitKey(QStringLiteral("treatClose"));
    for (const RedLine &l : deposit.lines)
        form->addField(new KV(l.label, money(l.amount)));
    // An empty list gets a line of its own, so the sheet says outright that nothing was taken.
    if (deposit.lines.isEmpty()) {
        auto *nothing = textLabel(QStringLiteral("Ничего не брал"), Tl::Text::mutedNote, {.wrap = true});
        nothing->setObjectName(QStringLiteral("treatNothing"));
        form->addField(nothing);
    }
    form->addField(new KV(QStringLiteral("Открыл"), deposit.openedBy + QStringLiteral(", ") + ddmmHhmm(deposit.openedAt)));
    form->addField(new KV(QStringLiteral("Закрыл"), deposit.by + QStringLiteral(", ") + ddmmHhmm(deposit.at)));
    if (!deposit.reason.isEmpty()) {
        auto *why = new KV(QStringLiteral("За что"), deposit.reason);
        why->setObjectName(QStringLiteral("treatWhy"));
        form->addField(why);
    }
    // Nothing is sent: the button only closes.
    form->setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    return form;
}
