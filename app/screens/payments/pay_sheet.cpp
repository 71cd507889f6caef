/*
 * Builds the form that records a payment, either for one month of a reminder or as a one-off
 * expense, and posts it. The inputs all write into one _draft, and edits of an amount or of the
 * full tick also run changed(), which brings the tick, the summary and the receipt block in line
 * with that draft. Receipt fields are thrown away and made again when the file list or the Kaspi
 * state changes, so the draft, not the widgets, holds the files. On submit, send() checks the
 * draft, posts a copy of it and shows a toast on the context widget.
 */
#include "screens/payments/pay_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/data/payments.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/write_run.h"

namespace {

// Text that is empty or not an ISO date gives an invalid QDate, which the constructor tests before
// it falls back to the club's clock.
QDate dayOf(const QString &ymd) { return QDate::fromString(ymd, Qt::ISODate); }

// Only cash and kaspi have notes of their own. Any other key falls through to the last text, so a
// further way in the payload needs its own branch if that text does not fit it.
QString wayNote(const QString &key)
{
    if (key == PayWay::cash)
        return QStringLiteral("из «Отложенного нала» · не из кассы смены");
    if (key == PayWay::kaspi)
        return QStringLiteral("с Kaspi ИП · нужна квитанция");
    return QStringLiteral("не из денег клуба — Orvo Bank не трогаем");
}

// A drop-down of texts, the chosen one shown even when the list lacks it.
QComboBox *textBox(const QString &key, const QStringList &items, const QString &value)
{
    auto *box = new QComboBox;
    box->setObjectName(key);
    // The box asks for the width of about eight characters instead of its longest item, so a long
    // category cannot widen the sheet. The Expanding policy then lets it fill the row.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The text is stored as the item's data too, because findData() below and the activated
    // handlers read the data.
    for (const QString &item : items)
        box->addItem(item, item);
    int at = box->findData(value);
    // findData() gives -1 for a value the list lacks. With items A and B and the value C the box
    // becomes C, A, B with C chosen.
    if (at < 0) {
        box->insertItem(0, value, value);
        at = 0;
    }
    box->setCurrentIndex(at);
    return box;
}

} // namespace

