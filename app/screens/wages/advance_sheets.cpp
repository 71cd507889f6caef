/*
 * Holds the sheets for wage advances: giving one, writing one off, the history of all of them, and
 * cancelling one from its history row. The forms keep a draft that the field signals keep up to
 * date, and submit checks and posts that draft. Each draft gets its own client id when its sheet
 * opens. If an answer is lost, the forms refresh the advances provider, which also feeds the
 * history. The three free functions at the end are the way in from a page; the cancel sheet is
 * opened by AdvanceHistRow.
 */
#include "screens/wages/advance_sheets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/data/wages.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/phone.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/sheet_list_scroll.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

// Shared by the giving and the write-off sheet. The limit is 200 characters, and the caller
// connects the field to its own draft.
FloatingField *noteField(const QString &key)
{
    auto *f = new FloatingField(QStringLiteral("Комментарий — необязательно"));
    f->setObjectName(key);
    f->setMaxLength(200);
    return f;
}

} // namespace

// ---- giving ----

GiveAdvanceSheet::GiveAdvanceSheet(const Advances &payload, QWidget *parent)
    : SheetForm(QStringLiteral("Выдать аванс"), QStringLiteral("Выдать"), parent), _drawer(payload.drawer)
{
    setObjectName(QStringLiteral("giveAdvanceSheet"));
    setSubmitKey(QStringLiteral("advSubmit"));
    // One key per opened sheet: a repeat after a lost answer gives the advance once.
    _draft.clientId = newClientId();
    // The start method must be set before the chips and the hint are made, because both read it
    // from the draft.
    _draft.method = advanceStart(payload);

    auto *emp = new QComboBox;
    emp->setObjectName(QStringLiteral("advEmp"));
    // The first entry carries an invalid value, which the handler below turns into nullopt. Going
    // back to «— выберите —» therefore clears an earlier choice instead of keeping its id.
    emp->addItem(QStringLiteral("— выберите —"), QVariant());
    for (const AdvanceStaff &s : payload.staff)
        emp->addItem(s.name, s.id);
    connect(emp, &QComboBox::activated, this, [this, emp](int i) {
        const QVariant v = emp->itemData(i);
        _draft.employeeId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });
    addField(labelledField(QStringLiteral("Кому *"), emp), QStringLiteral("employee"));

    auto *amount = new MoneyField(MoneyField::Options{.fieldKey = QStringLiteral("advAmount")});
    connect(amount, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.amount = t; });
    addField(labelledField(QStringLiteral("Сумма *"), amount), QStringLiteral("amount"));

    PickChips::Options methods;
    // Without a drawer in the payload there is no drawer chip, so the object name for it further
    // down is set under the same condition.
    if (_drawer)
        methods.append({WagePay::drawer, QStringLiteral("Из кассы · в кассе ") + money(_drawer->inCash)});
    methods.append({WagePay::cash, QStringLiteral("Наличными не из кассы")});
    methods.append({WagePay::bank, QStringLiteral("Kaspi")});
    auto *chips = new PickChips(methods, _draft.method);
    chips->setObjectName(QStringLiteral("advMethod"));
    if (_drawer)
        chips->chip(WagePay::drawer)->setObjectName(QStringLiteral("advDrawer"));
    chips->chip(WagePay::cash)->setObjectName(QStringLiteral("advCash"));
    chips->chip(WagePay::bank)->setObjectName(QStringLiteral("advBank"));
    // The draft changes first, since noteText() reads the method from it. _note is created further
    // down, which is fine because this handler runs on a pick, after the constructor is done.
    connect(chips, &PickChips::picked, this, [this, chips](const QVariant &v) {
        _draft.method = v.toString();
        chips->setSelected(v);
        _note->setText(noteText());
    });
    addField(labelledField(QStringLiteral("Откуда"), chips));

    auto *note = noteField(QStringLiteral("advNote"));
    connect(note, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.note = t; });
    addField(note);
    _note = hintLabel(noteText(), QStringLiteral("advHint"));
    addField(_note);
    // The draft is read when the button is pressed, not when the sheet is built, so it holds the
    // latest field values.
    setOnSubmit([this] { return checkedPost(_draft, advanceCheck, postAdvance); });
    // Asked after a lost answer: the advances behind show what was booked.
    setOnDoubt([] { advancesProvider().refresh(); });
}

