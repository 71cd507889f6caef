/*
 * Shows the tariffs in a list and edits one of them in a form stacked over it. The list is rebuilt
 * by build from whatever state the provider delivers, and its buttons carry copies of that state
 * into the form. The form keeps the chosen PCs in _pcs and the package inputs in _rowFields; chips
 * and the counter merely mirror the former. On saving, draft collects the raw texts and the check
 * and the post take over from there. Deleting goes its own way through remove, which closes the
 * form itself on success.
 */
#include "screens/pc/tariffs_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

// money() without "₸ ": what a money field shows.
QString bareMoney(qint64 amount) { return amount > 0 ? money(amount).mid(2) : QString(); }

// The colour of the given style is replaced by the muted one; its other traits stay.
QLabel *tariffGrey(const QString &text, const TextStyle &style = Tl::Text::label)
{
    return textLabel(text, style.withColor(Tl::muted), {.wrap = true});
}

} // namespace

TariffsSheet::TariffsSheet(QWidget *parent)
    : SheetForm(QStringLiteral("Тарифы времени"), QStringLiteral("Закрыть"), parent)
{
    setObjectName(QStringLiteral("tariffsSheet"));
    setSubtitle(QStringLiteral("Цена часа, пакеты и какие ПК. Пакеты предлагаются в счёте гостя: «+ Время»."));
    // The list has nothing of its own to save: changes are posted by the form, so this button just
    // closes.
    setOnSubmit([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    // The sheet keeps no copy of the tariffs. The view hands the state to build, which returns a
    // fresh widget for it.
    auto *view = AsyncView::make<TariffsState>(&tariffsProvider(),
                                               [this](const TariffsState &s) { return build(s); });
    view->setLook(AsyncView::Look::Line);
    view->setErrorKey(QStringLiteral("tariffsError"));
    addField(view);
}

QWidget *TariffsSheet::build(const TariffsState &s)
{
    auto *list = new QWidget;
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Tl::Gap::line);
    if (s.tariffs.isEmpty())
        col->addWidget(tariffGrey(QStringLiteral("Тарифов пока нет")));
    for (const Tariff &t : s.tariffs) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("tariff_") + t.id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, Tl::Gap::item, 0, 0);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(Tl::Gap::tight);
        texts->addWidget(textLabel(t.name + QStringLiteral(" · ") + money(t.pricePerHour) + QStringLiteral("/ч"),
                                   Tl::Text::bodyStrong, {.wrap = true}));
        // The numbers come as ready text in pcText, while the count is taken from pcIds, whose
        // emptiness also picks the other wording.
        texts->addWidget(tariffGrey(t.pcIds.isEmpty() ? QStringLiteral("ПК не назначены")
                                                      : QStringLiteral("ПК %1 (%2 шт)").arg(t.pcText).arg(t.pcIds.size())));
        for (const TariffPackage &p : t.packages)
            texts->addWidget(textLabel(p.name + QStringLiteral(" — ") + money(p.price), Tl::Text::label));
        line->addLayout(texts, 1);
        if (s.canEdit) {
            BtnLook look;
            look.text = true;
            const Tariff tariff = t;
            // The press comes after build has returned, so state and tariff are captured by value.
            // The method needs this-> because the local button named edit hides it.
            auto *edit = new Btn(QStringLiteral("Изменить"), [this, s, tariff] { this->edit(s, tariff); }, look);
            edit->setObjectName(QStringLiteral("tariffEdit_") + t.id);
            line->addWidget(edit, 0, Qt::AlignTop);
        }
        auto *rule = new QFrame;
        rule->setFixedHeight(1);
        rule->setAutoFillBackground(true);
        // The frame is filled through its palette: with autoFillBackground on, the Window role
        // colours the one pixel of height.
        QPalette pal = rule->palette();
        pal.setColor(QPalette::Window, Tl::outline);
        rule->setPalette(pal);
        // The rule goes in before its row, so the first tariff has one above it and the last has
        // none below.
        col->addWidget(rule);
        col->addWidget(row);
    }
    if (!s.without.isEmpty()) {
        auto *without = textLabel(QStringLiteral("Без тарифа: ПК ") + s.withoutText +
                                      QStringLiteral(" — на них пакеты не предлагаются"),
                                  Tl::Text::note.withColor(Tl::amber), {.wrap = true});
        without->setObjectName(QStringLiteral("tariffsWithout"));
        col->addWidget(without);
    }
    if (s.canEdit) {
        BtnLook filled;
        filled.primary = true;
        // nullopt puts the form into its create mode: empty fields, no price history and no delete
        // button.
        auto *add = new Btn(QStringLiteral("＋ Новый тариф"), [this, s] { edit(s, std::nullopt); }, filled);
        add->setObjectName(QStringLiteral("tariffAdd"));
        col->addWidget(add, 0, Qt::AlignLeft);
    }
    return list;
}

