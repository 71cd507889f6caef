/*
 * Holds the forms that create, edit, pay, cancel and close credits. Each sheet keeps a draft that
 * its fields write to on every change, and submitting checks that draft before posting it. Fields
 * are filled before their change signals are connected, so setting up a form does not write back
 * into the draft. Closing a credit has no sheet and starts its write directly from the page.
 */
#include "screens/credit/credit_sheets.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/time_pickers.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

// The no-break space keeps the currency sign and the zero on one line.
const QString kMoneyHint = QStringLiteral("₸\u00A00");

QString fromLabel(QDate from) { return QStringLiteral("Списывают с ") + from.toString(QStringLiteral("dd.MM.yyyy")); }

// The text is set here, before a caller can connect to textChanged, so the starting value is not
// reported as an edit.
MoneyField *moneyField(const QString &key, const QString &text, const QString &hint = kMoneyHint, bool focus = false)
{
    MoneyField::Options o;
    o.hint = hint;
    o.autofocus = focus;
    o.fieldKey = key;
    auto *f = new MoneyField(o);
    f->setText(text);
    return f;
}

// Gives the widget the same field spacing as the form itself, so the nested parts line up with the
// fields around them. Returns the widget so that the call can wrap a new one.
QWidget *column(QWidget *w)
{
    plainColumn(w, SheetForm::Gaps{}.field);
    return w;
}

} // namespace

// Each item shows the wallet's text and carries its key as data; the key is what value is matched
// against and what onChange receives. The optional out pointer gives the caller the box itself,
// since the returned widget is the labelled field around it.
QWidget *walletPick(const QString &key, const QString &label, const QString &value,
                    std::function<void(const QString &)> onChange, QComboBox **out)
{
    auto *box = new QComboBox;
    box->setObjectName(key);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Together with the minimum of 10 characters this bases the width on a fixed length, so a long
    // wallet name cannot push the form wider than a phone.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    for (const auto &[k, text] : creditWallets())
        box->addItem(text, k);
    int at = box->findData(value);
    if (at < 0) {
        // A wallet the list does not know stays as it was sent until one is picked.
        box->insertItem(0, value, value);
        at = 0;
    }
    // Set before the connection below, and activated fires only for a user's pick, so the preset
    // value does not reach onChange.
    box->setCurrentIndex(at);
    // The handler keeps its own copy of onChange, because the parameter is gone by the time the
    // user picks. The box is the context object, so the connection ends with it.
    QObject::connect(box, &QComboBox::activated, box, [box, onChange](int i) {
        if (onChange)
            onChange(box->itemData(i).toString());
    });
    if (out)
        *out = box;
    return labelledField(label, box);
}

// ---- the credit form ----

QString newCreditTitle()
{
    return emojiOr(QFont(Tl::fontFamily), QStringLiteral("＋"), QStringLiteral("+")) + QStringLiteral(" Кредит или рассрочка");
}

