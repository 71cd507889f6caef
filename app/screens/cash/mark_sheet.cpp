/*
 * Asks what a shift payment or a cash-out really was and posts the answer. showMark reads the
 * employees and then the open bills, builds a MarkSheet from them and waits for it to close.
 * Inside the sheet the draft is the one lasting state: a picked chip changes it through choose(),
 * which has rebuild() make the fields anew from it, while text fields write into it directly.
 * Submitting hands the draft to markCheck and postMark.
 */
#include "screens/cash/mark_sheet.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/clear_layout.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

namespace {

// The key becomes the option's value, so it is what picked hands back and what lands in the draft;
// the label is only shown. The order of the labels is kept.
PickChips::Options optionsOf(const Labels &labels)
{
    PickChips::Options out;
    for (const auto &[key, label] : labels)
        out.append({key, label});
    return out;
}

} // namespace

// Static, because the constructor needs the text for its base class before the sheet's own members
// exist.
QString MarkSheet::title(const ShiftPay &row)
{
    return row.out ? QStringLiteral("На что взяли из кассы Langame?") : QStringLiteral("Что это было?");
}

// The sign is dropped: a row of -1500 reads as 1500, and the title already tells a cash-out from a
// payment.
QString MarkSheet::subtitle(const ShiftPay &row)
{
    return QStringList{row.time, row.what, money(qAbs(row.amount)), row.pay}.join(QStringLiteral(" · "));
}

// The draft and the column have to be filled in before rebuild() runs, since it reads the one and
// adds to the other.
MarkSheet::MarkSheet(const ShiftPay &row, const Labels &reasons, const QStringList &takers, const QList<Tab> &bills,
                     QWidget *parent)
    : SheetForm(title(row), QStringLiteral("Сохранить"), parent), _reasons(reasons), _takers(takers), _bills(bills)
{
    setObjectName(QStringLiteral("markSheet"));
    setSubtitle(subtitle(row));
    setSubmitKey(QStringLiteral("markSave"));
    _draft.row = row;
    _draft.type = Marks::initialType(row);
    _draft.guest = row.guest;
    // With a single taker rebuild() asks no question, so this line is what names them; with
    // several it is the preselected chip.
    if (!takers.isEmpty())
        _draft.who = takers.first();
    // The form gets this one container once. Later rebuilds change only what is inside it, so the
    // form's own parts stay where they are.
    _fields = new QWidget;
    _column = plainColumn(_fields, Tl::Gap::line);
    addField(_fields);
    rebuild();
    // The lambda reads the draft when the form is submitted, so it sees the latest choices and
    // text, not the values set up above.
    setOnSubmit([this] { return checkedPost(_draft, markCheck, postMark); });
}

