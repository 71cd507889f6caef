/*
 * Builds the sheets for closing a treat, writing off a prepaid bill and removing a line, each
 * working on its own copy of the bill. A constructor fixes the figures, adds the fields, and hands
 * save() to SheetForm as the submit action. In the two prepaid sheets a picked chip changes one
 * member (_keep or _mode), and sync() or setMode() redraws the texts from it, so the button names
 * what save() will do. That redraw also gives the button its first label, so it has to run once
 * the fields exist. Both sheets close a treat through closeTreat(), whose toast goes to the
 * context widget and not to the sheet.
 */
#include "screens/bills/treat_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/form_fields.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/stepper.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// Shared by both sheets that close a treat. They append a sentence about the rest to it, which is
// why those additions begin with a space.
const QString kTreatNote = QStringLiteral(
    "Гость ничего не платит — касса не меняется. Счёт уйдёт в «Неоплаченные счета → 🎁 Угостили». "
    "Товар Langame спишите в Langame как угощение.");

// The bill's lines and what the guest took, as both sheets list them.
QWidget *billLines(const Tab &tab)
{
    auto *box = new QWidget;
    auto *col = plainColumn(box, Tl::Gap::tight);
    for (const TimeLine &t : tab.time)
        col->addWidget(new KV(t.label, money(t.amount)));
    // The row shows the line's sum, not the piece price: 3 pieces at 150 read "×3" and 450. The
    // total below is taken from the bill and not added up from these rows.
    for (const BarLine &i : tab.items)
        col->addWidget(new KV(i.name + QStringLiteral(" ×") + QString::number(i.qty), money(i.qty * i.price)));
    col->addWidget(new KV(QStringLiteral("Взял"), money(tab.total)));
    return box;
}

FloatingField *commentField()
{
    auto *f = new FloatingField(QStringLiteral("Комментарий"));
    f->setObjectName(QStringLiteral("treatComment"));
    f->setPlaceholderText(QStringLiteral("Необязательно"));
    return f;
}

// The rest is read only when keep is set, so a caller closing without keeping may pass any value
// for it.
QString treatToast(const Tab &tab, bool keep, qint64 rest)
{
    QString text = QStringLiteral("🎁 ") + tab.guest + QStringLiteral(": угостили на ") + money(tab.total);
    if (keep)
        text += QStringLiteral(" · остаток ") + money(rest) + QStringLiteral(" — в «Депозитах»");
    return text;
}

// All parameters are taken by value because they must live in the coroutine's frame while the
// request is under way. The context may be destroyed in that time; QPointer then turns null
// instead of dangling. The toast is reached only if the post did not throw.
QCoro::Task<> closeTreat(Tab tab, TreatClose close, qint64 rest, QPointer<QWidget> context)
{
    co_await postTreatClose(tab.id, close);
    sayOn(context, treatToast(tab, close.keep, rest));
}

// An answer's own figures win over those of the sheet: if the sheet showed 300 and the answer says
// 450 with 50 left, the toast says 450 and 50. Without an answer no rest is named.
QString writeoffToast(const PrepayFigures &f, const std::optional<WriteoffAnswer> &done)
{
    // A silent answer: the sum the sheet showed was written off.
    if (!done)
        return QStringLiteral("Списано ") + money(f.toWriteOff);
    return QStringLiteral("Списано ") + money(done->amount) + QStringLiteral(" · остаток ")
           + (f.treat ? QStringLiteral("угощения") : QStringLiteral("депозита")) + QLatin1Char(' ') + money(done->left);
}

// Gives an empty string for a bill without treat data, so callers test isEmpty() and leave the
// reason row out.
QString reasonOf(const Tab &tab) { return tab.treat ? tab.treat->reason : QString(); }

} // namespace

// ---- treat close ----