void TariffsSheet::edit(const TariffsState &state, std::optional<Tariff> tariff)
{
    // The form opens over this sheet, which stays open beneath it.
    openSheet(this, new TariffForm(state, std::move(tariff)));
}

QCoro::Task<> showTariffs(QWidget *context)
{
    co_await showSheet(context, new TariffsSheet);
}

namespace {

// The settings page's tile "Тарифы времени".
const bool tariffsPlaced = [] {
    // Registered during static initialisation. A new sheet is made for every call of the action,
    // so no state carries over from an earlier opening.
    registerPlacedAction(PlacedActionKey::SettingsTariffs, [](QWidget *context) { runForm(context, new TariffsSheet); });
    return true;
}();

} // namespace

// ---- PcChip

PcChip::PcChip(int pc, const QString &heldBy, QWidget *parent) : QAbstractButton(parent), _heldBy(heldBy)
{
    setObjectName(QStringLiteral("tariffPc_") + QString::number(pc));
    setText(QString::number(pc));
    // Being checkable, the button flips its own state on a click before clicked is emitted; the
    // form then sets it again from its list.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    if (!heldBy.isEmpty())
        setToolTip(QStringLiteral("сейчас в «") + heldBy + QStringLiteral("»"));
}

// Being chosen is tested first, so a PC held by another tariff loses its grey as soon as it is
// picked here and regains it when dropped.
QColor PcChip::labelColor() const { return isChecked() ? Tl::text : held() ? Tl::muted : Tl::text; }

void PcChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is taken off each side so that the 1 px pen falls on whole pixels. A 40 × 32
    // chip draws its outline from 0.5 to 39.5 across and from 0.5 to 31.5 down; on the bare
    // rectangle half of the line would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(isChecked() ? Tl::bronze : Tl::outline, 1));
    p.setBrush(isChecked() ? Tl::chipSelected : Tl::field);
    p.drawRoundedRect(r, 8, 8);
    QFont f(Tl::fontFamily);
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(labelColor());
    p.drawText(rect(), Qt::AlignCenter, text());
}

// ---- TariffForm