// Fields appear in the order they are added here. changed() uses _summary and _receipts without a
// null test, and setDate() does the same with _date, so those must be created before the first
// call of either.
MonthPaySheet::MonthPaySheet(QWidget *context, const Payments &payload, const std::optional<Reminder> &reminder,
                             QWidget *parent)
    : SheetForm(reminder ? QStringLiteral("Оплатить: ") + reminder->title : QStringLiteral("Разовый платёж"),
                QString(), parent),
      _context(context), _draft(monthPayStart(payload, reminder))
{
    setObjectName(QStringLiteral("monthPaySheet"));
    setSubmitKey(QStringLiteral("paySubmit"));
    // When part of the month is already paid, this payment adds to it, so the button speaks of
    // putting money in rather than of the month being paid.
    setSubmitLabel(_draft.already > 0 ? QStringLiteral("Внести") : QStringLiteral("Оплачено"));
    if (reminder) {
        QString sub = QStringLiteral("За ") + monthName(_draft.period).toLower() + QStringLiteral(" · ") + reminder->win;
        if (reminder->last)
            sub += QStringLiteral(" · в прошлый раз ") + money(*reminder->last);
        setSubtitle(sub);
    } else {
        setSubtitle(QStringLiteral("Расход клуба, которого нет в списке"));
        auto *title = new FloatingField(QStringLiteral("За что *"));
        title->setObjectName(QStringLiteral("payTitle"));
        title->setPlaceholderText(QStringLiteral("Например: ремонт кондиционера"));
        connect(title, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.title = t; });
        addField(title, QStringLiteral("title"));
        auto *category = textBox(QStringLiteral("payCategory"), payload.categories, _draft.category);
        // activated fires only when the user picks an item, so filling the box writes nothing into
        // the draft, which already holds the starting category.
        connect(category, &QComboBox::activated, this,
                [this, category](int i) { _draft.category = category->itemData(i).toString(); });
        addField(labelledField(QStringLiteral("Категория"), category));
    }

    if (_draft.already > 0) {
        QString line = QStringLiteral("Уже внесено ") + money(_draft.already);
        // With 30000 paid of a usual 50000 the line says 20000 is left. With 60000 paid the
        // difference is -10000 and max() shows 0. Without a usual sum only the paid amount is
        // named.
        if (_draft.usual > 0)
            line += QStringLiteral(" из ") + money(_draft.usual) + QStringLiteral(" — осталось ")
                    + money(std::max<qint64>(0, _draft.usual - _draft.already));
        addField(textLabel(line, Tl::Text::label.withColor(Tl::amber), {.wrap = true}));
    }
    addField(textLabel(QStringLiteral("Как оплатили — можно разделить на части"), Tl::Text::bodyBold, {.wrap = true}));

    // One field per way; the first refusal about amounts focuses the first.
    QWidget *firstAmount = nullptr;
    for (const PayWayOption &w : payload.ways) {
        MoneyField::Options o;
        o.fieldKey = QStringLiteral("payPart_") + w.key;
        auto *field = new MoneyField(o);
        QString start;
        for (const auto &[key, text] : _draft.amounts)
            if (key == w.key)
                start = text;
        // The start text is set before the signal is connected. The other way round, a non-empty
        // amount would call changed() while _summary is still null.
        field->setText(MoneyField::group(start));
        // The handler outlives the loop and the payload reference, so it captures its own copy of
        // the key. It updates an existing entry of _draft.amounts and adds none, so the draft
        // needs an entry for each way by now.
        const QString key = w.key;
        connect(field, &QLineEdit::textChanged, this, [this, key](const QString &t) {
            for (auto &entry : _draft.amounts)
                if (entry.first == key)
                    entry.second = t;
            changed();
        });
        auto *box = new QWidget;
        auto *col = plainColumn(box, Tl::Gap::tight);
        col->addWidget(labelledField(w.label, field));
        col->addWidget(hintLabel(wayNote(w.key)));
        addField(box);
        if (!firstAmount)
            firstAmount = field;
    }
    // firstAmount stays null when the payload offers no ways, and then there is nothing to bind.
    if (firstAmount)
        bindField(QStringLiteral("amounts"), firstAmount);

    _summary = textLabel(QString(), Tl::Text::label.withColor(Tl::soft), {.wrap = true});
    _summary->setObjectName(QStringLiteral("paySummary"));
    addField(_summary);

    // The day and the month one under the other: side by side they would
    // not fit a phone's sheet.
    auto *when = new QWidget;
    auto *whenRow = plainColumn(when, Tl::Gap::item);
    BtnLook dateLook;
    dateLook.icon = QStringLiteral("calendar_today");
    // The button starts without a label; setDate() below writes it.
    _date = new Btn(QString(), [this] { runReported(pickDay(), QStringLiteral("payment day")); }, dateLook);
    _date->setObjectName(QStringLiteral("payDate"));
    whenRow->addWidget(_date);
    // A one-off belongs to no reminder's month, so it gets neither this box nor the full tick.
    if (!_draft.oneOff()) {
        auto *period = new QComboBox;
        period->setObjectName(QStringLiteral("payPeriod"));
        period->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        period->setMinimumContentsLength(8);
        for (const QString &m : _draft.periods)
            period->addItem(QStringLiteral("за ") + monthName(m).toLower(), m);
        period->setCurrentIndex(qMax(0, period->findData(_draft.period)));
        // The tick's label names the month being closed, so it has to follow the choice. _full is
        // created further down, but the handler reads the member only when the user picks.
        connect(period, &QComboBox::activated, this, [this, period](int i) {
            _draft.period = period->itemData(i).toString();
            if (_full)
                _full->setText(QStringLiteral("Оплачено полностью — закрыть ") + monthShort(_draft.period));
        });
        whenRow->addWidget(period);
    }
    addField(when);
    // The club's business day from the payload; the club's clock without one.
    _today = dayOf(payload.today);
    if (!_today.isValid())
        _today = clubClock(clockNow()).date();
    // This needs both _today, which sets the allowed range, and _date, which takes the label.
    setDate(_today);

    _receipts = new QWidget;
    _receipts->setObjectName(QStringLiteral("payReceipts"));
    _receiptsColumn = plainColumn(_receipts, Tl::Gap::item);
    addField(_receipts);

    auto *comment = new FloatingField(QStringLiteral("Комментарий"));
    comment->setObjectName(QStringLiteral("payComment"));
    comment->setPlaceholderText(QStringLiteral("Необязательно"));
    connect(comment, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.comment = t; });
    addField(comment);

    if (reminder && reminder->stats) {
        QString note = QStringLiteral("Сумма меняется");
        // A count of 0 means there are no past sums to quote, so only the general sentence is
        // shown.
        if (reminder->stats->count > 0)
            note += QStringLiteral(": в прошлый раз ") + money(reminder->stats->last) + QStringLiteral(", в среднем ")
                    + money(reminder->stats->avg) + QStringLiteral(" (за ") + QString::number(reminder->stats->count)
                    + QStringLiteral(" мес.)");
        addField(hintLabel(note + QStringLiteral(" — впишите сумму по квитанции."), QStringLiteral("payVaries")));
    }
    if (!_draft.oneOff()) {
        _full = new WrapCheck(QStringLiteral("Оплачено полностью — закрыть ") + monthShort(_draft.period));
        _full->setObjectName(QStringLiteral("payFull"));
        _full->setChecked(_draft.full);
        // clicked comes from the user and not from setChecked(), so the tick that changed() sets
        // by itself never marks the draft as touched.
        connect(_full, &QAbstractButton::clicked, this, [this](bool on) {
            _draft.touched = true;
            _draft.full = on;
            changed();
        });
        auto *box = new QWidget;
        auto *col = plainColumn(box, Tl::Gap::tight);
        col->addWidget(_full);
        col->addWidget(hintLabel(QStringLiteral("Снимите галочку, если вносите часть — доплатите позже.")));
        addField(box);
    }
    // changed() rebuilds the receipts only when the Kaspi state differs from _shownKaspi. Without
    // this call a draft with no Kaspi part would open with an empty receipt block.
    rebuildReceipts();
    changed();
    setOnSubmit([this] { return send(); });
    setOnDoubt([] { paymentsProvider().refresh(); });
}