TreatSheet::TreatSheet(Tab tab, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("🎁 Гость уходит · ") + tab.guest + QStringLiteral(" · ") + pcName(tab), QString(), parent),
      _tab(std::move(tab)), _context(context), _rest(_tab.white - _tab.total), _over(_tab.total > _tab.white)
{
    // The base class has built the title from tab before tab was moved into _tab, so the body must
    // read _tab only. With a treat of 500, a total of 300 gives a rest of 200; a total of 650
    // gives -150 and sets _over; a total of 500 gives 0 and is not over.
    setObjectName(QStringLiteral("treatSheet"));
    setSubtitle(_tab.guest + QStringLiteral(" · угощение ") + money(_tab.white));
    setSubmitKey(QStringLiteral("treatSubmit"));
    setBusyText(QStringLiteral("Закрываю…"));

    QWidget *lines = billLines(_tab);
    // More rows are appended to the list that billLines() built. The unchecked cast relies on that
    // box having a QVBoxLayout, so a change of layout there must be followed here.
    auto *col = static_cast<QVBoxLayout *>(lines->layout());
    col->addWidget(new KV(QStringLiteral("Угощение клуба"), money(_tab.white)));
    if (!_over)
        col->addWidget(new KV(QStringLiteral("Остаток угощения"), money(_rest)));
    if (!reasonOf(_tab).isEmpty())
        col->addWidget(new KV(QStringLiteral("За что"), reasonOf(_tab)));
    addField(lines);

    // There is a choice only when something is left. In the other cases _chips stays null and
    // _keep stays false.
    if (!_over && _rest > 0) {
        _chips = new PickChips({{false, QStringLiteral("🎁 Не оставлять")},
                                {true, QStringLiteral("🏦 Оставить ") + money(_rest) + QStringLiteral(" в клубе")}},
                               false);
        _chips->setObjectName(QStringLiteral("treatKeep"));
        _chips->chip(false)->setObjectName(QStringLiteral("treatKeep_no"));
        _chips->chip(true)->setObjectName(QStringLiteral("treatKeep_yes"));
        // The choice is stored before sync() runs, because sync() reads _keep and not the chip's
        // value.
        connect(_chips, &PickChips::picked, this, [this](const QVariant &v) {
            _keep = v.toBool();
            sync();
        });
        addField(_chips);
    }
    // When the treat is exceeded, neither the comment field nor the note is created, so both
    // pointers stay null. sync() tests _note for this, and save() returns before it touches
    // _comment.
    if (_over) {
        auto *red = textLabel(QStringLiteral("Взято на ") + money(_tab.total - _tab.white)
                                  + QStringLiteral(" больше угощения — уберите лишнее из счёта или откройте гостю счёт на остальное."),
                              Tl::Text::label.withColor(Tl::red), {.wrap = true});
        red->setObjectName(QStringLiteral("treatOver"));
        addField(red);
    } else {
        _comment = commentField();
        addField(_comment);
        _note = hintLabel(QString(), QStringLiteral("treatNote"));
        addField(_note);
    }
    setOnSubmit([this] { return save(); });
    // Comes last: the base got an empty submit text, and the note was created empty.
    sync();
}

// Derives the chips, note and button from _keep and _over, so it can be run again at any time.
// With a treat of 500 and 300 taken, the button offers to keep 200, or names the 300 given without
// money.
void TreatSheet::sync()
{
    if (_chips)
        _chips->setSelected(_keep);
    if (_note)
        _note->setText(kTreatNote
                       + (_keep ? QStringLiteral(" Остаток ") + money(_rest)
                                      + QStringLiteral(" останется угощением на этого гостя — в «Депозитах», как оставленный депозит.")
                                : QString()));
    setSubmitLabel(_over   ? QStringLiteral("Понятно")
                   : _keep ? QStringLiteral("Закрыть и оставить ") + money(_rest) + QStringLiteral(" в клубе")
                           : QStringLiteral("Угостил — ") + money(_tab.total) + QStringLiteral(" без денег"));
}