TariffForm::TariffForm(const TariffsState &state, std::optional<Tariff> tariff, QWidget *parent)
    : SheetForm(tariff ? QStringLiteral("Тариф «") + tariff->name + QStringLiteral("»") : QStringLiteral("＋ Новый тариф"),
                QStringLiteral("Сохранить"), parent),
      _tariff(std::move(tariff))
{
    // The base class has read the title from tariff before it was moved into _tariff, so the body
    // uses the member.
    setObjectName(QStringLiteral("tariffForm"));
    _name = new FloatingField(QStringLiteral("Название *"));
    _name->setObjectName(QStringLiteral("tariffName"));
    _name->setPlaceholderText(QStringLiteral("Например: Common Room"));
    addField(_name, QStringLiteral("name"));
    addField(new FieldLabel(QStringLiteral("Цена за час *")));
    MoneyField::Options priceOptions;
    priceOptions.fieldKey = QStringLiteral("tariffPrice");
    _price = new MoneyField(priceOptions);
    addField(_price, QStringLiteral("price"));
    // Has to come before the chips are made, since they take their checked state from _pcs.
    if (_tariff) {
        _name->setText(_tariff->name);
        _price->setText(bareMoney(_tariff->pricePerHour));
        for (qint64 pc : _tariff->pcIds)
            _pcs << int(pc);
        if (!_tariff->priceHistory.isEmpty())
            addField(tariffGrey(QStringLiteral("История цены: ") + priceHistoryText(_tariff->priceHistory),
                                Tl::Text::note));
    }
    _count = new FieldLabel(QString());
    addField(_count);
    auto *chips = new QWidget;
    chips->setObjectName(QStringLiteral("tariffPcs"));
    auto *wrap = new WrapLayout(Tl::Gap::tight, Tl::Gap::tight, WrapLayout::Align::Start, chips);
    // A PC missing from this map yields an empty name below, which PcChip takes as not held.
    const QMap<qint64, QString> held = heldElsewhere(state.tariffs, _tariff ? _tariff->id : QString());
    for (int pc = 1; pc <= state.pcCount; ++pc) {
        auto *chip = new PcChip(pc, held.value(pc));
        chip->setChecked(_pcs.contains(pc));
        // clicked is used rather than toggled because setChecked does not emit it: togglePc can
        // set the chip without calling itself again.
        connect(chip, &QAbstractButton::clicked, this, [this, pc] { togglePc(pc); });
        wrap->addWidget(chip);
        _chips << chip;
    }
    addField(chips);
    addField(tariffGrey(QStringLiteral("Серые номера — в другом тарифе: выберете их здесь — уйдут оттуда."),
                        Tl::Text::note));
    addField(new FieldLabel(QStringLiteral("Пакеты")));
    auto *rows = new QWidget;
    _rows = new QVBoxLayout(rows);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(Tl::Gap::item);
    addField(rows);
    // bareMoney gives an empty text for 0, which suits an unset hourly price. A package that costs
    // nothing gets an explicit "0", so its price field does not look unfilled.
    if (_tariff)
        for (const TariffPackage &p : _tariff->packages)
            addPackageRow({p.name, QString::number(p.hours), p.price > 0 ? bareMoney(p.price) : QStringLiteral("0")});
    BtnLook text;
    text.text = true;
    text.icon = QStringLiteral("add");
    // Called without an argument, it appends a row with empty texts.
    auto *addPkg = new Btn(QStringLiteral("Пакет"), [this] { addPackageRow(); }, text);
    addPkg->setObjectName(QStringLiteral("tariffAddPkg"));
    addField(addPkg);
    if (_tariff) {
        BtnLook red;
        red.text = true;
        red.color = Tl::red;
        auto *del = new Btn(QStringLiteral("Удалить тариф"), [this] { remove(); }, red);
        del->setObjectName(QStringLiteral("tariffDelete"));
        // Follows the form's busy state, so a delete can't be started while a save is running.
        // With the button as context the connection ends when it is destroyed.
        connect(this, &SheetForm::busyChanged, del, [del](bool busy) { del->setEnabled(!busy); });
        setExtra(del);
    }
    syncCount();
    // The draft is taken at the press, so it holds what the fields contain then, not what they
    // were filled with here.
    setOnSubmit([this] { return checkedPost(draft(), tariffCheck, postTariff); });
}

void TariffForm::syncCount() { _count->setText(QStringLiteral("Компьютеры · выбрано ") + QString::number(_pcs.size())); }