// Brings what depends on the draft up to date after an amount or the tick changes.
// monthPayFollowTotal() goes first because the tick and the summary are read from the draft it is
// given.
void MonthPaySheet::changed()
{
    monthPayFollowTotal(_draft);
    if (_full && _full->isChecked() != _draft.full) {
        // The tick is being matched to the draft here, so its toggled signal is held back for the
        // call.
        const QSignalBlocker quiet(_full);
        _full->setChecked(_draft.full);
    }
    const QString summary = monthPaySummary(_draft);
    _summary->setText(summary);
    _summary->setVisible(!summary.isEmpty());
    const bool kaspi = monthPayAnyKaspi(_draft);
    const bool hidden = monthPayAllCash(_draft);
    // The heading and the hint depend on Kaspi. Rebuilding only when that flips leaves the file
    // fields alone while the user types further digits.
    if (kaspi != _shownKaspi) {
        _shownKaspi = kaspi;
        rebuildReceipts();
    }
    // Hiding the block removes no file from the draft, so the files show again once the payment is
    // no longer all cash.
    _receipts->setVisible(!hidden);
    updateGeometry();
}

// Draws the block from _draft.files: one numbered field per file, then an add field while there is
// room. Two files give payFile_1, payFile_2 and payFileAdd; at maxFiles the add field is left out.
void MonthPaySheet::rebuildReceipts()
{
    clearLayout(_receiptsColumn);
    _shownKaspi = monthPayAnyKaspi(_draft);
    _receiptsColumn->addWidget(textLabel(_shownKaspi ? QStringLiteral("Чек оплаты с Kaspi — до 3 файлов")
                                                     : QStringLiteral("Чек оплаты (необязательно) — до 3 файлов"),
                                         Tl::Text::bodyBold, {.wrap = true}));
    for (int i = 0; i < _draft.files.size(); ++i) {
        auto *field = new DocField(QStringLiteral("Файл %1").arg(i + 1), QStringLiteral("payFile_%1").arg(i + 1));
        field->setDoc(_draft.files.at(i));
        // The document is set before connecting, so loading it does not come back as an edit. The
        // captured i is the file's place in the list as drawn now, and each setFile() queues a
        // redraw with new numbers.
        connect(field, &DocField::changed, this, [this, field, i] { setFile(i, field->doc()); });
        _receiptsColumn->addWidget(field);
    }
    if (_draft.files.size() < MonthPayDraft::maxFiles) {
        auto *add = new DocField(_draft.files.isEmpty() ? QStringLiteral("Чек оплаты") : QStringLiteral("Ещё файл"),
                                 QStringLiteral("payFileAdd"));
        // The current size is one past the last index, which setFile() takes as a request to
        // append.
        connect(add, &DocField::changed, this, [this, add] { setFile(int(_draft.files.size()), add->doc()); });
        _receiptsColumn->addWidget(add);
    }
    if (_shownKaspi)
        _receiptsColumn->addWidget(hintLabel(QStringLiteral("Нет чека под рукой — оплатите без него: платёж будет в "
                                                            "«Оплачен, чек в обработке», пока не загрузите."),
                                             QStringLiteral("payNoReceipt")));
    updateGeometry();
}

