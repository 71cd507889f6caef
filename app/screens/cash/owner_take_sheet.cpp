/*
 * Records what a director took, or treated a guest to, without payment: goods, cash or bonuses.
 * showOwnerTake loads the products and the staff, narrows the staff to active directors and opens
 * the sheet. The sheet builds a goods half and a money half once, and setKind() shows one of them.
 * On submit save() gathers the fields through typed(), checks them and sends the record under a
 * client id that changes only after a success.
 */
#include "screens/cash/owner_take_sheet.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/session.h"
#include "screens/cash/adjust_send.h"
#include "screens/cash/product_picker.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

namespace {

// The literals hold Cyrillic and emoji, so they are decoded as UTF-8 explicitly.
QString S(const char *s) { return QString::fromUtf8(s); }

// A floating-label field shows its hint only once the label has floated up
// (while focused), so the two never overlap.
class FocusHint : public QObject {
public:
    // The field is also the parent, so this object goes away with it and nobody else has to keep
    // or delete it.
    FocusHint(QLineEdit *field, QString hint) : QObject(field), _field(field), _hint(std::move(hint))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            _field->setPlaceholderText(_hint);
        else if (event->type() == QEvent::FocusOut)
            _field->setPlaceholderText(QString());
        // Never swallows the event: the field still has to handle its own focus change.
        return false;
    }

private:
    QLineEdit *_field;
    QString _hint;
};

// The FocusHint is not stored because the field owns it. The field itself has no parent until the
// caller adds it to a form or layout.
FloatingField *field(const QString &key, const QString &label, const QString &hint)
{
    auto *f = new FloatingField(label);
    f->setObjectName(key);
    new FocusHint(f, hint);
    return f;
}

// Asked after each wait in showOwnerTake: meanwhile the page may have been destroyed, or still
// exist but be hidden, and neither should get a toast or a sheet.
bool stillShown(const QPointer<QWidget> &page) { return page && page->isVisible(); }

} // namespace