// The sentence about the drawer comes first and only for a payment from the drawer: for shift 12
// the hint begins with «Из кассы смены №12». The other methods get the common part alone.
QString GiveAdvanceSheet::noteText() const
{
    QString out;
    if (_draft.method == WagePay::drawer && _drawer)
        out = QStringLiteral("Из кассы смены №%1 — запишется расходом кассы «Аванс». ").arg(_drawer->number);
    return out + QStringLiteral("Когда сотрудник будет на смене, при закрытии смены впишут, сколько аванса он закрыл, — "
                                "остаток посчитается сам. Списать можно и здесь: нажмите на сотрудника в «Авансах».");
}

// ---- writing off ----

ManageAdvanceSheet::ManageAdvanceSheet(QWidget *context, const OpenAdvance &entry, QWidget *parent)
    : SheetForm(QStringLiteral("Аванс · ") + entry.name, QStringLiteral("Списать"), parent), _context(context),
      _entry(entry), _draft(holdStart(entry)), _auto(entry.autoHold)
{
    // Two separate writes start from this sheet: the check box posts the automatic deduction at
    // once through flipAuto(), while submit posts the manual write-off through send(). Flipping
    // the box does not close the sheet or send the draft.
    setObjectName(QStringLiteral("manageAdvanceSheet"));
    _draft.clientId = newClientId();
    setSubtitle(QStringLiteral("не возвращено ") + money(entry.left));
    setSubmitKey(QStringLiteral("advHoldSubmit"));

    auto *toggleBox = new QWidget;
    auto *toggleCol = plainColumn(toggleBox, Tl::Gap::tight);
    _toggle = new WrapCheck(QStringLiteral("Вычитать из зарплаты сам"));
    _toggle->setObjectName(QStringLiteral("advAutoToggle"));
    _toggle->setChecked(_auto);
    _toggleLine = hintLabel(QString(), QStringLiteral("advAutoLine"));
    toggleCol->addWidget(_toggle);
    toggleCol->addWidget(_toggleLine);
    // A flip posts at once; the box shows the new value only once it is booked.
    connect(_toggle, &QAbstractButton::clicked, this, [this](bool on) {
        // Qt has already flipped the box when clicked arrives, so it is put back to the booked
        // value. With _auto false, a click gives on = true, the box returns to unchecked, and
        // flipAuto() checks it after the post succeeds.
        _toggle->setChecked(_auto);
        runReported(flipAuto(on), QStringLiteral("advance auto"));
    });
    addField(toggleBox);

    PickChips::Options options;
    // Each unpaid wage gets the key "w" plus its id, so wage 7 is "w7". The object names below,
    // the pick handler and syncChoice() rely on the same form.
    for (const AdvanceWage &w : entry.wages)
        options.append({QStringLiteral("w%1").arg(w.id),
                        QStringLiteral("Из зарплаты за смену ") + wageShift(w.shift) + QStringLiteral(" · ") + money(w.total)});
    options.append({AdvanceHow::returned, QStringLiteral("Вернул деньги")});
    _chips = new PickChips(options, QVariant());
    for (const AdvanceWage &w : entry.wages)
        _chips->chip(QStringLiteral("w%1").arg(w.id))->setObjectName(QStringLiteral("advHoldWage_%1").arg(w.id));
    _chips->chip(AdvanceHow::returned)->setObjectName(QStringLiteral("advHoldReturned"));
    connect(_chips, &PickChips::picked, this, [this](const QVariant &v) {
        const QString key = v.toString();
        // «Вернул деньги» must be tested first, because any other key is read as a wage: mid(1)
        // drops the "w", and "w7" becomes 7.
        if (key == AdvanceHow::returned)
            choose(AdvanceHow::returned, std::nullopt);
        else
            choose(AdvanceHow::wage, key.mid(1).toLongLong());
    });
    addField(labelledField(QStringLiteral("Списать вручную"), _chips));

    auto *amount = new MoneyField(MoneyField::Options{.fieldKey = QStringLiteral("advHoldAmount")});
    _amount = amount;
    connect(amount, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.amount = t; });
    addField(labelledField(QStringLiteral("Сколько списать"), amount), QStringLiteral("amount"));
    auto *note = noteField(QStringLiteral("advHoldNote"));
    connect(note, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.note = t; });
    addField(note);
    _note = hintLabel(QString(), QStringLiteral("advHoldHint"));
    addField(_note);
    // Selects the starting chip and fills the amount and the two hints left empty above. It needs
    // the chips, the amount field and both hints to exist, so it comes after them.
    syncChoice();
    setOnSubmit([this] { return send(); });
    setOnDoubt([] { advancesProvider().refresh(); });
}

