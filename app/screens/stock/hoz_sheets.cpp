/*
 * Holds the forms that issue, receive, add and edit household goods. Each constructor builds its
 * fields and connects them to a member struct, which takes the changes as they are made, so send
 * works from the struct and reads no widgets. Each send takes the same path: a check that may
 * return a refusal, then the request, then an empty result for success. Deleting goes its own way,
 * with its own question and its own hold on the form.
 */
#include "screens/stock/hoz_sheets.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/write_run.h"

namespace {

FloatingField *textField(const QString &label, const QString &key, int maxLength, const QString &hint = {})
{
    auto *f = new FloatingField(label);
    if (!key.isEmpty())
        f->setObjectName(key);
    // The line edit itself cuts longer input, typed or pasted, so the change handlers get at most
    // maxLength characters.
    f->setMaxLength(maxLength);
    if (!hint.isEmpty())
        f->setPlaceholderText(hint);
    return f;
}

IntField *numberField(const QString &label, const QString &key, const QString &text)
{
    auto *f = new IntField(label, key);
    // Set before the caller can connect to changed, so this text reaches no handler of theirs;
    // callers pass the value their struct already holds.
    f->setText(text);
    return f;
}

} // namespace

QWidget *hozItemPick(const QList<HozItem> &items, std::optional<qint64> chosen,
                     std::function<void(std::optional<qint64>)> onPick, QComboBox **out)
{
    auto *box = new QComboBox;
    box->setObjectName(QStringLiteral("hozItem"));
    // The width follows the ten characters set below instead of the longest entry, so a long item
    // name does not widen the form.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    // The invalid value marks "nothing chosen" and is told apart from a real id in the handler
    // below.
    box->addItem(QStringLiteral("— выберите —"), QVariant());
    for (const HozItem &i : items)
        box->addItem(i.name + QStringLiteral(" · есть %1 ").arg(i.stock) + unitFor(i.stock, i.unit), i.id);
    // findData gives -1 for an id that is not in the list; that and no id at all both show the
    // placeholder at row 0.
    const int at = chosen ? box->findData(*chosen) : -1;
    box->setCurrentIndex(at < 0 ? 0 : at);
    // activated fires only on a person's choice, so setting the index above does not call onPick.
    // The caller must start out with its own value.
    QObject::connect(box, &QComboBox::activated, box, [box, onPick](int index) {
        const QVariant v = box->itemData(index);
        // Choosing the placeholder again passes nullopt; without the test the invalid value would
        // turn into the id 0.
        onPick(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    if (out)
        *out = box;
    return labelledField(QStringLiteral("Товар *"), box);
}

HozOutSheet::HozOutSheet(const HozPayload &payload, const HozItem &item, QWidget *parent)
    : SheetForm(QStringLiteral("Выдать под отчёт"), QStringLiteral("Выдать"), parent)
{
    setObjectName(QStringLiteral("hozOutSheet"));
    setSubtitle(QStringLiteral("Что, сколько, кому и зачем — всё записывается"));
    setSubmitKey(QStringLiteral("hozOutSubmit"));
    _issue.itemId = item.id;
    _issue.qty = QStringLiteral("1");
    _issue.clientId = newClientId();
    // Filled before the picker is built from it, and kept as a member because send checks against
    // the same list later. With stocks 3, 0 and 5, the first and third items are offered.
    for (const HozItem &i : payload.items)
        if (i.stock > 0)
            _offered << i;
    addField(hozItemPick(_offered, _issue.itemId, [this](std::optional<qint64> id) { _issue.itemId = id; }));
    auto *qty = numberField(QStringLiteral("Сколько *"), QStringLiteral("hozQty"), _issue.qty);
    connect(qty, &IntField::changed, this, [this](const QString &t) { _issue.qty = t; });
    addField(qty);
    auto *to = new QComboBox;
    to->setObjectName(QStringLiteral("hozTo"));
    to->addItem(QStringLiteral("— выберите —"), QVariant());
    for (const HozStaff &s : payload.staff)
        to->addItem(s.name, s.id);
    connect(to, &QComboBox::activated, this, [this, to](int index) {
        const QVariant v = to->itemData(index);
        // Going back to the placeholder clears the recipient.
        _issue.toId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });
    addField(labelledField(QStringLiteral("Кому выдали *"), to));
    auto *why = textField(QStringLiteral("Зачем *"), QStringLiteral("hozWhy"), 120,
                          QStringLiteral("Например: уборка зала, туалет"));
    connect(why, &QLineEdit::textChanged, this, [this](const QString &t) { _issue.reason = t; });
    addField(why);
    setOnSubmit([this] { return send(); });
}

QCoro::Task<std::optional<QString>> HozOutSheet::send()
{
    // The check comes first, so a refused form sends nothing.
    if (auto refused = hozIssueCheck(_issue, _offered))
        co_return refused;
    // Nothing here catches an exception from the post: it leaves send through the await, and
    // _issue stays as filled in, clientId included, for the next try.
    co_await postHozMove(hozIssueBody(_issue));
    co_return std::nullopt;
}

HozInSheet::HozInSheet(const HozPayload &payload, std::optional<HozItem> item, QWidget *parent)
    : SheetForm(QStringLiteral("Приход хоз. товара"), QStringLiteral("Записать приход"), parent)
{
    setObjectName(QStringLiteral("hozInSheet"));
    setSubtitle(QStringLiteral("Купили или привезли — остаток увеличится"));
    setSubmitKey(QStringLiteral("hozInSubmit"));
    // Opened for one item, the picker starts on it; opened without one, it starts on the
    // placeholder.
    if (item)
        _receipt.itemId = item->id;
    _receipt.qty = QStringLiteral("1");
    _receipt.clientId = newClientId();
    // Takes the full list, unlike the issue form: an item with nothing left can still be received.
    addField(hozItemPick(payload.items, _receipt.itemId, [this](std::optional<qint64> id) { _receipt.itemId = id; }));
    auto *qty = numberField(QStringLiteral("Сколько пришло *"), QStringLiteral("hozInQty"), _receipt.qty);
    connect(qty, &IntField::changed, this, [this](const QString &t) { _receipt.qty = t; });
    addField(qty);
    auto *price = new MoneyField({.hint = QStringLiteral("необязательно"), .fieldKey = QStringLiteral("hozInPrice")});
    connect(price, &MoneyField::changed, this, [this](const QString &t) { _receipt.price = t; });
    addField(labelledField(QStringLiteral("Цена за единицу"), price));
    auto *from = textField(QStringLiteral("Откуда — необязательно"), QStringLiteral("hozInFrom"), 80,
                           QStringLiteral("Например: Магнум, поставщик"));
    connect(from, &QLineEdit::textChanged, this, [this](const QString &t) { _receipt.from = t; });
    addField(from);
    setOnSubmit([this] { return send(); });
}

QCoro::Task<std::optional<QString>> HozInSheet::send()
{
    if (auto refused = hozReceiptCheck(_receipt))
        co_return refused;
    // Goes through the same call as an issue; only the body differs.
    co_await postHozMove(hozReceiptBody(_receipt));
    co_return std::nullopt;
}

HozNewSheet::HozNewSheet(const HozPayload &payload, QWidget *parent)
    : SheetForm(QStringLiteral("Новый хоз. товар"), QStringLiteral("Добавить"), parent)
{
    setObjectName(QStringLiteral("hozNewSheet"));
    setSubtitle(QStringLiteral("Моющее, салфетки, туалетная бумага, пакеты…"));
    setSubmitKey(QStringLiteral("hozNewSubmit"));
    _item.clientId = newClientId();
    auto *name = textField(QStringLiteral("Название *"), QStringLiteral("hozName"), 60,
                           QStringLiteral("Например: Туалетная бумага"));
    connect(name, &QLineEdit::textChanged, this, [this](const QString &t) { _item.name = t; });
    addField(name);
    PickChips::Options units;
    for (const QString &u : payload.units)
        units.append({u, u});
    // The chips start on the unit the new item already has.
    auto *chips = new PickChips(units, _item.unit);
    chips->setObjectName(QStringLiteral("hozUnit"));
    connect(chips, &PickChips::picked, this, [this, chips](const QVariant &v) {
        _item.unit = v.toString();
        // The handler moves the mark itself, right after storing the unit, so the two change
        // together.
        chips->setSelected(v);
    });
    addField(labelledField(QStringLiteral("Единица"), chips));
    auto *stock = numberField(QStringLiteral("Сколько есть сейчас"), QStringLiteral("hozStock"), _item.stock);
    connect(stock, &IntField::changed, this, [this](const QString &t) { _item.stock = t; });
    addField(stock);
    auto *min = numberField(QStringLiteral("Мин. остаток — предупредить"), QStringLiteral("hozMin"), _item.minStock);
    connect(min, &IntField::changed, this, [this](const QString &t) { _item.minStock = t; });
    addField(min);
    setOnSubmit([this] { return send(); });
}

QCoro::Task<std::optional<QString>> HozNewSheet::send()
{
    if (auto refused = hozNewCheck(_item))
        co_return refused;
    co_await postHozItem(hozNewBody(_item));
    co_return std::nullopt;
}

// _item stays as it was when the sheet opened, while _edit takes the changes. The check and the
// request body get both, so they can compare the new values with the old.
HozEditSheet::HozEditSheet(const HozItem &item, QWidget *parent)
    : SheetForm(QStringLiteral("Хоз. товар"), QStringLiteral("Сохранить"), parent), _item(item),
      _edit(hozEditOf(item))
{
    setObjectName(QStringLiteral("hozEditSheet"));
    setSubtitle(item.name + QStringLiteral(" · есть %1 ").arg(item.stock) + unitFor(item.stock, item.unit));
    setSubmitKey(QStringLiteral("hozEditSubmit"));
    auto *name = textField(QStringLiteral("Название"), QStringLiteral("hozEditName"), 60);
    // Set before connecting, so filling the field does not count as an edit.
    name->setText(_edit.name);
    connect(name, &QLineEdit::textChanged, this, [this](const QString &t) { _edit.name = t; });
    addField(name);
    auto *min = numberField(QStringLiteral("Мин. остаток"), QStringLiteral("hozEditMin"), _edit.min);
    connect(min, &IntField::changed, this, [this](const QString &t) { _edit.min = t; });
    addField(min);
    auto *fact = numberField(QStringLiteral("Пересчитали — фактически"), QStringLiteral("hozFact"), _edit.fact);
    connect(fact, &IntField::changed, this, [this](const QString &t) { _edit.fact = t; });
    addField(fact);
    auto *why = textField(QStringLiteral("Почему расходится — если пересчёт"), QStringLiteral("hozFactWhy"), 100);
    connect(why, &QLineEdit::textChanged, this, [this](const QString &t) { _edit.why = t; });
    addField(why);
    BtnLook red;
    red.text = true;
    red.color = Tl::red;
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // remove has to watch for the sheet's end by itself.
    auto *del = new Btn(QStringLiteral("Удалить товар"), [this] { remove(); }, red);
    del->setObjectName(QStringLiteral("hozDelete"));
    setExtra(del);
    setOnSubmit([this] { return send(); });
}

QCoro::Task<std::optional<QString>> HozEditSheet::send()
{
    if (auto refused = hozEditCheck(_item, _edit))
        co_return refused;
    // The whole edit goes as one patch, under the id the sheet was opened with.
    co_await patchHozItem(_item.id, hozEditBody(_item, _edit));
    co_return std::nullopt;
}

QCoro::Task<> HozEditSheet::remove()
{
    // The form is held from the press: one question, one delete, no save meanwhile.
    Press press(this);
    // Without the hold, remove ends before asking anything.
    if (!press)
        co_return;
    // The sheet can be destroyed while the question or the write is awaited. The coroutine goes on
    // all the same, so self is tested after each wait, before members are touched.
    QPointer<HozEditSheet> self(this);
    // A named question: GCC 12 destroys a braced one inside the co_await twice.
    const ConfirmAsk ask{.title = QStringLiteral("Удалить «") + _item.name + QStringLiteral("»?"),
                         .text = QStringLiteral("История выдач останется."), .no = QStringLiteral("Назад"),
                         .yes = QStringLiteral("Удалить"), .yesKey = QStringLiteral("hozDeleteYes"), .danger = true};
    const ConfirmAnswer answer = co_await askConfirm(this, ask);
    if (!self || !answer.yes)
        co_return;
    const WriteReport report;
    // Copies the id, so the request does not read the sheet when it runs.
    const auto sending = [id = _item.id] { return deleteHozItem(id); };
    // The hold moves into runWrite, so press must not be used after this. The write's result is
    // looked at first, then self: a write that did not go through leaves the sheet open.
    if (!co_await runWrite(this, std::move(press), sending, report) || !self)
        co_return;
    // A sheet without a host has nothing to close; the write is already done by then.
    if (SheetHost *host = SheetHost::of(this))
        host->finish(true);
}
