/*
 * Builds the form that opens a bill or a deposit and carries it through to the server. Typed state
 * lives partly in the widgets and partly in _kind, _method and _freeOld; draft() gathers both into
 * one NewTabDraft, which save() checks and then posts. sync() redraws what depends on the PC
 * number and the deposit kind, and hands the quick amounts to syncAmountChips(). The red zone
 * lookup runs beside this through checkRed() and runCheck(), which share _checks and _found and
 * hold no submit back.
 */
#include "screens/bills/new_tab_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/bills.h"
#include "core/formats.h"
#include "core/settings.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// Candidate quick amounts; syncAmountChips() drops those outside the club's deposit limits before
// showing them.
const QList<qint64> kAmounts{5000, 10000, 20000};

// Any kind other than white counts as green, so an unknown value gets the limits and the payment
// method of a paid deposit.
bool green(const QString &kind) { return kind != TabKind::white; }

} // namespace

// The row is returned without a parent, so the caller has to put it into a layout or otherwise own
// it. With no current amount the selection is an invalid QVariant, which equals none of the
// options.
PickChips *amountChips(const QList<qint64> &amounts, std::optional<qint64> current, std::function<void(qint64)> pick)
{
    PickChips::Options options;
    for (const qint64 a : amounts)
        options.append({QVariant(a), money(a)});
    auto *chips = new PickChips(options, current ? QVariant(*current) : QVariant());
    chips->setObjectName(QStringLiteral("amountChips"));
    for (const qint64 a : amounts)
        if (Chip *chip = chips->chip(QVariant(a)))
            chip->setObjectName(QStringLiteral("amount_") + QString::number(a));
    // The row itself is the context object, so the connection and its copy of pick end with the
    // row. The test matters because calling an empty std::function throws.
    QObject::connect(chips, &PickChips::picked, chips, [pick](const QVariant &v) {
        if (pick)
            pick(v.toLongLong());
    });
    return chips;
}