QCoro::Task<std::optional<Refusal>> TreatSheet::save()
{
    // This test has to stay ahead of the code below, which uses _comment without a null check.
    if (_over)
        co_return std::nullopt; // nothing to send: the cashier read the warning
    TreatClose close;
    close.comment = _comment->text();
    close.keep = _keep;
    // The bill, the rest and the context are passed as copies, and no member is read after the
    // wait.
    co_await closeTreat(_tab, close, _rest, _context);
    co_return std::nullopt;
}

// ---- write-off ----

WriteoffSheet::WriteoffSheet(Tab tab, QWidget *context, std::shared_ptr<bool> leaving, QWidget *parent)
    : SheetForm((tab.isTreat() ? QStringLiteral("🎁 ") : QString()) + QStringLiteral("Списать · ") + tab.guest
                    + QStringLiteral(" · ") + pcName(tab),
                QString(), parent),
      _tab(std::move(tab)), _context(context), _leaving(std::move(leaving)), _f(prepayFigures(_tab)),
      _clientId(newClientId()), _mode(_f.toWriteOff > 0 ? Mode::Stay : Mode::Off)
{
    // Members are initialised in the order the header declares them: _f is computed from _tab and
    // _mode from _f, so that order must be kept. The sheet starts on Stay when there is something
    // to write off, otherwise on Off.
    setObjectName(QStringLiteral("writeoffSheet"));
    setSubtitle((_f.treat ? QStringLiteral("угощение ") : QStringLiteral("депозит ")) + money(_f.prepay));
    setSubmitKey(QStringLiteral("writeoffSubmit"));
    setBusyText(QStringLiteral("Списываю…"));

    QWidget *lines = billLines(_tab);
    auto *col = static_cast<QVBoxLayout *>(lines->layout());
    if (_f.woSum > 0)
        col->addWidget(new KV(QStringLiteral("Уже списано раньше"), money(_f.woSum)));
    // Kept in a member because setMode() hides this row once the guest is leaving.
    _now = new KV(QStringLiteral("Списать сейчас"), money(_f.toWriteOff));
    _now->setObjectName(QStringLiteral("writeoffNow"));
    col->addWidget(_now);
    col->addWidget(new KV(_f.treat ? QStringLiteral("Угощение клуба") : QStringLiteral("Депозит"), money(_f.prepay)));
    if (_f.isShort()) {
        // The sign is turned round for display: a left of -150 reads as 150 lacking.
        auto *lack = new KV(QStringLiteral("Не хватает"), money(-_f.left), {}, Tl::red);
        lack->setObjectName(QStringLiteral("writeoffShort"));
        col->addWidget(lack);
    } else {
        col->addWidget(new KV(_f.treat ? QStringLiteral("Остаток угощения") : QStringLiteral("Остаток депозита"),
                              money(_f.left)));
    }
    if (_f.treat && !reasonOf(_tab).isEmpty())
        col->addWidget(new KV(QStringLiteral("За что"), reasonOf(_tab)));
    addField(lines);

    // A short bill gets no chips and no comment field; the mode then keeps its starting value and
    // save() ignores it.
    if (!_f.isShort()) {
        PickChips::Options options;
        // The same condition picks the starting mode in the initialiser, so the chip selected at
        // first is among the options. Off is offered in both branches below.
        if (_f.toWriteOff > 0)
            options.append({int(Mode::Stay), QStringLiteral("Гость ещё здесь")});
        if (_f.treat) {
            options.append({int(Mode::Off), QStringLiteral("🎁 Уходит — не оставлять")});
            if (_f.left > 0)
                options.append({int(Mode::Keep), QStringLiteral("🏦 Уходит — оставить ") + money(_f.left)
                                                     + QStringLiteral(" в клубе")});
        } else {
            options.append({int(Mode::Off), QStringLiteral("Гость уходит")});
        }
        _chips = new PickChips(options, int(_mode));
        _chips->setObjectName(QStringLiteral("writeoffMode"));
        // Indexed by the number of the Mode: Stay is 0, Off is 1, Keep is 2. Reordering or
        // extending the enum means changing this array as well.
        static const char *const keys[] = {"writeoffMode_stay", "writeoffMode_off", "writeoffMode_keep"};
        for (const auto &o : options)
            _chips->chip(o.first)->setObjectName(QLatin1String(keys[o.first.toInt()]));
        connect(_chips, &PickChips::picked, this, [this](const QVariant &v) { setMode(Mode(v.toInt())); });
        addField(_chips);
        // Only a treat's close sends a comment; a deposit's sheet has no field for it.
        if (_f.treat) {
            _comment = commentField();
            addField(_comment);
        }
    }
    _note = hintLabel(QString(), QStringLiteral("writeoffNote"));
    addField(_note);
    setOnSubmit([this] { return save(); });
    // Must follow the creation of _now and _note, which setMode() uses unchecked. It fills the
    // empty note and button and hides what the starting mode does not need.
    setMode(_mode);
}