// treat is fixed for the sheet's life and decides the wording, the two kinds on offer and whether
// the guest and PC fields exist. The client id is made here, so repeated tries from one sheet
// share it.
OwnerTakeSheet::OwnerTakeSheet(bool treat, QList<Product> products, QList<Employee> staff,
                               std::optional<qint64> chosen, QWidget *context, QWidget *parent)
    : SheetForm(treat ? S("Угостил директор") : S("Взял директор"), S("Записать"), parent), _treat(treat),
      _products(std::move(products)), _context(context), _clientId(newClientId())
{
    setObjectName(QStringLiteral("ownerTakeSheet"));
    setSubtitle(treat ? S("Кого угостили и чем — денег нет, но видно в отчёте")
                      : S("Без оплаты — чтобы было видно, что, сколько и когда"));

    // "goods" is common to both modes; the other key is "bonus" for a treat and "cash" otherwise,
    // and setKind() handles those two alike.
    _kinds = new PickChips(treat ? PickChips::Options{{QStringLiteral("goods"), S("🥤 С бара")},
                                                      {QStringLiteral("bonus"), S("🎁 Пополнил бонусы")}}
                                 : PickChips::Options{{QStringLiteral("goods"), S("Товар")},
                                                      {QStringLiteral("cash"), S("Наличные из кассы")}},
                           _kind);
    _kinds->setObjectName(QStringLiteral("owKind"));
    connect(_kinds, &PickChips::picked, this, [this](const QVariant &v) { setKind(v.toString()); });
    addField(_kinds);

    // With no staff there is no box to choose from, and typed() leaves whoId as it was.
    if (!staff.isEmpty()) {
        auto *box = new QWidget;
        auto *col = plainColumn(box, Tl::Gap::item);
        col->setSpacing(Tl::Gap::hair);
        col->addWidget(new FieldLabel(treat ? S("Кто угостил") : S("Кто взял")));
        _who = new QComboBox;
        _who->setObjectName(QStringLiteral("owWho"));
        _who->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        for (const Employee &e : staff)
            _who->addItem(e.name, e.id);
        // findData gives -1 for an id that is not listed; qMax turns that into 0, the first
        // person, instead of clearing the box.
        if (chosen)
            _who->setCurrentIndex(qMax(0, _who->findData(*chosen)));
        col->addWidget(_who);
        addField(box);
    }

    if (treat) {
        _guest = field(QStringLiteral("owGuest"), S("Кого угостил — имя гостя *"), S("Например: Айгерим"));
        addField(_guest, QStringLiteral("guest"));
    }
    // A treat is explained by its guest, so the note is optional there; a take needs a reason,
    // hence the star.
    _note = treat ? field(QStringLiteral("owNote"), S("Комментарий"), S("Необязательно: день рождения, постоянный гость…"))
                  : field(QStringLiteral("owNote"), S("Зачем *"), S("Например: на хоз. нужды"));
    addField(_note, QStringLiteral("note"));

    // Goods: search, picker, what they cost, the Langame reminder.
    _goods = new QWidget;
    _goods->setObjectName(QStringLiteral("owGoods"));
    auto *goods = plainColumn(_goods, Tl::Gap::item);
    _search = new QLineEdit;
    _search->setObjectName(QStringLiteral("owSearch"));
    _search->setPlaceholderText(S("Поиск товара"));
    _search->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::LeadingPosition);
    goods->addWidget(_search);
    bindField(QStringLiteral("goods"), _search);
    // The picker works on the sheet's own _picked, the same object that showSums(), typed() and
    // save() read, so the picks need no copying back.
    _picker = new ProductPicker(_products, &_picked);
    goods->addWidget(_picker);
    _sums = textLabel(QString(), Tl::Text::label, {.wrap = true});
    _sums->setObjectName(QStringLiteral("owSums"));
    goods->addWidget(_sums);
    goods->addWidget(hintLabel(S("Спишите этот товар и в Langame — иначе остатки там разойдутся."), QStringLiteral("owGoodsNote")));
    connect(_search, &QLineEdit::textChanged, _picker, &ProductPicker::setSearch);
    connect(_picker, &ProductPicker::changed, this, &OwnerTakeSheet::showSums);

    // Cash or bonuses: how much and, for a treat, where the guest sits.
    _money = new QWidget;
    _money->setObjectName(QStringLiteral("owMoney"));
    auto *money = plainColumn(_money, Tl::Gap::item);
    money->addWidget(new FieldLabel(treat ? S("Сколько бонусов *") : S("Сколько взял наличными *")));
    // One field serves both cash and bonuses; only the label above it and the note below differ.
    _amount = new MoneyField({.hint = QStringLiteral("₸ 0"), .fieldKey = QStringLiteral("owAmount")});
    money->addWidget(_amount);
    bindField(QStringLiteral("amount"), _amount);
    if (treat) {
        _pc = field(QStringLiteral("owPc"), S("ПК"), S("Номер, если сидит"));
        _pc->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
        money->addWidget(_pc);
    }
    money->addWidget(hintLabel(treat ? S("Начислите гостю в Langame бонусами, не наличными — тогда выручка смены не изменится.")
                                   : S("Наличные уйдут из кассы. Это не выручка и не расход клуба — отдельная строка «Взял директор»."),
                             QStringLiteral("owMoneyNote")));

    // One field for both halves, so the hidden one leaves no gap.
    auto *byKind = new QWidget;
    auto *halves = plainColumn(byKind, Tl::Gap::item);
    halves->addWidget(_goods);
    halves->addWidget(_money);
    addField(byKind);

    // These two come last because they touch widgets built above: the sums line, the chips and
    // both halves.
    showSums();
    setKind(_kind);
    setOnSubmit([this] { return save(); });
}

void OwnerTakeSheet::setKind(const QString &kind)
{
    // Both halves stay built: switching back finds everything as typed.
    _kind = kind;
    _kinds->setSelected(kind);
    _goods->setVisible(kind == QLatin1String("goods"));
    // Anything other than goods shows the money half, so exactly one half is visible.
    _money->setVisible(kind != QLatin1String("goods"));
}