// holdChoose() changes the draft, then syncChoice() brings the widgets in line with it. The draft
// leads and the chips follow.
void ManageAdvanceSheet::choose(const QString &how, std::optional<qint64> wageId)
{
    holdChoose(_draft, how, wageId);
    syncChoice();
}

void ManageAdvanceSheet::syncChoice()
{
    // A wage is marked only if the draft also names which one; in all other cases the chip «Вернул
    // деньги» is marked.
    _chips->setSelected(_draft.how == AdvanceHow::wage && _draft.wageId ? QVariant(QStringLiteral("w%1").arg(*_draft.wageId))
                                                                          : QVariant(AdvanceHow::returned));
    _amount->setText(MoneyField::group(_draft.amount));
    // QLineEdit sends no textChanged when the text stays the same. If the field already shows the
    // grouped amount while the draft holds it ungrouped, the signal would not update the draft, so
    // it is copied here.
    _draft.amount = _amount->text();
    _toggleLine->setText(_auto ? QStringLiteral("При закрытии смены вычтется из зарплаты")
                               : QStringLiteral("Сам не вычитается — списываете вручную"));
    // The hint tells what submit will do: reduce an unpaid wage, or just record returned money.
    // The last text also explains why there is no wage to choose.
    if (_draft.how == AdvanceHow::wage)
        _note->setText(QStringLiteral("Сумма вычтется из неоплаченной зарплаты — при оплате сотрудник получит меньше."));
    else if (!_entry.wages.isEmpty())
        _note->setText(QStringLiteral("Сотрудник вернул аванс деньгами — зарплата не меняется."));
    else
        _note->setText(QStringLiteral("Неоплаченной зарплаты у сотрудника нет — можно отметить, что он вернул деньги."));
}

QCoro::Task<> ManageAdvanceSheet::flipAuto(bool on)
{
    // A refused press or a flip already under way ends here, before _flipping is touched, so the
    // running one keeps its flag.
    const Press press(this, QStringLiteral("auto"));
    if (!press || _flipping)
        co_return;
    QPointer<ManageAdvanceSheet> self(this);
    _flipping = true;
    std::optional<QString> failed;
    try {
        co_await postAdvanceAuto(_entry.employeeId, on);
    } catch (const std::exception &e) {
        // The error is kept as text because the toast needs the sheet, and whether that still
        // exists is checked after the try block.
        failed = errorText(e);
    }
    if (!self)
        co_return;
    _flipping = false;
    // After a failure _auto and the box still hold the old value, as the click handler put it
    // back, so there is nothing to undo.
    if (failed) {
        toast(this, *failed);
        co_return;
    }
    _auto = on;
    // setChecked() does not send clicked, so this does not start another post. syncChoice() then
    // updates the line below the box and keeps the amount typed so far.
    _toggle->setChecked(on);
    syncChoice();
}

QCoro::Task<std::optional<Refusal>> ManageAdvanceSheet::send()
{
    if (auto refused = holdCheck(_draft))
        co_return refused;
    // The page and the amount are copied before the wait, since the sheet may be gone afterwards.
    // The toast goes to the page and is skipped if that is gone too. An exception from the post
    // leaves send() before any toast.
    const QPointer<QWidget> context = _context;
    const qint64 amount = amountOf(_draft.amount);
    const std::optional<qint64> left = co_await postAdvanceHold(_draft);
    if (context)
        toast(context, holdToast(amount, left));
    co_return std::nullopt;
}

// ---- history ----