// Stores the mode and brings every dependent widget in line with it. _chips is null on a short
// bill, and _comment is also null for a deposit, hence the tests.
void WriteoffSheet::setMode(Mode mode)
{
    _mode = mode;
    if (_chips)
        _chips->setSelected(int(mode));
    _now->setVisible(mode == Mode::Stay);
    if (_comment)
        _comment->setVisible(mode != Mode::Stay);
    QString note;
    QString submit;
    // Shortness is tested before the mode, since a short bill may still stand on Stay although
    // nothing will be written off.
    if (_f.isShort()) {
        note = _f.treat ? QStringLiteral("Взято больше угощения — уберите лишнее из счёта или откройте гостю счёт на остальное.")
                        : QStringLiteral("Гость взял больше, чем оставил. Пусть внесёт ещё (кнопка «+ Депозит») или "
                                         "закройте депозит с доплатой.");
        submit = QStringLiteral("Понятно");
    } else if (mode == Mode::Stay) {
        note = QStringLiteral("Карточка останется открытой — гость может брать дальше.");
        submit = QStringLiteral("Списать ") + money(_f.toWriteOff);
    } else if (_f.treat) {
        note = kTreatNote;
        if (mode == Mode::Keep)
            note += QStringLiteral(" Остаток ") + money(_f.left) + QStringLiteral(" останется на этого гостя — в «Депозитах».");
        submit = mode == Mode::Keep ? QStringLiteral("Закрыть и оставить ") + money(_f.left) + QStringLiteral(" в клубе")
                                    : QStringLiteral("Угостил — ") + money(_f.total) + QStringLiteral(" без денег");
    } else {
        note = QStringLiteral("Откроется окно закрытия депозита: остаток вернуть гостю или оставить в клубе.");
        submit = QStringLiteral("Гость уходит — закрыть депозит");
    }
    _note->setText(note);
    setSubmitLabel(submit);
    // Hiding rows and changing the note's length alter the wanted size, so the surrounding layout
    // is told to ask again.
    updateGeometry();
}

QCoro::Task<std::optional<Refusal>> WriteoffSheet::save()
{
    if (_f.isShort())
        co_return std::nullopt;
    // Copied into the coroutine's frame, as is f below, so that the toast after the wait reads no
    // member of the sheet.
    const QPointer<QWidget> context = _context;
    if (_mode == Mode::Stay) {
        // A refusal found here is returned to the form before any request is made.
        if (auto refused = writeoffCheck(_f))
            co_return refused;
        const PrepayFigures f = _f;
        // The key was made in the constructor, so submitting this sheet again repeats the same
        // key.
        const std::optional<WriteoffAnswer> done = co_await postWriteoff(_tab.id, _clientId);
        sayOn(context, writeoffToast(f, done));
        co_return std::nullopt;
    }
    // Only Off and Keep get here. They differ in the keep flag alone; both close the bill.
    if (_f.treat) {
        TreatClose close;
        close.comment = _comment ? _comment->text() : QString();
        close.keep = _mode == Mode::Keep;
        co_await closeTreat(_tab, close, _f.left, context);
        co_return std::nullopt;
    }
    // A deposit whose guest leaves is closed by the payment form.
    if (_leaving)
        *_leaving = true;
    // Nothing was posted on this path. The flag is shared with the opener, so it can still be read
    // after the sheet is gone.
    co_return std::nullopt;
}

