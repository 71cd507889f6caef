/*
 * Builds the sheet that adds or edits a monthly payment, and the sheet that confirms its removal.
 * Every input writes its value into _draft as it changes, so submitting has only that one struct
 * to check and post. An existing reminder also gets an on/off switch and a delete button; deleting
 * closes the form first and then opens the confirmation over the context widget. That widget is
 * held in a QPointer, because it can be destroyed while a sheet is open or a request is running.
 */
#include "screens/payments/reminder_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// Used both when the form is built and when the checkbox flips, so the two places cannot drift
// apart.
QString amountLabel(bool variable) { return variable ? QStringLiteral("Примерная сумма") : QStringLiteral("Обычная сумма"); }

} // namespace

// _draft is filled before any field exists, and each field gets its starting value before its
// signal is connected. Filling the form therefore never writes back into the draft; keep that
// order when adding a field.
ReminderForm::ReminderForm(QWidget *context, const Payments &payload, const std::optional<Reminder> &reminder,
                           QWidget *parent)
    : SheetForm(reminder ? QStringLiteral("Изменить: ") + reminder->title : QStringLiteral("Новый ежемесячный платёж"),
                reminder ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"), parent),
      _context(context), _draft(reminderDraftOf(reminder)), _reminder(reminder)
{
    setObjectName(QStringLiteral("reminderForm"));
    setSubmitKey(QStringLiteral("remSave"));
    setSubtitle(QStringLiteral("Напомнит за неделю до начала оплаты — каждый месяц"));

    auto *title = new FloatingField(QStringLiteral("Название *"));
    title->setObjectName(QStringLiteral("remTitle"));
    title->setPlaceholderText(QStringLiteral("Например: Аренда"));
    title->setText(_draft.title);
    connect(title, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.title = t; });
    addField(title, QStringLiteral("title"));

    auto *days = new QWidget;
    auto *daysRow = plainRow(days, Tl::Gap::line);
    auto *from = new IntField(QStringLiteral("Оплатить с … числа"), QStringLiteral("remFrom"));
    from->setText(_draft.from);
    connect(from, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.from = t; });
    auto *day = new IntField(QStringLiteral("по … число *"), QStringLiteral("remDay"));
    day->setText(_draft.day);
    connect(day, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.day = t; });
    daysRow->addWidget(from, 1);
    daysRow->addWidget(day, 1);
    auto *daysBox = new QWidget;
    auto *daysCol = plainColumn(daysBox, Tl::Gap::tight);
    daysCol->addWidget(days);
    daysCol->addWidget(hintLabel(QStringLiteral("«До 20 числа» — 20 и 20")));
    addField(daysBox);
    // The two day inputs share one box that was added without a key, so each is bound to its own
    // key here, as the title was through addField.
    bindField(QStringLiteral("from"), from);
    bindField(QStringLiteral("day"), day);

    auto *category = new QComboBox;
    category->setObjectName(QStringLiteral("remCategory"));
    // The width hint comes from eight characters instead of the longest category, so a long name
    // does not widen the sheet.
    category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    category->setMinimumContentsLength(8);
    for (const QString &c : payload.categories)
        category->addItem(c, c);
    // findData gives -1 for a category that is not in the list. An empty draft category with no
    // match stays at -1.
    int at = category->findData(_draft.category);
    if (at < 0 && !_draft.category.isEmpty()) {
        // A category the list does not offer stays as it is until another is chosen.
        category->insertItem(0, _draft.category, _draft.category);
        at = 0;
    }
    // Qt selects the first item by itself when a combo box is filled, so -1 has to be set
    // explicitly to show that nothing is chosen yet.
    category->setCurrentIndex(at);
    // activated fires for the user's choice only, not for setCurrentIndex, so the draft's category
    // changes only when somebody picks one.
    connect(category, &QComboBox::activated, this,
            [this, category](int i) { _draft.category = category->itemData(i).toString(); });
    addField(labelledField(QStringLiteral("Категория"), category));

    MoneyField::Options o;
    o.hint = QStringLiteral("Необязательно");
    o.fieldKey = QStringLiteral("remAmount");
    auto *amount = new MoneyField(o);
    // Only the shown text is grouped. The draft keeps its amount as it came until the field's text
    // next changes.
    amount->setText(MoneyField::group(_draft.amount));
    connect(amount, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.amount = t; });
    auto *amountBox = new QWidget;
    auto *amountCol = plainColumn(amountBox, Tl::Gap::item);
    _amountLabel = new FieldLabel(amountLabel(_draft.variable));
    _amountLabel->setObjectName(QStringLiteral("remAmountLabel"));
    amountCol->addWidget(_amountLabel);
    amountCol->addWidget(amount);
    addField(amountBox);

    auto *variable = new WrapCheck(
        QStringLiteral("Сумма меняется каждый месяц (свет, вода, мусор) — считать среднее за 3 месяца"));
    variable->setObjectName(QStringLiteral("remVariable"));
    variable->setChecked(_draft.variable);
    // Flipping the box also renames the amount above it, which is why that label is a member. The
    // amount already typed is left alone.
    connect(variable, &QAbstractButton::toggled, this, [this](bool on) {
        _draft.variable = on;
        _amountLabel->setText(amountLabel(on));
    });
    addField(variable);

    // A new reminder has no switch and no delete button; its active flag is posted as
    // reminderDraftOf set it.
    if (!_draft.isNew()) {
        auto *active = new WrapCheck(QStringLiteral("Платёж включён (напоминает каждый месяц)"));
        active->setObjectName(QStringLiteral("remActive"));
        active->setChecked(_draft.active);
        connect(active, &QAbstractButton::toggled, this, [this](bool on) { _draft.active = on; });
        addField(active);

        BtnLook red;
        red.text = true;
        red.danger = true;
        red.color = Tl::red;
        red.icon = QStringLiteral("delete");
        auto *remove = new Btn(QStringLiteral("Удалить из списка"), [this] { askDelete(); }, red);
        remove->setObjectName(QStringLiteral("remDelete"));
        setExtra(remove);
    }
    // The draft is read through this when the button is pressed, not when the form is built, so
    // the latest edits are the ones checked and posted.
    setOnSubmit([this] { return checkedPost(_draft, reminderCheck, postReminder); });
}

