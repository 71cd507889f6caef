/*
 * Builds the page on which the director types the money held in each wallet and posts it to begin
 * the accounting, and the sheet that resets it. A press takes a hold on the button and moves it
 * into the page's coroutine, which reads the fields, checks them and either marks the refused one
 * or runs the write. The button widget shows progress and failure but knows nothing of the fields.
 * The page can be destroyed while the write runs, so the code after the wait tests a guarded
 * pointer before it touches a member.
 */
#include "screens/orvobank/ob_start.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/run_reported.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/digit_limit.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/text_style.h"
#include "widgets/tone_box.h"
#include "widgets/write_run.h"
#include "widgets/small_views.h"

namespace {

constexpr int kBlockMaxWidth = 640;
constexpr int kFieldMinWidth = 220;
constexpr int kStartHeight = 50;
constexpr int kIconSize = 16;

const QString kStartLabel = QStringLiteral("Начать учёт с этой минуты");
const QString kSavingLabel = QStringLiteral("Сохраняю…");

// A wallet's icon and name over its money field.
QWidget *walletField(const QString &wallet, MoneyField **out)
{
    // The field is handed back through out as well as placed in the box, because the page needs it
    // later to read its text and to put a refusal under it.
    auto *box = new QWidget;
    auto *column = plainColumn(box, Tl::Gap::item);
    auto *head = new QHBoxLayout;
    head->setSpacing(Tl::Gap::item);
    auto *icon = new QLabel;
    icon->setPixmap(kitIcon(emoIcon(ObWallet::emoji(wallet))).pixmap(kIconSize, kIconSize));
    head->addWidget(icon);
    head->addWidget(textLabel(ObWallet::name(wallet), Tl::Text::labelStrong), 1);
    column->addLayout(head);
    MoneyField::Options o;
    o.hint = QStringLiteral("₸\u00A00");
    o.fieldKey = QStringLiteral("obf_") + wallet;
    auto *field = new MoneyField(o);
    column->addWidget(field);
    *out = field;
    return box;
}

} // namespace

ObStartButton::ObStartButton(Work onPressed, QWidget *parent) : QWidget(parent), _onPressed(std::move(onPressed))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tl::Gap::item);
    _error = textLabel(QString(), Tl::Text::label.withColor(Tl::red), {.wrap = true});
    _error->setObjectName(QStringLiteral("obStartError"));
    _error->hide();
    column->addWidget(_error);
    BtnLook filled;
    filled.primary = true;
    _button = new Btn(kStartLabel, [this] { press(); }, filled);
    _button->setObjectName(QStringLiteral("obStart"));
    _button->setFixedHeight(kStartHeight);
    column->addWidget(_button);
}

// isHidden looks at the label's own flag, so a failure is reported even while a parent widget is
// not on screen.
QString ObStartButton::error() const { return _error->isHidden() ? QString() : _error->text(); }

// The button's label is the state itself; no separate flag is kept, so a change of the label
// elsewhere would break this test.
bool ObStartButton::busy() const { return _button->text() == kSavingLabel; }

void ObStartButton::press()
{
    // Held by the kit: a second press, or the rest of a double click, starts
    // nothing while the work runs.
    Press held(_button);
    if (!held)
        return;
    _error->hide();
    // The hold moves into the work and lasts as long as the coroutine keeps it. Left in this
    // function, it would end at the first wait.
    runReported(_onPressed(std::move(held)), QStringLiteral("начало учёта"));
}

void ObStartButton::setSaving(bool saving)
{
    // Passing false leaves the red line alone, so a failure put there during the write is still
    // readable once the label goes back.
    if (saving)
        _error->hide();
    _button->setText(saving ? kSavingLabel : kStartLabel);
}

std::function<void(const QString &)> ObStartButton::failedAbove()
{
    // The callback can be called after the button is gone, so it carries a guarded pointer; a
    // failure that comes too late is dropped.
    const QPointer<ObStartButton> self(this);
    return [self](const QString &text) {
        if (!self)
            return;
        self->_error->setText(text);
        self->_error->show();
    };
}