CreditForm::CreditForm(const std::optional<Credit> &credit, QDate clubToday, QWidget *parent)
    : SheetForm(credit ? QStringLiteral("Изменить: ") + credit->name : newCreditTitle(),
                QStringLiteral("Сохранить"), parent),
      _draft(creditDraftOf(credit, clubToday.isValid() ? clubToday : creditClubToday()))
{
    // By now the draft holds the starting values, either the credit's own or those of a new one.
    // An invalid clubToday was replaced with creditClubToday().
    setObjectName(QStringLiteral("creditForm"));
    setSubmitKey(QStringLiteral("crSave"));

    auto *name = namedField(QStringLiteral("Название *"), QStringLiteral("crName"), _draft.name,
                            QStringLiteral("Например: Kaspi кредит на ПК"));
    connect(name, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.name = t; });
    addField(name, QStringLiteral("name"));

    auto *type = new QComboBox;
    type->setObjectName(QStringLiteral("crType"));
    type->addItem(QStringLiteral("Раз в месяц — вношу сам"), CreditType::monthly);
    type->addItem(QStringLiteral("Каждый день — банк списывает сам"), CreditType::daily);
    type->addItem(QStringLiteral("Каждый день — плачу сам (пропуск — банк спишет за 2 дня)"), CreditType::dailyPay);
    type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    type->setMinimumContentsLength(10);
    // findData() gives -1 for a type not in the list, which would leave the box blank; qMax turns
    // that into the first entry.
    type->setCurrentIndex(qMax(0, type->findData(_draft.type)));
    // Connected only after the index is set: the handler calls showType(), which uses _monthlyPart
    // and _dailyPart, and both are still null here.
    connect(type, &QComboBox::currentIndexChanged, this, [this, type](int i) {
        _draft.type = type->itemData(i).toString();
        showType();
    });
    addField(labelledField(QStringLiteral("Как платится"), type));

    auto *total = moneyField(QStringLiteral("crTotal"), _draft.total);
    connect(total, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.total = t; });
    addField(labelledField(QStringLiteral("Сколько вернуть всего *"), total));
    bindField(QStringLiteral("total"), total);

    // Both kinds of terms stand ready in one place; a change of type shows
    // the other and every text typed stays where it was.
    QWidget *terms = column(new QWidget);
    _monthlyPart = column(new QWidget);
    _monthlyPart->setObjectName(QStringLiteral("crMonthlyPart"));
    auto *monthly = moneyField(QStringLiteral("crMonthly"), _draft.monthly);
    connect(monthly, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.monthly = t; });
    _monthlyPart->layout()->addWidget(labelledField(QStringLiteral("Платёж в месяц"), monthly));
    auto *day = new IntField(QStringLiteral("Платить до (число месяца)"), QStringLiteral("crDay"));
    day->setPlaceholderText(QStringLiteral("Например: 15"));
    day->setText(_draft.day);
    connect(day, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.day = t; });
    _monthlyPart->layout()->addWidget(day);
    terms->layout()->addWidget(_monthlyPart);
    bindField(QStringLiteral("day"), day);

    _dailyPart = column(new QWidget);
    _dailyPart->setObjectName(QStringLiteral("crDailyPart"));
    auto *daily = moneyField(QStringLiteral("crDaily"), _draft.daily);
    connect(daily, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.daily = t; });
    _dailyPart->layout()->addWidget(labelledField(QStringLiteral("Списывают в день *"), daily));
    BtnLook dateLook;
    dateLook.icon = QStringLiteral("calendar_today");
    // The label is computed once here and renewed in setFrom(), so any change of the start day has
    // to go through setFrom() to stay visible.
    _from = new Btn(fromLabel(_draft.from), [this] { runReported(pickFrom(), QStringLiteral("credit from")); }, dateLook);
    _from->setObjectName(QStringLiteral("crFrom"));
    _dailyPart->layout()->addWidget(_from);
    // The wallet picked here belongs to the daily terms; the one that receives the credit's money
    // is a separate draft field, gotWallet.
    _dailyPart->layout()->addWidget(walletPick(QStringLiteral("crWallet"), QStringLiteral("С какого кошелька"), _draft.wallet,
                                               [this](const QString &w) { _draft.wallet = w; }));
    auto *hour = new IntField(QStringLiteral("Во сколько примерно списывают (час)"), QStringLiteral("crHour"));
    hour->setText(_draft.hour);
    connect(hour, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.hour = t; });
    _dailyPart->layout()->addWidget(hour);
    _dailyPart->layout()->addWidget(
        hintLabel(QStringLiteral("Если «Сколько вернуть всего» — это остаток на сегодня, ставьте «с какого числа» — сегодня.")));
    terms->layout()->addWidget(_dailyPart);
    addField(terms);
    bindField(QStringLiteral("daily"), daily);
    bindField(QStringLiteral("hour"), hour);

    auto *note = namedField(QStringLiteral("Комментарий"), QStringLiteral("crNote"), _draft.note);
    connect(note, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.note = t; });
    addField(note);

    // Money received can be entered only while the credit is new. When editing, these fields do
    // not exist and the draft's got and gotWallet keep their starting values.
    if (_draft.isNew()) {
        addField(textLabel(QStringLiteral("Деньги кредита получили сейчас?"), Tl::Text::bodyBold, {.wrap = true}));
        auto *got = moneyField(QStringLiteral("crGot"), _draft.got, QStringLiteral("0 — не получали / уже потрачены"));
        // Its long hint stays whole on a phone in a smaller type.
        QFont small = got->font();
        small.setPixelSize(qRound(Tl::Text::body.size));
        got->setFont(small);
        connect(got, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.got = t; });
        addField(got);
        addField(walletPick(QStringLiteral("crGotWallet"), QStringLiteral("В какой кошелёк"), _draft.gotWallet,
                            [this](const QString &w) { _draft.gotWallet = w; }));
        addField(hintLabel(QStringLiteral("Если деньги уже потрачены (например, купили ПК в рассрочку) — оставьте 0: "
                                         "в Orvo Bank запишутся только платежи.")));
    }
    // Both parts are built by now, so the one that does not fit the starting type can be hidden.
    showType();
    // The same clientId on a repeat after a lost answer: the credit is booked once.
    setOnSubmit([this] { return checkedPost(_draft, creditCheck, postCredit); });
}

// Exactly one part is visible at a time. The hidden one keeps its fields and the draft keeps their
// texts, so switching back loses nothing. updateGeometry() tells the parent layout that the wanted
// height may have changed.
void CreditForm::showType()
{
    const bool everyDay = _draft.everyDay();
    _monthlyPart->setVisible(!everyDay);
    _dailyPart->setVisible(everyDay);
    updateGeometry();
}

void CreditForm::setFrom(QDate day)
{
    // The day is held between firstDay() and lastDay(), the same bounds the picker gets:
    // 31.12.2019 becomes 01.01.2020. The label is made from the clamped value, so it agrees with
    // the draft.
    _draft.from = clampDate(day, firstDay(), lastDay());
    _from->setText(fromLabel(_draft.from));
}