// Runs once at the start and then after each change in the picker. A sum that has no value is
// shown as a dash, and save() refuses goods in that state.
void OwnerTakeSheet::showSums()
{
    _sums->setText(S("По цене продажи ") + moneyOrDash(_picked.priceSum(_products)) + S(" · себестоимость ")
                   + moneyOrDash(_picked.costSum(_products)));
}

OwnerTake OwnerTakeSheet::typed() const
{
    OwnerTake t;
    t.treat = _treat;
    t.kind = _kind;
    if (_who && _who->currentIndex() >= 0)
        t.whoId = _who->currentData().toLongLong();
    // Guest and PC fields exist only for a treat; without them the text is empty.
    t.guest = _guest ? _guest->text() : QString();
    t.note = _note->text();
    t.amountText = _amount->text();
    t.pcText = _pc ? _pc->text() : QString();
    t.items = _picked.items();
    return t;
}

// Keeps the incoming order, which matters because preChosen() may fall back on the first entry.
QList<Employee> OwnerTakeSheet::choosable(const QList<Employee> &all)
{
    QList<Employee> out;
    for (const Employee &e : all)
        if (Role::director(e.role) && e.activeStatus())
            out << e;
    return out;
}

// The signed-in employee if listed, else the first, else nobody. With ids 4 and 7, me = 7 gives 7,
// while me = 9 or no session gives 4.
std::optional<qint64> OwnerTakeSheet::preChosen(const QList<Employee> &staff, std::optional<qint64> me)
{
    for (const Employee &e : staff)
        if (me && e.id == *me)
            return e.id;
    if (!staff.isEmpty())
        return staff.first().id;
    return std::nullopt;
}

QCoro::Task<std::optional<Refusal>> OwnerTakeSheet::save()
{
    // Taken once, so the record that is checked is the one that is sent, even if the fields change
    // during the wait.
    const OwnerTake t = typed();
    if (auto refused = ownerTakeCheck(t))
        co_return refused;
    // Goods whose worth shows as «—» are not recorded: the record would
    // carry a figure nobody can read.
    if (t.kind == QLatin1String("goods")) {
        // The selling price is checked first, then the cost, as either sum may lack a value.
        if (auto refused = pickedSumCheck(_picked, _products))
            co_return refused;
        if (!_picked.costSum(_products))
            co_return Refusal(S("Слишком большая себестоимость — уберите часть товаров"), QStringLiteral("goods"));
    }
    // The sheet may be gone by the time the sending ends, so members are touched afterwards only
    // through this pointer.
    const QPointer<OwnerTakeSheet> self(this);
    // Throws on failure: the form shows the text and keeps this clientId.
    const auto posting = [clientId = _clientId, t] { return postAdjust(clientId, t); };
    co_await sendAdjust(_context, posting, ownerTakeHint(t.treat, t.kind));
    // Reached only after a success: the next record from this sheet must count as a new one, not a
    // repeat of this.
    if (self)
        _clientId = newClientId();
    co_return std::nullopt;
}

// Loads first and opens the sheet after, so the form starts with its full lists. A failure of
// either read ends here with a toast.
QCoro::Task<> showOwnerTake(QWidget *context, bool treat)
{
    const QPointer<QWidget> page(context);
    QList<Product> products;
    QList<Employee> staff;
    try {
        products = co_await loadDeskProducts();
        staff = OwnerTakeSheet::choosable(co_await loadEmployees());
    } catch (...) {
        // Nothing to choose from: say why instead of opening a half form.
        if (stillShown(page))
            toast(page, errorText(std::current_exception()));
        co_return;
    }
    if (!stillShown(page))
        co_return;
    const Session session = sessionController().session();
    // Nobody signed in gives no id, and preChosen() then takes the first director.
    const std::optional<qint64> me = session.me ? std::optional<qint64>(session.me->id) : std::nullopt;
    // The products are moved, but staff is copied: preChosen() reads it in the same call, and C++
    // does not fix which argument is evaluated first.
    auto *sheet = new OwnerTakeSheet(treat, std::move(products), staff, OwnerTakeSheet::preChosen(staff, me), page);
    try {
        co_await showSheet(page, sheet);
    } catch (...) {
        if (stillShown(page))
            toast(page, errorText(std::current_exception()));
    }
}
