/*
 * Shows what the director took or gave to guests, one month at a time, and for treats also records
 * and cancels bonuses. _back says how many months before the current one is chosen; load asks for
 * that month and setTook stores the answer, after which syncHead and syncBody redraw from the
 * members. Moving to another month, adding a bonus and deleting one all end in load, so the
 * figures come from a fresh answer and are not adjusted by hand. Requests can overlap, so each
 * carries a number and a stale answer is dropped.
 */
#include "screens/orvobank/ob_took_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/orvobank/ob_sheets.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/sheet_list_scroll.h"
#include "widgets/skeleton.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

constexpr double kMaxHeightShare = 0.85;

} // namespace

void showTook(QWidget *context, const QString &kind) { runForm(context, new ObTookSheet(kind)); }

ObTookSheet::ObTookSheet(const QString &kind, QWidget *parent) : QWidget(parent), _kind(kind)
{
    setObjectName(QStringLiteral("obTookSheet"));
    setMaximumWidth(kMaxWidth);
    // The draft has its clientId before anything is typed; addBonus replaces it only after a bonus
    // is booked.
    _draft.clientId = newClientId();
    const bool treat = _kind == ObTookKind::treat;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(Tl::Gap::tabs, Tl::Gap::tabs, Tl::Gap::tabs, Tl::Gap::tabs);
    outer->setSpacing(Tl::Gap::tight);
    QLabel *title = textLabel(treat ? QStringLiteral("🎁 Угостил гостей") : QStringLiteral("👤 На себя"), Tl::Text::heading,
                              {.wrap = true, .align = Qt::AlignHCenter});
    title->setObjectName(QStringLiteral("obSheetTitle"));
    outer->addWidget(title);
    _subtitle = textLabel(QString(), Tl::Text::mutedNote, {.wrap = true, .align = Qt::AlignHCenter});
    _subtitle->setObjectName(QStringLiteral("obSheetSubtitle"));
    outer->addWidget(_subtitle);
    outer->addSpacing(Tl::Gap::line);

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tl::Gap::item);

    // Without a treat no form is built, which is why syncHead tests _form before using it or the
    // amount field.
    if (treat) {
        _form = new SheetForm(QString(), QStringLiteral("Записать"));
        _form->setObjectName(QStringLiteral("bonusForm"));
        _form->setEmbedded();
        _form->setContentMaxWidth(kMaxWidth);
        _form->setSubmitKey(QStringLiteral("bonusAdd"));
        _form->setBusyText(QStringLiteral("Записываю…"));
        _form->addField(new FieldLabel(QStringLiteral("🎁 Закинул бонусы гостю")));
        _guest = new FloatingField(QStringLiteral("Гость (логин или имя)"));
        _guest->setObjectName(QStringLiteral("bGuest"));
        _guest->setMaxLength(80);
        // The three fields copy their text into _draft at every change, so addBonus reads the
        // draft and not the widgets.
        connect(_guest, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.guest = t; });
        _form->addField(_guest, QStringLiteral("guest"));
        MoneyField::Options o;
        o.hint = QStringLiteral("₸\u00A00");
        o.fieldKey = QStringLiteral("bAmount");
        o.autofocus = true;
        _amount = new MoneyField(o);
        connect(_amount, &MoneyField::changed, this, [this](const QString &t) { _draft.amount = t; });
        _form->addField(_amount, QStringLiteral("amount"));
        _note = new FloatingField(QStringLiteral("За что (можно пусто)"));
        _note->setObjectName(QStringLiteral("bNote"));
        _note->setMaxLength(200);
        connect(_note, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.note = t; });
        _form->addField(_note, QStringLiteral("note"));
        _form->setOnSubmit(SheetForm::Submit([this] { return addBonus(); }));
        column->addWidget(_form);
    }

    auto *monthRow = new QHBoxLayout;
    monthRow->setSpacing(Tl::Gap::item);
    BtnLook text;
    text.text = true;
    _prev = new Btn(QStringLiteral("‹ раньше"), [this] { earlier(); }, text);
    _prev->setObjectName(QStringLiteral("tookPrev"));
    monthRow->addWidget(_prev);
    _month = textLabel(QString(), Tl::Text::labelStrong, {.align = Qt::AlignCenter});
    _month->setObjectName(QStringLiteral("tookMonth"));
    monthRow->addWidget(_month, 1);
    _next = new Btn(QStringLiteral("позже ›"), [this] { later(); }, text);
    _next->setObjectName(QStringLiteral("tookNext"));
    monthRow->addWidget(_next);
    column->addLayout(monthRow);

    _error = textLabel(QString(), Tl::Text::label.withColor(Tl::red), {.wrap = true});
    _error->setObjectName(QStringLiteral("tookError"));
    _error->hide();
    column->addWidget(_error);

    auto *body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    // Every part of the month stands from the start; a new answer shows or
    // hides them and keeps its lines by name.
    _skeleton = new PageSkeleton;
    _body->addWidget(_skeleton);
    _empty = hintLabel(QString(), QStringLiteral("tookEmpty"));
    _body->addWidget(_empty);
    _bonusLine = hintLabel(QString(), QStringLiteral("tookBonusLine"));
    _body->addWidget(_bonusLine);
    _linesHead = obLabel(treat ? QStringLiteral("Кого угостили") : QStringLiteral("По позициям"));
    _body->addWidget(_linesHead);
    // The place is taken now, with four widgets already in the column, so the lines start at index
    // 4, between their heading and the records heading. Inserting a widget above them later would
    // shift that place.
    _lines = KeptRows<Line>(_body, _body->count());
    _recordsHead = obLabel(QStringLiteral("Все записи"));
    _body->addWidget(_recordsHead);
    _records = new LazyGrid(1, 0, 0);
    _records->setObjectName(QStringLiteral("tookRecords"));
    _body->addWidget(_records);
    column->addWidget(body);
    column->addStretch(1);
    outer->addWidget(sheetListScroll(inner, QStringLiteral("obSheetScroll")), 1);

    // Both run before any answer exists: the month's name stays empty and the skeleton shows until
    // load brings data or a failure.
    syncHead();
    syncBody();
    load();
}