ObStartPage::ObStartPage(const ObState &state, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("obStartPage"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *block = new Block(QStringLiteral("Начать учёт в Orvo Bank"),
                            QStringLiteral("Впишите, сколько денег сейчас в каждом месте. Дальше Orvo Bank считает сам: "
                                           "приход со смен, инкассацию, оплаты директора и ваши переводы."));
    block->setObjectName(QStringLiteral("obStartBlock"));
    block->setMaximumWidth(kBlockMaxWidth);
    outer->addStretch(1);
    // The block takes nearly all the width until it meets its maximum, then the side stretches
    // share the rest: in a page 1000 wide it stops at 640 and about 180 is left on either side.
    outer->addWidget(block, 100);
    outer->addStretch(1);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tl::Gap::card);

    auto *note = new ToneBox(Tl::bronze);
    note->column()->setContentsMargins(Tl::Gap::line, Tl::Gap::head, Tl::Gap::line, Tl::Gap::head);
    _note = textLabel(cashNote(state), Tl::Text::note.withColor(Tl::soft), {.wrap = true});
    _note->setObjectName(QStringLiteral("obCashNote"));
    note->column()->addWidget(_note);
    column->addWidget(note);

    // Besides drawing the group, this files each field under its wallet key. typed() and the
    // refusal lookup go by that map, so a wallet listed in a group is read and checked with the
    // others.
    const auto group = [&](const QString &title, const QStringList &wallets) {
        column->addWidget(textLabel(title, Tl::Text::title));
        auto *grid = new CardGrid(2, kFieldMinWidth);
        for (const QString &w : wallets) {
            MoneyField *field = nullptr;
            grid->addCard(walletField(w, &field));
            _fields.insert(w, field);
        }
        column->addWidget(grid);
    };
    group(QStringLiteral("Деньги клуба"), {ObWallet::clubcash, ObWallet::kaspi, ObWallet::freedom});
    group(QStringLiteral("Личные деньги директора"), {ObWallet::bed, ObWallet::personal});

    _start = new ObStartButton([this](Press held) { return start(std::move(held)); });
    column->addSpacing(Tl::Gap::tight);
    column->addWidget(_start);
    block->body()->addWidget(content);
}

// Built from the state alone, so the constructor and setData give the same wording. With no shift
// open the text ends after the drawer's sum.
QString ObStartPage::cashNote(const ObState &state)
{
    QString out = QStringLiteral("Касса считается сама из смены — сейчас в ящике ") + money(state.cashNow)
                  + QLatin1Char('.');
    if (state.shiftOpen)
        out += QStringLiteral(" Что уже пришло за идущую смену, в Orvo Bank не попадёт — считаем с этой минуты.");
    return out;
}

void ObStartPage::setData(const ObState &state) { _note->setText(cashNote(state)); }

// The text goes out as typed, without conversion, and an empty field still has its entry; judging
// it is left to obStartCheck.
QMap<QString, QString> ObStartPage::typed() const
{
    QMap<QString, QString> out;
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it)
        out.insert(it.key(), it.value()->text());
    return out;
}

QCoro::Task<> ObStartPage::start(Press held)
{
    QPointer<ObStartPage> self(this);
    // Read once: the same copy is checked and sent, so typing during the write cannot change what
    // is posted.
    const QMap<QString, QString> fields = typed();
    // A refused figure starts nothing: its note says why under the field.
    if (const auto refused = obStartCheck(fields)) {
        // value() gives null for a key the map does not hold, hence the test before the field is
        // used.
        if (MoneyField *field = _fields.value(refused->field)) {
            setFieldNote(field, refused->text);
            field->setFocus(Qt::OtherFocusReason);
        }
        co_return;
    }
    const std::function<QCoro::Task<>()> sending = [fields] { return postObStart(fields); };
    // The failure stands in red above the button, not in a toast.
    WriteReport report;
    report.failed = _start->failedAbove();
    // Set only after the check has passed, so a refused figure does not touch the button's label.
    _start->setSaving(true);
    const bool booked = co_await runWrite(this, std::move(held), sending, report);
    // The page may have been destroyed during the wait, and _start with it.
    if (!self)
        co_return;
    _start->setSaving(false);
    if (booked)
        sayOn(this, QStringLiteral("Учёт начат"));
}

ObResetSheet::ObResetSheet(QWidget *parent)
    : SheetForm(QStringLiteral("Начать учёт заново?"), QStringLiteral("Сбросить"), parent)
{
    setObjectName(QStringLiteral("obResetSheet"));
    setSubtitle(QStringLiteral("Остатки и все переводы Orvo Bank будут сброшены — заново впишете, сколько денег "
                               "сейчас. Старый учёт остаётся в журнале."));
    setDanger(true);
    _word = new FloatingField(QStringLiteral("Напишите «заново», чтобы подтвердить"));
    _word->setObjectName(QStringLiteral("obResetWord"));
    addField(_word, QStringLiteral("word"));
    // The word is read at the moment of submitting, not when the sheet is built.
    setOnSubmit([this] { return checkedPost(_word->text(), obResetCheck, postObReset); });
}