// An index past the end appends, a document at an existing index replaces, and no document there
// removes. From files a and b, setFile(2, c) gives a, b, c, while setFile(0, nullopt) leaves b,
// which the redraw then shows as file 1.
void MonthPaySheet::setFile(int index, std::optional<PickedDoc> doc)
{
    if (index >= _draft.files.size()) {
        if (doc && _draft.files.size() < MonthPayDraft::maxFiles)
            _draft.files << *doc;
    } else if (doc) {
        _draft.files[index] = *doc;
    } else {
        _draft.files.removeAt(index);
    }
    // The field that told us is rebuilt after its own signal has returned.
    QMetaObject::invokeMethod(this, [this] { rebuildReceipts(); }, Qt::QueuedConnection);
}

QDate MonthPaySheet::lastDay() const { return _today; }

QDate MonthPaySheet::firstDay() const { return _today.addDays(-365); }

// Holds the day between firstDay() and lastDay(), so a day after today becomes today. The draft
// keeps it as ISO text, which pickDay() parses back, while the button shows day, month and year.
void MonthPaySheet::setDate(QDate day)
{
    const QDate held = clampDate(day, firstDay(), lastDay());
    _draft.date = held.toString(Qt::ISODate);
    _date->setText(QStringLiteral("Дата оплаты: ") + held.toString(QStringLiteral("dd.MM.yyyy")));
}

QCoro::Task<> MonthPaySheet::pickDay()
{
    const DateBounds bounds{firstDay(), lastDay()};
    return pickDateInto(this, QStringLiteral("Дата оплаты"), dayOf(_draft.date), bounds, [this](QDate d) { setDate(d); });
}

// A returned refusal means nothing was posted; nullopt means the post came back. If the post
// throws, the exception leaves through co_await and no toast is shown.
QCoro::Task<std::optional<Refusal>> MonthPaySheet::send()
{
    if (auto refused = monthPayCheck(_draft))
        co_return refused;
    // The context and the draft are copied into the coroutine, and after co_await only these
    // locals are used. So the toast matches what was sent, and the rest can run even if the sheet
    // is gone by then.
    const QPointer<QWidget> context = _context;
    const MonthPayDraft draft = _draft;
    // The same clientId on a repeat after a lost answer: the payment is booked once.
    const MonthPayAnswer answer = co_await postMonthPay(draft);
    if (context)
        sayOn(context, monthPayToast(draft, answer));
    co_return std::nullopt;
}