// The draft changes at once, only the redraw waits. Two quick choices queue two rebuilds, and each
// reads the draft as it then stands. The queued call is tied to the sheet, so Qt drops it if the
// sheet is destroyed first.
void MarkSheet::choose(const std::function<void()> &change)
{
    change();
    clearError();
    // Rebuilt after the chip's own signal has returned.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Builds the fields for the draft's current type. Whatever must outlive a choice has to be in the
// draft, because the widgets are thrown away here.
void MarkSheet::rebuild()
{
    clearLayout(_column);
    const ShiftPay &row = _draft.row;
    const QString type = _draft.type;

    auto *types = new PickChips(optionsOf(Marks::types(row.out)), type);
    types->setObjectName(QStringLiteral("markType"));
    connect(types, &PickChips::picked, this, [this](const QVariant &v) {
        choose([this, v] { _draft.type = v.toString(); });
    });
    _column->addWidget(types);

    if (type == MarkType::comp) {
        // An invalid QVariant means nothing is picked yet, so the staff member has to choose a
        // reason.
        auto *reasons = new PickChips(optionsOf(_reasons), _draft.reason ? QVariant(*_draft.reason) : QVariant());
        reasons->setObjectName(QStringLiteral("markReason"));
        connect(reasons, &PickChips::picked, this, [this](const QVariant &v) {
            choose([this, v] { _draft.reason = v.toString(); });
        });
        _column->addWidget(labelledField(QStringLiteral("Причина *"), reasons));
        // Bound again on each rebuild, as the widget the key pointed to before has been cleared
        // away.
        bindField(QStringLiteral("reason"), reasons);
        // False while no reason is set. Picking this one goes through choose(), and the following
        // rebuild brings the two PC fields in.
        if (_draft.reason == MarkType::pcBroken) {
            auto *pcs = new QHBoxLayout;
            pcs->setSpacing(Tl::Gap::line);
            auto *from = namedField(QStringLiteral("С какого ПК"), QStringLiteral("markPcFrom"), _draft.pcFrom);
            // Typing skips choose() on purpose: a rebuild at each letter would replace the field
            // under the cursor.
            connect(from, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.pcFrom = t; });
            auto *to = namedField(QStringLiteral("На какой ПК"), QStringLiteral("markPcTo"), _draft.pcTo);
            connect(to, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.pcTo = t; });
            pcs->addWidget(from);
            pcs->addWidget(to);
            _column->addLayout(pcs);
        }
    }

    // Asked only for a payment, not a cash-out, and only with two or more names to choose from.
    if (type == MarkType::owner && !row.out && _takers.size() > 1) {
        PickChips::Options names;
        for (const QString &n : _takers)
            names.append({n, n});
        auto *who = new PickChips(names, _draft.who ? QVariant(*_draft.who) : QVariant());
        who->setObjectName(QStringLiteral("markWho"));
        connect(who, &PickChips::picked, this, [this](const QVariant &v) {
            choose([this, v] { _draft.who = v.toString(); });
        });
        _column->addWidget(labelledField(QStringLiteral("Кто взял"), who));
    }

    if (type == MarkType::method) {
        auto *methods = new PickChips(optionsOf(Marks::methods()),
                                      _draft.method ? QVariant(*_draft.method) : QVariant());
        methods->setObjectName(QStringLiteral("markMethod"));
        connect(methods, &PickChips::picked, this, [this](const QVariant &v) {
            choose([this, v] { _draft.method = v.toString(); });
        });
        _column->addWidget(labelledField(QStringLiteral("Как на самом деле заплатил *"), methods));
        bindField(QStringLiteral("method"), methods);
    }

    if (type == MarkType::later) {
        if (!_bills.isEmpty()) {
            // The empty id stands for a new bill. It is also the default below, passed as an empty
            // string rather than an invalid QVariant so that it matches this option.
            PickChips::Options bills{{QString(), QStringLiteral("Новый счёт")}};
            for (const Tab &t : _bills)
                bills.append({t.id, t.guest.isEmpty() ? QStringLiteral("Гость") : t.guest});
            auto *pick = new PickChips(bills, _draft.tabId ? QVariant(*_draft.tabId) : QVariant(QString()));
            pick->setObjectName(QStringLiteral("markBill"));
            connect(pick, &PickChips::picked, this, [this](const QVariant &v) {
                choose([this, v] {
                    const QString id = v.toString();
                    // Turns the empty id back into "no bill", the state in which the guest fields
                    // below are shown.
                    _draft.tabId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
                });
            });
            _column->addWidget(labelledField(QStringLiteral("В открытый счёт"), pick));
        }
        // Also true when there are no open bills, as then nothing can set tabId. Picking a bill
        // hides the name and phone, but what was typed stays in the draft and returns with «Новый
        // счёт».
        if (!_draft.tabId) {
            auto *guest = namedField(QStringLiteral("Гость *"), QStringLiteral("markGuest"), _draft.guest);
            connect(guest, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.guest = t; });
            _column->addWidget(guest);
            bindField(QStringLiteral("guest"), guest);
            auto *phone = namedField(QStringLiteral("Телефон"), QStringLiteral("markPhone"), _draft.phone);
            phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            connect(phone, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.phone = t; });
            _column->addWidget(phone);
        }
    }

    // A sale and a later payment have no note. For the others the star depends on the type and the
    // direction: a comp on an incoming payment may go without one, the same comp on a cash-out is
    // marked as required.
    if (type != MarkType::sale && type != MarkType::later) {
        const bool required = type == MarkType::paid || row.out;
        auto *note = namedField(required ? QStringLiteral("Пояснение *") : QStringLiteral("Пояснение"),
                                QStringLiteral("markNote"), _draft.note);
        if (type == MarkType::paid)
            note->setPlaceholderText(QStringLiteral("Например: товар взамен, долг за вчера"));
        connect(note, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.note = t; });
        _column->addWidget(note);
        bindField(QStringLiteral("note"), note);
    }

    _column->addWidget(hintLabel(Marks::explain(type), QStringLiteral("markExplain")));
}

// The row and history are taken by value, so the coroutine has its own copies while it is
// suspended. The page is only watched, and is checked again after each wait before it is used.
QCoro::Task<> showMark(QWidget *context, ShiftPay row, ShiftHistory history)
{
    QPointer<QWidget> page(context);
    QStringList takers;
    std::optional<QString> failed;
    try {
        takers = Marks::takers(co_await loadEmployees());
    } catch (const std::exception &e) {
        // Only the text is kept here; the toast waits until the page is known to be still there.
        failed = errorText(e);
    }
    if (!page)
        co_return;
    if (failed) {
        toast(page, *failed);
        co_return;
    }
    // The open bills as they are now, not whatever was read last. Without
    // them a mark could open a second bill for a guest who has one: a failed
    // read is said, with a retry, never passed over.
    QPointer<Provider<BillsState>> tabs(&tabsProvider());
    tabs->hold(page);
    // Goes round until a read succeeds. A failed one asks whether to retry, and declining ends
    // without opening the sheet.
    for (;;) {
        const bool read = co_await tabs->readAndWait();
        if (!page || !tabs)
            co_return;
        if (read)
            break;
        // Named apart from the co_await: GCC 12 destroys a braced aggregate inside one twice.
        const ConfirmAsk ask{.title = QStringLiteral("Открытые счета не загрузились"),
                             .text = tabs->errorText(),
                             .no = QStringLiteral("Отмена"),
                             .yes = QStringLiteral("Повторить"),
                             .yesKey = QStringLiteral("markBillsRetry"),
                             .noKey = QStringLiteral("markBillsCancel")};
        const ConfirmAnswer again = co_await askConfirm(page, ask);
        if (!page || !tabs || !again.yes)
            co_return;
    }
    const QList<Tab> bills = tabs && tabs->value() ? tabs->value()->open : QList<Tab>{};
    auto *sheet = new MarkSheet(row, history.compReasons, takers, bills);
    // Empty when the sheet closed without a result, in which case nothing is announced.
    const std::optional<QVariant> closed = co_await showSheet(page, sheet);
    if (closed && page)
        toast(page, QStringLiteral("Отмечено"));
}