QCoro::Task<> CreditForm::pickFrom()
{
    const DateBounds bounds{firstDay(), lastDay()};
    // The chosen day goes back through setFrom(), so a pick and a direct call update the draft and
    // the button alike.
    return pickDateInto(this, QStringLiteral("С какого числа списывают"), _draft.from, bounds,
                        [this](QDate d) { setFrom(d); });
}

// ---- a payment ----

CreditPaySheet::CreditPaySheet(QWidget *context, const Credit &credit, QWidget *parent)
    : SheetForm(QStringLiteral("Платёж: ") + credit.name, QStringLiteral("Оплачено"), parent), _context(context),
      _draft(creditPayStart(credit))
{
    setObjectName(QStringLiteral("creditPaySheet"));
    setSubmitKey(QStringLiteral("crPaySubmit"));
    setSubtitle(QStringLiteral("Осталось вернуть ") + money(_draft.left));
    // The field starts with the draft's own amount and takes the focus, so the suggested payment
    // can be sent or overtyped at once.
    auto *amount = moneyField(QStringLiteral("crPayAmount"), _draft.amount, kMoneyHint, true);
    connect(amount, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.amount = t; });
    addField(labelledField(QStringLiteral("Сумма *"), amount));
    bindField(QStringLiteral("amount"), amount);
    addField(walletPick(QStringLiteral("crPayWallet"), QStringLiteral("С какого кошелька *"), _draft.wallet,
                        [this](const QString &w) { _draft.wallet = w; }));
    setOnSubmit([this] { return send(); });
    // When it is unclear whether a payment went through, the credits are read again, so that the
    // page shows what was really booked.
    setOnDoubt([] { creditsProvider().refresh(); });
}

// Checks the draft, posts it and then shows the toast on the page. A refusal returns before
// anything is sent; an exception from the post leaves this function, so the toast appears only
// after a post that succeeded.
QCoro::Task<std::optional<Refusal>> CreditPaySheet::send()
{
    if (auto refused = creditPayCheck(_draft))
        co_return refused;
    // The context and the toast text are copied to locals before the await, so the lines after it
    // use no member and do not depend on the sheet still existing.
    const QPointer<QWidget> context = _context;
    const QString done = creditPaidToast(_draft);
    co_await postCreditPay(_draft);
    // The page may have been destroyed during the request; then the payment stands and only the
    // toast is dropped.
    if (context)
        sayOn(context, done);
    co_return std::nullopt;
}

// ---- cancelling a payment ----

CreditCancelSheet::CreditCancelSheet(const Credit &credit, const CreditPayment &payment, QWidget *parent)
    : SheetForm(QStringLiteral("Отменить платёж?"), QStringLiteral("Отменить платёж"), parent)
{
    setObjectName(QStringLiteral("creditCancelSheet"));
    setSubmitKey(QStringLiteral("crCancelSubmit"));
    setDanger(true);
    // A payment is identified by both ids. They are fixed here, and only the reason can change
    // afterwards.
    _draft.creditId = credit.id;
    _draft.paymentId = payment.id;
    QString subtitle = money(payment.amount);
    // A payment without a valid time shows its amount alone, with no dangling separator.
    if (payment.at.isValid())
        subtitle += QStringLiteral(" · ") + payment.at.toString(QStringLiteral("dd.MM"));
    setSubtitle(subtitle);
    auto *reason = namedField(QStringLiteral("Причина *"), QStringLiteral("crReason"), QString(),
                              QStringLiteral("Например: ошиблись суммой"));
    connect(reason, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.reason = t; });
    addField(reason, QStringLiteral("reason"));
    setOnSubmit([this] { return checkedPost(_draft, creditCancelCheck, postCreditCancel); });
}

// ---- opening ----

void editCredit(QWidget *context, const std::optional<Credit> &credit) { openSheet(context, new CreditForm(credit)); }

// The page is passed twice: as the widget to open the sheet over, and as the place for the toast
// once the sheet is done.
void payCredit(QWidget *context, const Credit &credit) { openSheet(context, new CreditPaySheet(context, credit)); }

void cancelCreditPayment(QWidget *context, const Credit &credit, const CreditPayment &payment)
{
    openSheet(context, new CreditCancelSheet(credit, payment));
}

void closeCredit(QWidget *context, const Credit &credit)
{
    // No question: the card offers it only once nothing is left to repay.
    // Held per credit on the page: the card may be rebuilt while it runs.
    const WriteReport report;
    // The press key includes the credit's id, so closing one credit is told apart from closing
    // another. The id is copied into the lambda because the caller's credit may be replaced or
    // deleted while the write runs.
    startWrite(context, Press(context, QStringLiteral("close:") + credit.id),
               [id = credit.id] { return postCreditClose(id); }, report);
}