// The height follows the window: 1000 high gives 850. The layout inside scrolls when the month
// needs more.
QSize ObTookSheet::sizeHint() const
{
    const QWidget *w = window();
    const int high = w ? int(w->height() * kMaxHeightShare) : 600;
    return {kMaxWidth, high};
}

// Null while the chosen month has no records to show, so a caller must test the result.
LazyGrid *ObTookSheet::records() const { return _records->isHidden() ? nullptr : _records; }

QString ObTookSheet::error() const { return _error->isHidden() ? QString() : _error->text(); }

// An empty text clears the line and hides it, so this serves for both reporting and resetting.
void ObTookSheet::setError(const QString &text)
{
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

void ObTookSheet::earlier()
{
    // The head changes at once, the rows do not: _took is kept, so the earlier figures stand until
    // the new answer comes.
    ++_back;
    syncHead();
    load();
}

void ObTookSheet::later()
{
    // Zero is the current month, and nothing later can be chosen.
    if (_back == 0)
        return;
    --_back;
    syncHead();
    load();
}

void ObTookSheet::load()
{
    // Each request takes the next number. The constructor's load is 1; two quick presses of the
    // earlier button make 2 and 3, and when answer 2 arrives it no longer equals _asked and is
    // dropped, whichever comes first.
    const int asked = ++_asked;
    runReported(runLoad(_back, asked), QStringLiteral("Orvo Bank: взял и угостил"));
}

QCoro::Task<> ObTookSheet::runLoad(int back, int asked)
{
    QPointer<ObTookSheet> self(this);
    // Copied into the coroutine's frame, so the request does not depend on the sheet staying
    // alive.
    const QString kind = _kind;
    ObTook took;
    try {
        took = co_await loadObTook(kind, back);
    } catch (...) {
        const QString failed = errorText(std::current_exception());
        // Only the month still chosen may say it did not load.
        if (!self || asked != _asked)
            co_return;
        // The flag and the text must be set before syncBody, which reads both to decide on the
        // retry line and its wording.
        _failed = true;
        setError(failed);
        syncBody();
        co_return;
    }
    // A month left behind while its answer was on the way: dropped.
    if (!self || asked != _asked)
        co_return;
    setTook(took);
}

// Any good answer wipes the previous failure, and the data is stored before the two syncs that
// draw from it.
void ObTookSheet::setTook(const ObTook &took)
{
    _failed = false;
    setError(QString());
    _took = took;
    syncHead();
    syncBody();
}

void ObTookSheet::syncHead()
{
    const bool treat = _kind == ObTookKind::treat;
    QString sub = treat ? QStringLiteral("кого и чем угостил директор — по месяцам") : QStringLiteral("взял директор по месяцам");
    if (_took && _took->today > 0)
        sub += QStringLiteral(" · сегодня ") + money(_took->today);
    _subtitle->setText(sub);
    // The name comes from the loaded answer, not from _back, so it agrees with the rows on show.
    _month->setText(_took ? obTookMonthLine(*_took) : QString());
    _next->setVisible(_back > 0);
    if (_form) {
        // The form is for this month only; shown again, the amount takes the cursor.
        const bool shown = _back == 0;
        const bool was = !_form->isHidden();
        _form->setVisible(shown);
        // On the constructor's call the sheet is not visible yet, so nothing is focused here.
        // Later the cursor moves only when the form comes back from hidden, not on an ordinary
        // reload.
        if (shown && !was && isVisible())
            _amount->setFocus();
    }
}

void ObTookSheet::syncBody()
{
    // True only while no month has ever loaded. After a first success a failure appears in the red
    // line alone and the loaded rows stay.
    const bool failedFirst = !_took && _failed;
    _skeleton->setVisible(!_took && !_failed);
    // The retry line goes when it is no longer needed or when the failure now reads differently;
    // with the same wording it is kept.
    if (_retry && (!failedFirst || _retry->text() != _error->text()))
        dropLater(_retry);
    if (failedFirst && !_retry) {
        _retry = new ErrorLine(_error->text());
        _retry->setObjectName(QStringLiteral("tookRetry"));
        connect(_retry, &ErrorLine::retry, this, [this] { load(); });
        _body->addWidget(_retry); // alone on show: everything else is hidden
    }
    const bool treat = _kind == ObTookKind::treat;
    const bool any = _took && !_took->rows.isEmpty();
    _empty->setVisible(_took && !any);
    if (_took && !any)
        _empty->setText(obTookEmpty(_kind, _back));
    // The total includes the bonuses, so the line splits it: a total of 5000 with 2000 in bonuses
    // reads as 3000 for bar and time and 2000 for bonuses.
    const bool bonus = any && treat && _took->bonus > 0;
    _bonusLine->setVisible(bonus);
    if (bonus)
        _bonusLine->setText(QStringLiteral("бар и время ") + money(_took->total - _took->bonus) + QStringLiteral(" · бонусы ")
                            + money(_took->bonus));
    _linesHead->setVisible(any);
    _recordsHead->setVisible(any);
    _records->setVisible(any);

    // Treats are grouped by guest, own takings by item; with no rows the list stays empty and
    // showing it clears the old lines.
    QList<Line> lines;
    if (any && treat)
        for (const ObTookGuest &g : _took->guests)
            lines << Line{obTookGuestLabel(g), g.amount};
    else if (any)
        for (const ObTookItem &i : _took->items)
            lines << Line{obTookItemLabel(i.name, i.qty, i.qtyText), i.amount};
    _lines.show(lines, [](const Line &l) { return l.label; },
                [](const Line &l) { return obLine(l.label, money(l.amount), Tl::text); });

    // Newest first: the list is read from its end.
    const QList<ObTookRecord> rows = any ? QList<ObTookRecord>(_took->rows.crbegin(), _took->rows.crend())
                                         : QList<ObTookRecord>{};
    // Equal records leave the grid as it is, so a reload that changes nothing does not rebuild the
    // cards.
    if (rows == _shownRecords)
        return;
    _shownRecords = rows;
    const QString kind = _kind;
    const QPointer<ObTookSheet> self(this);
    // Cards are made later, as the sheet scrolls, so the function owns copies of the rows and the
    // kind; _took may have been replaced by then.
    _records->setCards(int(rows.size()), [rows, kind, self](int i) -> QWidget * {
        const ObTookRecord &r = rows.at(i);
        std::function<void()> tap;
        // Only a treat record with an id can be deleted; other rows get an empty tap.
        if (kind == ObTookKind::treat && !r.id.isEmpty())
            tap = [self, r] {
                if (self)
                    self->deleteBonus(r);
            };
        auto *kv = new KV(obTookRecordLabel(kind, r), money(r.amount), obTookRecordNote(kind, r), Tl::text, tap);
        kv->setObjectName(r.id.isEmpty() ? QStringLiteral("tookRecord") : QStringLiteral("tookBonus_") + r.id);
        return kv;
    });
}

void ObTookSheet::deleteBonus(const ObTookRecord &record)
{
    // _deleting covers the whole sheet, so while one record is being asked about or cancelled, a
    // tap on another does nothing.
    if (record.id.isEmpty() || _deleting)
        return;
    runReported(runDelete(record), QStringLiteral("Orvo Bank: удалить бонусы"));
}

// The record is taken by value because the coroutine outlives the row whose tap started it.
QCoro::Task<> ObTookSheet::runDelete(ObTookRecord record)
{
    // Held from the press: one question, one cancel.
    const Press press(this, QStringLiteral("delete:") + record.id);
    if (!press)
        co_return;
    QPointer<ObTookSheet> self(this);
    // Set after the hold is won, and from here each way out with the sheet still alive must reset
    // it, or no further bonus could be deleted.
    _deleting = true;
    ConfirmAsk ask;
    ask.title = obBonusAsk(record);
    ask.no = QStringLiteral("Нет");
    ask.yes = QStringLiteral("Удалить");
    ask.danger = true;
    ask.yesKey = QStringLiteral("bonusDelete");
    ask.noKey = QStringLiteral("bonusKeep");
    const ConfirmAnswer answer = co_await askConfirm(this, ask);
    if (!self)
        co_return;
    if (!answer.yes) {
        _deleting = false;
        co_return;
    }
    try {
        co_await postObBonusCancel(record.id);
    } catch (...) {
        const QString failed = errorText(std::current_exception());
        if (self) {
            // The row is still there, since nothing is removed before the cancel succeeds, so the
            // delete can be tried again.
            _deleting = false;
            setError(failed);
        }
        co_return;
    }
    if (!self)
        co_return;
    _deleting = false;
    setError(QString());
    // The row disappears with the new answer, which also brings the month's total and guests up to
    // date.
    load();
}

// A refusal goes back to the form before anything is sent; nullopt means the bonus was booked. A
// failed post leaves as an exception.
QCoro::Task<std::optional<Refusal>> ObTookSheet::addBonus()
{
    if (auto refused = obBonusCheck(_draft))
        co_return refused;
    QPointer<ObTookSheet> self(this);
    const ObBonusDraft draft = _draft;
    // If this throws, the lines below are skipped: the typed text and the clientId stay, so a
    // repeat goes out under the same id.
    co_await postObBonus(draft);
    if (!self)
        co_return std::nullopt;
    // Booked: the next bonus is another one.
    _draft = ObBonusDraft{};
    _draft.clientId = newClientId();
    _guest->clear();
    _amount->clear();
    _note->clear();
    // Clearing the fields fires their change handlers, which write into _draft, so these three are
    // emptied once more afterwards. The handlers do not touch the new clientId.
    _draft.guest.clear();
    _draft.amount.clear();
    _draft.note.clear();
    setError(QString());
    sayOn(this, QStringLiteral("Бонусы записаны"));
    load();
    co_return std::nullopt;
}