// The base class is initialised before the members, so options.deposit is still readable there;
// after the move into _o the body must read _o and not options.
NewTabForm::NewTabForm(Options options, QWidget *parent)
    : SheetForm(options.deposit ? QStringLiteral("Депозит") : QStringLiteral("Новый счёт"),
                options.deposit ? QStringLiteral("Открыть депозит") : QStringLiteral("Открыть счёт"), parent),
      _o(std::move(options)), _clientId(newClientId())
{
    setObjectName(QStringLiteral("newTabForm"));
    setSubtitle(_o.deposit ? QStringLiteral("Гость оставляет деньги вперёд — время и бар будут вычитаться из них")
                           : QStringLiteral("Гость платит в конце — время и бар добавляются в счёт"));
    setSubmitKey(QStringLiteral("ntSubmit"));
    setBusyText(QStringLiteral("Открываю…"));

    _guest = new FloatingField(QStringLiteral("Имя клиента *"));
    _guest->setObjectName(QStringLiteral("ntGuest"));
    _guest->setPlaceholderText(QStringLiteral("Например: Арман"));
    addField(_guest, QStringLiteral("guest"));

    _phone = new FloatingField(QStringLiteral("Телефон гостя *"));
    _phone->setObjectName(QStringLiteral("ntPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _phone->setText(QStringLiteral("+7 "));
    addField(_phone, QStringLiteral("phone"));

    _red = textLabel(QString(), Tl::Text::label.withColor(Tl::red), {.wrap = true});
    _red->setObjectName(QStringLiteral("ntRed"));
    _red->setMargin(Tl::Gap::line);
    _red->setStyleSheet(QStringLiteral("QLabel#ntRed { background: %1; border: 1px solid %2; border-radius: %3px; }")
                            .arg(Tl::css(Tl::alphaF(Tl::red, 0.08)), Tl::css(Tl::alphaF(Tl::red, 0.45)))
                            .arg(Tl::noteRadius));
    _red->hide();
    addField(_red);

    _pc = new IntField(QStringLiteral("Номер ПК — необязательно"), QStringLiteral("ntPc"));
    addField(_pc, QStringLiteral("pc"));

    _free = new WrapCheck;
    _free->setObjectName(QStringLiteral("ntFree"));
    setTextStyle(_free, Tl::Text::label.withColor(Tl::amber));
    _free->setCursor(Qt::PointingHandCursor);
    _free->hide();
    addField(_free, QStringLiteral("freeOld"));

    if (!_o.deposit) {
        addField(textLabel(QStringLiteral("После открытия нажмите в счёте «+ Время» (пакет или сумма) и «+ Бар»."),
                           Tl::Text::mutedNote, {.wrap = true}));
    } else {
        // Exists for deposits only. On a plain bill these pointers stay null, which is why
        // draft(), sync() and syncAmountChips() test them first.
        _depositPart = new QWidget;
        auto *col = plainColumn(_depositPart, Tl::Gap::line);
        PickChips::Options kinds{{QStringLiteral("green"), QStringLiteral("🟢 Гость дал деньги")}};
        // _kind starts as green, so without this chip the form has no way to turn into a treat.
        if (_o.treatAllowed)
            kinds.append({QStringLiteral("white"), QStringLiteral("🎁 Угостил гостя")});
        auto *kindChips = new PickChips(kinds, _kind);
        kindChips->setObjectName(QStringLiteral("ntKind"));
        for (const auto &k : kinds)
            kindChips->chip(k.first)->setObjectName(QStringLiteral("ntKind_") + k.first.toString());
        // _kind has to change before sync(), which reads it to pick the note, the labels and the
        // visible parts.
        connect(kindChips, &PickChips::picked, this, [this, kindChips](const QVariant &v) {
            _kind = v.toString();
            kindChips->setSelected(v);
            sync();
        });
        col->addWidget(kindChips);
        _kindNote = textLabel(QString(), Tl::Text::mutedNote, {.wrap = true});
        _kindNote->setObjectName(QStringLiteral("ntKindNote"));
        col->addWidget(_kindNote);
        _amountLabel = new FieldLabel(QStringLiteral("Сумма депозита *"));
        col->addWidget(_amountLabel);
        _amount = new MoneyField({.fieldKey = QStringLiteral("ntAmount")});
        col->addWidget(_amount);
        bindField(QStringLiteral("amount"), _amount);
        // A fixed holder for the amount row: syncAmountChips() can replace the row inside it
        // without losing its place between the amount and the reason.
        _chipsBox = new QWidget;
        auto *chipsLayout = new QVBoxLayout(_chipsBox);
        chipsLayout->setContentsMargins(0, 0, 0, 0);
        col->addWidget(_chipsBox);
        _reason = new FloatingField(QStringLiteral("За что угощаем *"));
        _reason->setObjectName(QStringLiteral("ntReason"));
        _reason->setPlaceholderText(QStringLiteral("Например: день рождения, постоянный гость"));
        col->addWidget(_reason);
        bindField(QStringLiteral("reason"), _reason);
        _methodPart = new QWidget;
        auto *methods = plainColumn(_methodPart, Tl::Gap::item);
        methods->addWidget(new FieldLabel(QStringLiteral("Чем оставил")));
        PickChips::Options on;
        for (const auto &[key, label] : methodsOn())
            on.append({key, label});
        auto *methodChips = new PickChips(on, _method);
        methodChips->setObjectName(QStringLiteral("ntMethod"));
        for (const auto &m : on)
            methodChips->chip(m.first)->setObjectName(QStringLiteral("ntMethod_") + m.first.toString());
        // No sync() here, since nothing else on the form depends on the payment method.
        connect(methodChips, &PickChips::picked, this, [this, methodChips](const QVariant &v) {
            _method = v.toString();
            methodChips->setSelected(v);
        });
        methods->addWidget(methodChips);
        col->addWidget(_methodPart);
        addField(_depositPart);
        connect(_amount, &MoneyField::changed, this, [this] { syncAmountChips(); });
    }

    // textEdited fires for the user's typing and not for setText(), so the prefill below starts no
    // lookup by itself and has to call checkRed() explicitly.
    connect(_guest, &QLineEdit::textEdited, this, [this] { checkRed(); });
    connect(_phone, &QLineEdit::textEdited, this, [this] { checkRed(); });
    connect(_pc, &IntField::changed, this, [this] { sync(); });
    connect(_free, &QCheckBox::toggled, this, [this](bool on) { _freeOld = on; });

    // What the opener knows of the guest.
    const NewTabPrefill &p = _o.prefill;
    if (p.pc)
        _pc->setText(QString::number(*p.pc));
    if (!p.guest.isEmpty())
        _guest->setText(p.guest);
    const QString given = digitsOf(p.phone);
    // Keeps the last ten digits behind a fixed +7, so an eleven-digit number loses its leading 7
    // or 8. Anything shorter than ten digits is ignored and the bare prefix stays.
    if (given.size() >= 10)
        _phone->setText(QStringLiteral("+7 ") + given.right(10));
    // Runs after the prefill so that a PC number given by the opener is already checked for an
    // open bill.
    sync();
    if (!_guest->text().isEmpty() || given.size() >= 10)
        checkRed();

    setOnSubmit([this] { return save(); });
}

// Empty text, letters or a number too large for int give no PC. The range is not checked here: 0
// parses and is returned as 0.
std::optional<int> NewTabForm::typedPc() const
{
    const QString text = _pc->text().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || text.isEmpty())
        return std::nullopt;
    return n;
}

// Texts are passed on as typed, and a plain bill gets an empty amount and reason because those
// fields were not built. The client key is the form's own, the same on each call.
NewTabDraft NewTabForm::draft() const
{
    NewTabDraft d;
    d.deposit = _o.deposit;
    d.guest = _guest->text();
    d.phone = _phone->text();
    d.pc = _pc->text();
    d.amount = _amount ? _amount->text() : QString();
    d.reason = _reason ? _reason->text() : QString();
    d.kind = _kind;
    d.method = _method;
    d.freeOld = _freeOld;
    // The bill at the PC and the limits are looked up again here, so the draft does not rely on
    // what the last sync() saw.
    if (_o.busy)
        d.busy = _o.busy(typedPc());
    const ClubSettings settings = clubSettings();
    d.depositMin = settings.depositMin;
    d.depositMax = settings.depositMax;
    d.clientId = _clientId;
    return d;
}

void NewTabForm::sync()
{
    const std::optional<Tab> busy = _o.busy ? _o.busy(typedPc()) : std::nullopt;
    if (busy) {
        _free->setText(QStringLiteral("На ПК %1 открыт счёт: %2. Гость отошёл — освободить ПК, счёт останется «без ПК»")
                           .arg(_pc->text(), busy->guest));
        // Blocks toggled until the end of this block: the box is only being brought in line with
        // _freeOld, which is not a choice by the cashier.
        QSignalBlocker quiet(_free);
        _free->setChecked(_freeOld);
    }
    _free->setVisible(busy.has_value());
    if (_depositPart) {
        const bool isGreen = green(_kind);
        const ClubSettings settings = clubSettings();
        QString note = isGreen ? QStringLiteral("Зелёный депозит — деньги на руках, в выручку — при оплате счёта")
                               : QStringLiteral("🎁 Угощение от клуба: гость берёт время и бар на эту сумму бесплатно. "
                                                "Закроете — уйдёт в «Неоплаченные счета → 🎁 Угостили»");
        const QString limits = depositLimits(settings.depositMin, settings.depositMax);
        // Limits are mentioned for money left by the guest only; a treat shows none, matching the
        // filter in syncAmountChips().
        if (isGreen && !limits.isEmpty())
            note += QStringLiteral(" · ") + limits;
        _kindNote->setText(note);
        _amountLabel->setText(isGreen ? QStringLiteral("Сумма депозита *") : QStringLiteral("Угостить на сумму *"));
        // The reason belongs to treats and the payment method to paid deposits, so one of the two
        // is visible at a time.
        _reason->setVisible(!isGreen);
        _methodPart->setVisible(isGreen);
        syncAmountChips();
    }
    updateGeometry();
}

void NewTabForm::syncAmountChips()
{
    if (!_chipsBox)
        return;
    const ClubSettings settings = clubSettings();
    QList<qint64> amounts;
    for (const qint64 a : kAmounts) {
        // A limit of zero or below means no limit on that side. With a minimum of 8000 and a
        // maximum of 15000 a green deposit keeps just 10000, while a treat keeps all three
        // amounts.
        if (green(_kind) && ((settings.depositMin > 0 && a < settings.depositMin)
                             || (settings.depositMax > 0 && a > settings.depositMax)))
            continue;
        amounts << a;
    }
    const auto current = _amount->amount();
    // The usual path while typing: the amounts are unchanged, so the existing row is kept and only
    // its selection moves. Typing 10000 marks that chip, and an amount outside the list marks
    // none.
    if (_chips && amounts == _chipAmounts) {
        _chips->setSelected(current ? QVariant(*current) : QVariant());
        return;
    }
    // This can run inside a signal of the old row, so deleting it at once would pull the object
    // from under its own handler. Dropping the parent takes it out of the box now, and
    // deleteLater() frees it from the event loop.
    if (_chips) {
        _chips->setParent(nullptr);
        _chips->deleteLater();
    }
    _chipAmounts = amounts;
    _chips = amountChips(amounts, current, [this](qint64 a) {
        _amount->setText(QString::number(a));
        syncAmountChips();
    });
    _chipsBox->layout()->addWidget(_chips);
    _chipsBox->setVisible(!amounts.isEmpty());
}

void NewTabForm::checkRed()
{
    // Counted up on each call, also when the input is too short to ask about, so an answer still
    // on its way is recognised as stale and cannot bring the warning back.
    const int number = ++_checks;
    const QString guest = _guest->text().trimmed();
    const QString digits = digitsOf(_phone->text());
    // Either one is enough. The preset +7 already supplies one digit, so a phone counts once ten
    // more are typed.
    if (guest.size() >= 2 || digits.size() >= 11) {
        runCheck(number, guest, digits);
        return;
    }
    _found.clear();
    _red->hide();
    Q_EMIT foundChanged();
}

// The texts are taken by value because they must live in the coroutine's frame across the wait;
// references to the caller's locals would dangle.
QCoro::Task<> NewTabForm::runCheck(int number, QString guest, QString digits)
{
    const QPointer<NewTabForm> self(this);
    QList<RedMatch> found;
    try {
        found = co_await loadRedMatches(guest, digits);
    } catch (...) {
        // A failed check shows nothing: the warning never blocks a bill.
        co_return;
    }
    // The form may have closed during the wait, so self is tested before _checks is read. If check
    // 4 answers after an edit has started check 5, its result is dropped.
    if (!self || number != self->_checks)
        co_return;
    _found = found;
    QStringList lines{QStringLiteral("Внимание: клиент в красной зоне!")};
    for (const RedMatch &m : _found)
        lines << m.guest + (m.phone.isEmpty() ? QString() : QStringLiteral(" · ") + m.phone)
                     + QStringLiteral(" — долг ") + money(m.left) + QStringLiteral(" с ") + ddmmHhmm(m.at);
    lines << QStringLiteral("Попросите сначала погасить долг в «Неоплаченных счетах».");
    _red->setText(lines.join(QLatin1Char('\n')));
    // The text is built even with no matches, and hiding the label is what keeps the bare heading
    // from showing.
    _red->setVisible(!_found.isEmpty());
    updateGeometry();
    Q_EMIT foundChanged();
}

// Returns a refusal when the bill was not opened and an empty optional when it was. The draft is
// checked locally first, so a bad one costs no request.
QCoro::Task<std::optional<Refusal>> NewTabForm::save()
{
    // Taken once and used for both posts: edits made while the server answers do not change what
    // is sent, and the resend keeps the same client key.
    const NewTabDraft d = draft();
    if (auto refused = newTabCheck(d))
        co_return refused;
    const QPointer<NewTabForm> self(this);
    const NewTabAnswer opened = co_await postNewTab(d, false);
    if (const std::optional<QString> dup = opened.duplicate) {
        // Without the form there is nobody to ask, so the duplicate message is returned as the
        // result.
        if (!self)
            co_return *dup;
        ConfirmAsk ask;
        ask.title = QStringLiteral("У гостя уже открыт счёт");
        ask.text = *dup + QStringLiteral(".\n\nЕсли это другой человек с тем же телефоном — откройте всё равно.");
        ask.no = QStringLiteral("Понятно — добавлю туда");
        ask.yes = QStringLiteral("Другой гость — открыть");
        ask.yesKey = QStringLiteral("dupOk");
        ask.noKey = QStringLiteral("dupNo");
        const ConfirmAnswer answer = co_await askConfirm(this, ask);
        // Covers both a declined question and a form closed while the question was open; in either
        // case nothing is sent again.
        if (!self || !answer.yes)
            co_return *dup;
        // The same key: a repeat of this resend opens one bill.
        const NewTabAnswer again = co_await postNewTab(d, true);
        if (again.duplicate)
            co_return *again.duplicate;
    }
    // Reads d and self, which live in the coroutine's frame, and no members, because the form may
    // be gone after the last wait.
    sayOn(self, d.deposit ? QStringLiteral("Депозит открыт — добавляйте время и бар")
                          : QStringLiteral("Счёт открыт — добавляйте время и бар"));
    co_return std::nullopt;
}