QStringList AdvanceHistRow::lines(const Advance &a)
{
    // The order is fixed: the giving first, with the note at its end if there is one, then a line
    // for each write-off, then the cancellation with its reason. An advance with two write-offs
    // that was later cancelled gives four lines.
    QStringList out;
    QString head = ddmmHhmm(a.at) + QStringLiteral(" · ") + advanceMethodLabel(a.method)
                   + QStringLiteral(" · выдал ") + firstWord(a.by);
    if (!a.note.isEmpty())
        head += QStringLiteral(" · ") + a.note;
    out << head;
    for (const AdvanceWriteOff &w : a.history)
        out << writeOffText(w);
    if (a.cancelled)
        out << QStringLiteral("Отменил ") + firstWord(a.cancelled->by) + QStringLiteral(" ")
                   + ddmmHhmm(a.cancelled->at) + QStringLiteral(" — ") + a.cancelled->reason;
    return out;
}

AdvanceHistRow::AdvanceHistRow(const Advance &a, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("advHist_%1").arg(a.id));
    auto *col = new QVBoxLayout(this);
    // The extra pixel on top leaves room for the hairline that paintEvent() draws there.
    col->setContentsMargins(0, Tl::Gap::head + 1, 0, Tl::Gap::head);
    col->setSpacing(Tl::Gap::hair);
    auto *head = new QHBoxLayout;
    auto *name = textLabel(a.name, Tl::Text::bodyStrong, {.wrap = true});
    if (a.cancelled) {
        QFont f = name->font();
        f.setStrikeOut(true);
        name->setFont(f);
    }
    head->addWidget(name, 1);
    head->addWidget(textLabel(money(a.amount), Tl::Text::bodyBold));
    col->addLayout(head);
    for (const QString &line : lines(a))
        col->addWidget(hintLabel(line));
    auto *status = new QHBoxLayout;
    status->setSpacing(Tl::Gap::line);
    // The cancellation is tested before the rest, so a cancelled advance reads «отменён» whatever
    // is left on it. A rest of zero or less counts as paid off.
    QLabel *state;
    if (a.cancelled)
        state = textLabel(QStringLiteral("отменён"), Tl::Text::noteStrong.withColor(Tl::muted));
    else if (a.left <= 0)
        state = textLabel(QStringLiteral("погашен ✓"), Tl::Text::noteStrong.withColor(Tl::green));
    else
        state = textLabel(QStringLiteral("не возвращено ") + money(a.left), Tl::Text::noteStrong.withColor(Tl::red));
    state->setObjectName(QStringLiteral("advHistState"));
    status->addWidget(state);
    if (a.cancellable()) {
        auto *cancel = new Btn(QStringLiteral("Отменить"), {}, {.text = true, .color = Tl::muted});
        // The handler keeps its own copy of the advance, because the reference passed to the
        // constructor need not live until the press.
        cancel->setOnPressed([cancel, a] { openSheet(cancel, new CancelAdvanceSheet(a)); });
        cancel->setObjectName(QStringLiteral("advCancel_%1").arg(a.id));
        status->addWidget(cancel);
    }
    status->addStretch(1);
    col->addLayout(status);
}

void AdvanceHistRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Tl::hairline, 1));
    // A one-pixel pen centred at 0.5 covers just the first row of pixels; at 0 it would straddle
    // the edge.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}

