/*
 * Gathers and sends the input for three wage tasks: paying a shift's bill, adding a wage by hand,
 * and turning a cash payment into a Kaspi one. Each sheet owns a draft that its fields write into
 * as the user edits, and submitting checks that draft before posting it. The paying sheet also
 * rebuilds part of its controls from the draft whenever the method, day or files change, so a
 * choice must be in the draft to survive. Its network and picker steps are coroutines that may
 * outlive the sheet, so they hold guarded pointers across each wait. The free functions at the end
 * open the sheets.
 */
#include "screens/wages/wage_sheets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/data/wages.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/phone.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/pickers.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

// Limits the files in two places, the add button and addDoc. The hints in rebuildChoices spell the
// 4 out as text and must change with it.
constexpr int kMostDocs = 4;

// Builds the wallet choice shared by the paying and the correcting sheet. The first entry carries
// an invalid QVariant, which reaches onPick as nullopt, meaning no wallet was named; the others
// pass their key.
QComboBox *walletBox(const QString &key, std::function<void(std::optional<QString>)> onPick)
{
    auto *box = new QComboBox;
    box->setObjectName(key);
    box->addItem(QStringLiteral("По способу оплаты"), QVariant());
    for (const auto &[k, label] : wageWallets())
        box->addItem(label, k);
    // activated fires on the user's choice only, so a caller may preset the index without onPick
    // being called back.
    QObject::connect(box, &QComboBox::activated, box, [box, onPick](int i) {
        const QVariant v = box->itemData(i);
        onPick(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    return box;
}

// Stands in as the paying sheet's day when the caller passes an invalid date.
QDate clubToday() { return clubClock(clockNow()).date(); }

} // namespace

// ---- paying ----

PayWagesSheet::PayWagesSheet(QWidget *context, const WageBill &bill, const Wages &payload, QDate today, QWidget *parent)
    : SheetForm(QStringLiteral("Зарплата · смена ") + wageShift(bill.shift),
                QStringLiteral("Оплачено ") + money(bill.total), parent),
      _context(context), _bill(bill), _drawer(payload.drawer), _today(today.isValid() ? today : clubToday())
{
    setObjectName(QStringLiteral("payWagesSheet"));
    setSubtitle(peopleText(bill.list.size()));
    setSubmitKey(QStringLiteral("wagePaySubmit"));
    _draft.shiftId = bill.shiftId;
    // Made once per sheet, so a second attempt from the same sheet carries the same id as the
    // first.
    _draft.clientId = newClientId();
    _draft.method = wagePayStart(payload);
    _draft.day = _today;

    for (const Wage &w : bill.list)
        addField(new InfoRow(firstWord(w.name) + QStringLiteral(" (") + w.roleLabel + QStringLiteral(")"), money(w.total),
                             wageParts(w, true)));
    for (const Wage &w : bill.list) {
        // Only a wage with an advance withheld gets a release button. The buttons are keyed by
        // wage id, not by person, so two wages of one employee stay apart.
        if (w.advance <= 0)
            continue;
        auto *release = new Btn(QStringLiteral("Не удерживать аванс у ") + firstNameGenitive(w.name) + QStringLiteral(" (")
                                    + money(w.advance) + QStringLiteral(")"),
                                [this, w] { runReported(this->release(w), QStringLiteral("advance release")); }, {.text = true});
        release->setObjectName(QStringLiteral("wageRelease_%1").arg(w.id));
        addField(release);
    }
    addField(new InfoRow(QStringLiteral("Всего к оплате"), money(bill.total)));

    auto *method = new QComboBox;
    method->setObjectName(QStringLiteral("wageMethod"));
    // With a drawer at hand, cash is offered only as an expense from it; without one, only as
    // plain cash. The two cash methods never stand in the list together.
    if (_drawer)
        method->addItem(QStringLiteral("Наличными — из кассы (в кассе ") + money(_drawer->inCash) + QStringLiteral(")"),
                        WagePay::drawer);
    else
        method->addItem(QStringLiteral("Наличными"), WagePay::cash);
    method->addItem(QStringLiteral("Kaspi"), WagePay::bank);
    // Selected before the signal is connected: the handler calls rebuildChoices, which needs
    // _choicesColumn, and that is made only further down.
    method->setCurrentIndex(method->findData(_draft.method));
    connect(method, &QComboBox::currentIndexChanged, this, [this, method](int i) {
        _draft.method = method->itemData(i).toString();
        rebuildChoices();
    });
    addField(labelledField(QStringLiteral("Как оплатили"), method));

    // This container keeps its place in the form; only what is inside it is replaced later.
    _choices = new QWidget;
    _choicesColumn = plainColumn(_choices, Tl::Gap::line);
    addField(_choices, QStringLiteral("docs"));
    rebuildChoices();
    setOnSubmit([this] { return send(); });
    setOnDoubt([] { wagesProvider().refresh(); });
}

// Clears the method's controls and lays them out again from the draft. Bank shows the day, wallet
// and files, drawer only the files, and plain cash the day and wallet. What a method hides stays
// in the draft: files added under one method are still listed after switching away and back.
void PayWagesSheet::rebuildChoices()
{
    clearLayout(_choicesColumn);
    const QString &m = _draft.method;
    if (m != WagePay::drawer) {
        auto *day = new Btn(QStringLiteral("Когда выдали: ") + _draft.day.toString(QStringLiteral("dd.MM.yyyy")),
                            [this] { runReported(pickDay(), QStringLiteral("wage day")); }, {.icon = QStringLiteral("calendar_today")});
        day->setObjectName(QStringLiteral("wageDay"));
        _choicesColumn->addWidget(day);
        auto *wallet = walletBox(QStringLiteral("wageWallet"), [this](std::optional<QString> w) { _draft.wallet = w; });
        // The box is new on each rebuild, so the earlier choice is put back from the draft.
        // findData gives -1 for a key it does not hold, and qMax turns that into the first entry
        // instead of a blank box.
        wallet->setCurrentIndex(_draft.wallet ? qMax(0, wallet->findData(*_draft.wallet)) : 0);
        _choicesColumn->addWidget(labelledField(QStringLiteral("Из какого кошелька — для Orvo Bank"), wallet));
    }
    if (m == WagePay::bank || m == WagePay::drawer) {
        _choicesColumn->addWidget(hintLabel(m == WagePay::bank ? QStringLiteral("Квитанции Kaspi * — скрины переводов, до 4")
                                                              : QStringLiteral("Фото или файл выдачи — по желанию, до 4")));
        for (int i = 0; i < _draft.docs.size(); ++i) {
            auto *chip = new QWidget;
            chip->setObjectName(QStringLiteral("wageDoc_%1").arg(i));
            auto *row = plainRow(chip, Tl::Gap::item);
            row->addWidget(textLabel(QStringLiteral("✓ ") + _draft.docs[i].name, Tl::Text::label.withColor(Tl::green)), 1);
            // The captured index stays right because each change of the list rebuilds the chips
            // with fresh numbers.
            auto *remove = new Btn(QStringLiteral("✕"), [this, i] {
                _draft.docs.removeAt(i);
                // Rebuilding clears the chip that holds this very button, so it is queued until
                // the click handler has returned. With the sheet as context, the call is dropped
                // if the sheet goes first.
                QMetaObject::invokeMethod(this, [this] { rebuildChoices(); }, Qt::QueuedConnection);
            }, {.text = true, .color = Tl::muted});
            remove->setObjectName(QStringLiteral("wageDocRemove_%1").arg(i));
            remove->setToolTip(QStringLiteral("Убрать"));
            row->addWidget(remove);
            _choicesColumn->addWidget(chip);
        }
        // With three files the button is still there; the fourth removes it, and taking a file
        // away brings it back.
        if (_draft.docs.size() < kMostDocs) {
            auto *add = new Btn(QStringLiteral("Добавить файл"), [this] { runReported(pickFile(), QStringLiteral("wage file")); },
                                {.icon = QStringLiteral("attach_file")});
            add->setObjectName(QStringLiteral("wageDocAdd"));
            _choicesColumn->addWidget(add);
        }
    }
    // When a drawer exists, the only other method offered is bank, so that note can name Kaspi
    // outright.
    QString note;
    if (m == WagePay::drawer)
        note = QStringLiteral("Сумма сразу уйдёт расходом из кассы смены №%1.").arg(_drawer ? _drawer->number : 0);
    else
        note = _drawer ? QStringLiteral("Kaspi кассу не меняет.") : QStringLiteral("Смена закрыта — касса не меняется.");
    _choicesColumn->addWidget(hintLabel(note, QStringLiteral("wagePayNote")));
    // The new set of controls may need another height, and the parent layout has to be told to ask
    // for it.
    updateGeometry();
}

// Clamps to the allowed range before storing, so a day set this way cannot lie outside it, then
// redraws the button that shows it.
void PayWagesSheet::setDay(QDate day)
{
    const DayRange range = dayRange();
    _draft.day = clampDate(day, range.min, range.max);
    rebuildChoices();
}

void PayWagesSheet::addDoc(const PickedDoc &doc)
{
    // Checked again here because a file arrives after a wait, and the list may have filled up
    // since the picker was opened. A file over the limit is dropped without a message.
    if (_draft.docs.size() >= kMostDocs)
        return;
    _draft.docs << doc;
    rebuildChoices();
}

QCoro::Task<> PayWagesSheet::pickDay()
{
    const DayRange range = dayRange();
    const DateBounds bounds{range.min, range.max};
    // Hands back the picker's own task instead of awaiting it. The chosen date goes through
    // setDay, which clamps it and refreshes the controls.
    return pickDateInto(this, QStringLiteral("Когда выдали"), _draft.day, bounds, [this](QDate d) { setDay(d); });
}

QCoro::Task<> PayWagesSheet::pickFile()
{
    // The sheet may be closed while the picker is open, so it is reached afterwards only through
    // this guarded pointer. An empty result leaves the list as it was.
    QPointer<PayWagesSheet> self(this);
    const QString title = QStringLiteral("Квитанция");
    const std::optional<PickedDoc> doc = co_await pickDoc(this, title);
    if (self && doc)
        addDoc(*doc);
}

// Submits the payment: a refusal from the check ends it before anything is sent, and an empty
// result means it went through.
QCoro::Task<std::optional<Refusal>> PayWagesSheet::send()
{
    if (auto refused = wagePayCheck(_draft))
        co_return refused;
    // The page pointer and the toast text are taken before the wait, so nothing after it reads the
    // sheet's members and the sheet may be gone by then. If the post throws, the toast is skipped
    // and the exception leaves through the task.
    const QPointer<QWidget> context = _context;
    const QString done = wagePaidToast(_bill, _draft.method);
    co_await postWagePay(_draft);
    if (context)
        toast(context, done);
    co_return std::nullopt;
}

// Asks for this wage's advance not to be withheld. Success closes the sheet without paying,
// because its amounts were laid out from the bill it was opened with; failure leaves it open with
// the error. The wage is taken by value so that it lives through the wait.
QCoro::Task<> PayWagesSheet::release(Wage wage)
{
    // The form is held while the release runs: no second release and no
    // «Оплачено» meanwhile.
    const Press press(this);
    if (!press || _releasing)
        co_return;
    QPointer<PayWagesSheet> self(this);
    const QPointer<QWidget> context = _context;
    _releasing = true;
    std::optional<QString> failed;
    try {
        co_await postAdvanceRelease(wage.id);
    } catch (const std::exception &e) {
        failed = errorText(e);
    }
    // The flag belongs to the sheet, so it is cleared only if the sheet outlived the request.
    if (self)
        _releasing = false;
    if (failed) {
        if (self)
            toast(self, *failed);
        co_return;
    }
    if (self)
        if (SheetHost *host = SheetHost::of(self))
            host->finish(std::nullopt);
    // Shown on the page because the sheet has just been closed; the failure toast above goes on
    // the sheet, which stays.
    if (context)
        toast(context, releaseToast(wage));
}

// ---- manual ----

AddWageSheet::AddWageSheet(const Wages &payload, QWidget *parent)
    : SheetForm(QStringLiteral("Добавить зарплату за смену"), QStringLiteral("Добавить"), parent), _payload(payload)
{
    setObjectName(QStringLiteral("addWageSheet"));
    setSubmitKey(QStringLiteral("wageAddSubmit"));
    _draft.clientId = newClientId();
    // The combo box starts on its first item without a signal, so the draft has to take that same
    // shift by hand. With no shifts the id stays unset.
    if (!payload.shifts.isEmpty())
        _draft.shiftId = payload.shifts.first().id;

    auto *shift = new QComboBox;
    shift->setObjectName(QStringLiteral("wageShift"));
    for (const WageShiftOption &s : payload.shifts)
        shift->addItem(wageShift(s.shift), s.id);
    connect(shift, &QComboBox::activated, this, [this, shift](int i) {
        _draft.shiftId = shift->itemData(i).toLongLong();
        offerPeople();
    });
    addField(labelledField(QStringLiteral("Смена *"), shift), QStringLiteral("shift"));

    _emp = new QComboBox;
    _emp->setObjectName(QStringLiteral("wageEmp"));
    connect(_emp, &QComboBox::activated, this, [this](int i) { takePerson(i); });
    addField(labelledField(QStringLiteral("Сотрудник *"), _emp), QStringLiteral("employee"));

    _role = new QComboBox;
    _role->setObjectName(QStringLiteral("wageRole"));
    for (const auto &r : manualRoles())
        _role->addItem(r.second, r.first);
    connect(_role, &QComboBox::activated, this, [this](int i) { _draft.role = _role->itemData(i).toString(); });
    addField(labelledField(QStringLiteral("Кем работал"), _role));
    // Called only once _emp and _role both exist, since picking the first person also sets the
    // role box.
    offerPeople();

    auto *amount = new MoneyField(MoneyField::Options{.fieldKey = QStringLiteral("wageAmount")});
    connect(amount, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.amount = t; });
    addField(labelledField(QStringLiteral("Сумма *"), amount), QStringLiteral("amount"));
    addField(hintLabel(QStringLiteral("Зарплата появится в «Зарплата за смены» — затем «Оплатить». Несколько человек — "
                                     "добавьте по одному.")));
    // The same clientId on a repeat after a lost answer: the line is added once.
    setOnSubmit([this] { return checkedPost(_draft, wageManualCheck, postWageManual); });
}

// Refills the people for the chosen shift and picks the first. The old id is reset before that: if
// the new shift has nobody to offer, takePerson(0) returns at once and the previous shift's
// employee must not linger in the draft.
void AddWageSheet::offerPeople()
{
    _people = _draft.shiftId ? manualStaffFor(_payload, *_draft.shiftId) : QList<WageStaff>{};
    _emp->clear();
    for (const WageStaff &e : std::as_const(_people))
        _emp->addItem(e.name, e.id);
    _draft.employeeId.reset();
    takePerson(0);
}

// Copies the chosen person and their usual role into the draft; the role can still be changed
// afterwards in its own box. The index fits _people because offerPeople fills the box in the same
// order.
void AddWageSheet::takePerson(int index)
{
    if (index < 0 || index >= _people.size())
        return;
    const WageStaff &person = _people.at(index);
    _draft.employeeId = person.id;
    _draft.role = person.role;
    // Moving the box in code does not fire activated, which is why the draft's role is set
    // directly above.
    _role->setCurrentIndex(std::max(0, _role->findData(person.role)));
}

// ---- correction ----

FixKaspiSheet::FixKaspiSheet(const WageBill &bill, QWidget *parent)
    : SheetForm(QStringLiteral("Оплачено Kaspi, а не наличными"), QStringLiteral("Исправить на Kaspi"), parent)
{
    setObjectName(QStringLiteral("fixKaspiSheet"));
    setSubtitle(QStringLiteral("Зарплата · смена ") + wageShift(bill.shift) + QStringLiteral(" · ") + money(bill.total));
    setSubmitKey(QStringLiteral("wageFixSubmit"));
    _draft.shiftId = bill.shiftId;
    // Taken from the bill as it stood when the sheet was opened, so the request carries the mark
    // of the payment being corrected, not the present time.
    _draft.at = bill.paid ? bill.paid->at : QString();
    addField(hintLabel(money(bill.total) + QStringLiteral(" вернутся в кассу смены, выплата будет записана как Kaspi.")));
    addField(labelledField(QStringLiteral("Из какого кошелька — для Orvo Bank"),
                      walletBox(QStringLiteral("wageFixWallet"), [this](std::optional<QString> w) { _draft.wallet = w; })));
    auto *reason = new FloatingField(QStringLiteral("Причина *"));
    reason->setObjectName(QStringLiteral("wageFixReason"));
    // Set before the connection, so a reason the draft already starts with is shown without being
    // written back.
    reason->setText(_draft.reason);
    connect(reason, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.reason = t; });
    addField(reason, QStringLiteral("reason"));
    setOnSubmit([this] { return checkedPost(_draft, wageFixCheck, postWageFix); });
}

void payWages(QWidget *context, const WageBill &bill, const Wages &payload)
{
    // Its toasts go to the page: the card that opened it may be rebuilt meanwhile.
    openSheet(context, new PayWagesSheet(SheetHost::pageOf(context), bill, payload));
}

void addWage(QWidget *context, const Wages &payload)
{
    // Stops before the sheet opens, as its shift list would have nothing to choose from.
    if (payload.shifts.isEmpty()) {
        toast(context, QStringLiteral("Закрытых смен пока нет"));
        return;
    }
    openSheet(context, new AddWageSheet(payload));
}

// The bill is read only while the sheet is being built, which copies what it needs into its draft
// and labels, so the caller's bill need not outlive this call.
void fixKaspi(QWidget *context, const WageBill &bill) { openSheet(context, new FixKaspiSheet(bill)); }