void TariffForm::togglePc(int pc)
{
    // _pcs is the record and the chip follows it, so a call from code has the same effect as a
    // click. New numbers go to the end, in the order picked: from 3, 5 a tap on 1 gives 3, 5, 1,
    // and a tap on 3 then leaves 5, 1.
    if (_pcs.contains(pc))
        _pcs.removeAll(pc);
    else
        _pcs << pc;
    for (PcChip *chip : _chips)
        if (chip->text() == QString::number(pc)) {
            chip->setChecked(_pcs.contains(pc));
            chip->update();
        }
    syncCount();
}

void TariffForm::addPackageRow(const TariffDraft::Row &row)
{
    // Name, hours and the drop on one line, the price under them: the money
    // field keeps room for its sign on both sides and needs the width.
    auto *w = new QWidget;
    auto *column = plainColumn(w, Tl::Gap::item);
    auto *line = new QHBoxLayout;
    line->setSpacing(Tl::Gap::item);
    column->addLayout(line);
    auto *name = new FloatingField(QStringLiteral("Название"));
    name->setPlaceholderText(QStringLiteral("Например: 3+2 · 5 часов"));
    auto *hours = new IntField(QStringLiteral("часов"));
    auto *price = new MoneyField({.hint = QStringLiteral("цена")});
    // The row's values are texts, not numbers, so stored packages and unfinished input pass
    // through the same fields.
    name->setText(row.name);
    hours->setText(row.hours);
    price->setText(row.price);
    // The number of rows standing before this one is added, so the first row's fields end in 0.
    const int n = int(_rowFields.size());
    name->setObjectName(QStringLiteral("tariffPkgName_%1").arg(n));
    hours->setObjectName(QStringLiteral("tariffPkgHours_%1").arg(n));
    price->setObjectName(QStringLiteral("tariffPkgPrice_%1").arg(n));
    // Name and hours share the spare width 5 to 2; the drop button keeps its own width.
    line->addWidget(name, 5);
    line->addWidget(hours, 2);
    BtnLook text;
    text.text = true;
    auto *drop = new Btn(QStringLiteral("✕"), {}, text);
    drop->setObjectName(QStringLiteral("tariffPkgDrop_%1").arg(n));
    drop->setOnPressed([this, w] {
        // The entry leaves the list before the widget goes, so draft can't read fields that are
        // about to be deleted. A row is listed once, so going on after the removal does no harm.
        for (qsizetype i = 0; i < _rowFields.size(); ++i)
            if (_rowFields[i].row == w)
                _rowFields.removeAt(i);
        // Deferred because the pressed button is a child of this row: deleting at once would
        // destroy it while its own handler runs.
        w->deleteLater();
    });
    line->addWidget(drop);
    column->addWidget(price);
    _rows->addWidget(w);
    // The order must match the members of RowFields. The pointers are borrowed, as the widgets
    // belong to the row.
    _rowFields << RowFields{w, name, hours, price};
}

TariffDraft TariffForm::draft() const
{
    TariffDraft d;
    // An empty id marks a tariff that does not exist yet.
    d.id = _tariff ? _tariff->id : QString();
    d.name = _name->text();
    d.price = _price->text();
    d.pcs = _pcs;
    // Rows go in as they stand on screen, blank ones included, with no parsing here.
    for (const RowFields &r : _rowFields)
        d.rows << TariffDraft::Row{r.name->text(), r.hours->text(), r.price->text()};
    return d;
}

QCoro::Task<> TariffForm::remove()
{
    if (!_tariff)
        co_return;
    // The form can be destroyed while the request is under way. After the await, self has to be
    // tested before anything of the form is touched.
    QPointer<TariffForm> self(this);
    WriteReport report;
    // The form is held: no second delete and no save until it ends.
    const auto sending = [id = _tariff->id] { return deleteTariff(id); };
    const bool removed = co_await runWrite(this, this, sending, report);
    // A failed delete leaves the form open with its input. On success finish closes it with true
    // as its result; outside a host there is nothing to close.
    if (removed && self)
        if (SheetHost *host = SheetHost::of(self))
            host->finish(QVariant(true));
}