AdvancesHistory::AdvancesHistory(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("advancesHistorySheet"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(Tl::Gap::wide, Tl::Gap::wide, Tl::Gap::wide, Tl::Gap::wide);
    col->setSpacing(Tl::Gap::card);
    col->addWidget(textLabel(QStringLiteral("История авансов"), Tl::Text::heading, {.align = Qt::AlignCenter}));
    auto *inner = new QWidget;
    // Set before the view is made; sizeHint() and eventFilter() both depend on it.
    _inner = inner;
    auto *innerCol = new QVBoxLayout(inner);
    innerCol->setContentsMargins(0, 0, 0, 0);
    _view = AsyncView::make<Advances>(
        &advancesProvider(),
        [](const Advances &advances) -> QWidget * {
            // An empty history is shown by a label and not a grid. The update callback below tells
            // the two apart by the widget's type.
            if (advances.history.isEmpty())
                return textLabel(QStringLiteral("Авансов пока не было"), Tl::Text::mutedLabel,
                                 {.align = Qt::AlignCenter});
            auto *grid = new LazyGrid(1, 240, 0);
            // Cards may be made long after this callback returns, as rows come into sight, so the
            // factory captures the list by value. QList shares its data, which keeps the copy
            // cheap.
            const QList<Advance> list = advances.history;
            grid->setCards(int(list.size()), [list](int i) -> QWidget * { return new AdvanceHistRow(list[i]); });
            return grid;
        },
        [this](QWidget *view, const Advances &advances) {
            auto *grid = qobject_cast<LazyGrid *>(view);
            // The cast gives null while the label is shown. A change from empty to filled, or from
            // filled to empty, needs the other kind of widget and so a rebuild; from list to list
            // the grid stays and takes new cards.
            if (!grid || advances.history.isEmpty()) {
                _view->rebuildView();
                return;
            }
            const QList<Advance> list = advances.history;
            grid->setCards(int(list.size()), [list](int i) -> QWidget * { return new AdvanceHistRow(list[i]); });
        });
    _view->setLook(AsyncView::Look::Line);
    _view->setPlaceholder([]() -> QWidget * { return new Spinner(24, Tl::bronze); });
    innerCol->addWidget(_view);
    innerCol->addStretch(1);
    col->addWidget(sheetListScroll(inner, QStringLiteral("advHistScroll")), 1);
    // The scroll area keeps its rows' growth to itself: pass it on, so the
    // sheet takes the rows' height once they land.
    inner->installEventFilter(this);
}

bool AdvancesHistory::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends LayoutRequest to the inner widget when its content changes size. updateGeometry()
    // makes the parent ask sizeHint() again; the event itself still goes on to its receiver.
    if (watched == _inner && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

QSize AdvancesHistory::sizeHint() const
{
    // As tall as the rows, at most 80 % of the window's height.
    const int most = window() ? int(window()->height() * 0.8) : 600;
    // Adds up margins, spacing, two text lines for the title and the rows. With margins of 20 and
    // 20, spacing 12, font height 16 and rows of 300 the result is 384. In a window 900 high the
    // cap is 720, so rows of 1000 would give 720 and scroll.
    const QMargins m = layout()->contentsMargins();
    const int natural = m.top() + m.bottom() + layout()->spacing() + fontMetrics().height() * 2
                        + _inner->sizeHint().height();
    return {520, qMin(most, natural)};
}

// ---- cancelling ----

CancelAdvanceSheet::CancelAdvanceSheet(const Advance &a, QWidget *parent)
    : SheetForm(QStringLiteral("Отменить аванс ") + firstNameGenitive(a.name) + QStringLiteral(" ") + money(a.amount) + QStringLiteral("?"),
                QStringLiteral("Отменить аванс"), parent)
{
    setObjectName(QStringLiteral("cancelAdvanceSheet"));
    setSubmitKey(QStringLiteral("advCancelSubmit"));
    setDanger(true);
    _draft.id = a.id;
    // Made once per opened sheet, so pressing submit again after a failure repeats the same id.
    _draft.clientId = newClientId();
    auto *reason = new FloatingField(QStringLiteral("Причина *"));
    reason->setObjectName(QStringLiteral("advCancelReason"));
    connect(reason, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.reason = t; });
    addField(reason, QStringLiteral("reason"));
    // Queued, so the focus is set from the event loop after the constructor has returned. The
    // field is the call's context object, so the call is dropped if the field is deleted first.
    QMetaObject::invokeMethod(reason, [reason] { reason->setFocus(); }, Qt::QueuedConnection);
    // The hint depends on where the money came from: an advance from the drawer was booked as a
    // drawer expense, the others concern the wage alone.
    addField(hintLabel(a.method == WagePay::drawer ? QStringLiteral("Расход «Аванс» вернётся в кассу (пока та смена открыта).")
                                                  : QStringLiteral("Аванс больше не будет вычитаться из зарплаты.")));
    setOnSubmit([this] { return checkedPost(_draft, advanceCancelCheck, postAdvanceCancel); });
    // After a lost answer the refreshed history shows whether the cancellation went through.
    setOnDoubt([] { advancesProvider().refresh(); });
}

void giveAdvance(QWidget *context, const Advances &payload) { openSheet(context, new GiveAdvanceSheet(payload)); }

void manageAdvance(QWidget *context, const OpenAdvance &entry)
{
    // Its toasts go to the page: the card that opened it may be rebuilt meanwhile.
    openSheet(context, new ManageAdvanceSheet(SheetHost::pageOf(context), entry));
}

// The sheet takes no payload: it reads the advances provider itself and so follows later refreshes
// while it is open.
void advancesHistory(QWidget *context) { openSheet(context, new AdvancesHistory); }