// ---- line removal ----

RemoveLineSheet::RemoveLineSheet(Tab tab, BarLine line, QWidget *parent)
    : SheetForm(QStringLiteral("Убрать из счёта"), QString(), parent), _tab(std::move(tab))
{
    // Each constructor fills either item or time, and save() sends the same structure for both.
    _removal.item = line;
    // Starts with the whole line and never below one: a quantity of 3 gives 3, a quantity of 0
    // gives 1.
    _removal.count = int(qMax<qint64>(1, line.qty));
    _removal.clientId = newClientId();
    setObjectName(QStringLiteral("removeSheet"));
    setSubtitle(line.name + QStringLiteral(" · в счёте ") + QString::number(line.qty) + QStringLiteral(" шт по ")
                + money(line.price));
    setSubmitKey(QStringLiteral("removeSubmit"));
    setDanger(true);
    // A single piece leaves nothing to choose. The stepper's limits, 1 to the line's quantity,
    // keep the count from exceeding what the bill holds.
    if (line.qty > 1) {
        _stepper = new Stepper(int(line.qty), {.minusKey = QStringLiteral("removeMinus"), .plusKey = QStringLiteral("removePlus"),
                                              .min = 1, .max = int(line.qty), .bold = true, .countWidth = 48});
        _stepper->setObjectName(QStringLiteral("removeCount"));
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch(1);
        h->addWidget(_stepper);
        h->addStretch(1);
        addField(row);
        // The count goes straight into the structure save() sends, and the button repeats it, so
        // the two cannot differ.
        connect(_stepper, &Stepper::stepped, this, [this](int value) {
            _removal.count = value;
            setSubmitLabel(QStringLiteral("Убрать ×") + QString::number(_removal.count));
        });
    }
    addNote(line.langame ? QStringLiteral("Товар Langame: если уже пробили в Langame — отмените и там.")
                         : QStringLiteral("Товар вернётся на склад."));
    setSubmitLabel(QStringLiteral("Убрать ×") + QString::number(_removal.count));
    setOnSubmit([this] { return save(); });
}

// A time line is removed whole, so there is no stepper, the count is not set here, and the
// button's text is fixed from the start.
RemoveLineSheet::RemoveLineSheet(Tab tab, TimeLine line, QWidget *parent)
    : SheetForm(QStringLiteral("Убрать из счёта"), QStringLiteral("Убрать"), parent), _tab(std::move(tab))
{
    _removal.time = line;
    _removal.clientId = newClientId();
    setObjectName(QStringLiteral("removeSheet"));
    setSubtitle(line.label + QStringLiteral(" · ") + money(line.amount));
    setSubmitKey(QStringLiteral("removeSubmit"));
    setDanger(true);
    addNote(QStringLiteral("Строка уберётся из счёта. Если время уже пополнили в Langame — уберите его и там."));
    setOnSubmit([this] { return save(); });
}

void RemoveLineSheet::addNote(const QString &text)
{
    QLabel *note = hintLabel(text, QStringLiteral("removeNote"));
    note->setAlignment(Qt::AlignCenter);
    addField(note);
}

QCoro::Task<std::optional<Refusal>> RemoveLineSheet::save()
{
    // A failed post leaves as an exception; returning no refusal means the removal went through.
    co_await postLineRemoval(_tab.id, _removal);
    co_return std::nullopt;
}