// Swaps this form for the confirmation sheet. It does nothing while a submit is running, or when
// the form was opened for a new reminder.
void ReminderForm::askDelete()
{
    if (busy() || !_reminder)
        return;
    // Both values are copied to locals because finishing the host may take this form with it. No
    // member may be touched after finish().
    const QPointer<QWidget> context = _context;
    const Reminder reminder = *_reminder;
    if (SheetHost *host = SheetHost::of(this))
        host->finish(std::nullopt);
    // The page may have gone together with the form, and then there is nothing to open the
    // question over.
    if (context)
        openSheet(context, new ReminderDeleteSheet(context, reminder));
}

ReminderDeleteSheet::ReminderDeleteSheet(QWidget *context, const Reminder &reminder, QWidget *parent)
    : SheetForm(QStringLiteral("Удалить «") + reminder.title + QStringLiteral("»?"), QStringLiteral("Удалить"), parent),
      _context(context), _reminder(reminder)
{
    setObjectName(QStringLiteral("reminderDeleteSheet"));
    setSubmitKey(QStringLiteral("remDeleteSubmit"));
    setDanger(true);
    if (!reminder.win.isEmpty())
        setSubtitle(reminder.win);
    addField(hintLabel(QStringLiteral("Платёж пропадёт из списка и календаря, напоминаний больше не будет. Прошлые оплаты "
                                      "останутся в «Истории оплат». Если нужно только на время — снимите галочку "
                                      "«Платёж включён».")));
    setOnSubmit([this] { return send(); });
}

// Runs as a coroutine that may resume after the sheet is gone, so the toast's text and target are
// copied into its frame before the wait.
QCoro::Task<std::optional<Refusal>> ReminderDeleteSheet::send()
{
    const QPointer<QWidget> context = _context;
    const QString done = QStringLiteral("«") + _reminder.title + QStringLiteral("» удалён из списка");
    // The toast and the empty result are reached only when this wait ends without an exception.
    co_await postReminderDelete(_reminder.id);
    if (context)
        sayOn(context, done);
    co_return std::nullopt;
}
