/*
 * Runs the form that adds, edits or deletes a supplier. Typed text stays in the fields until
 * save() reads it, while ticks go straight into _draft. Search and ticks both lead to
 * rebuildChecklist(), which lists what Sup::shownProducts returns for them. Deletion shares the
 * form's submit path: askRemove() sets _removing and calls submit(), and the submit handler then
 * picks remove() instead of save().
 */
#include "screens/suppliers/supplier_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/goods_parts.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

namespace {

// Joins a field and its hint in one widget, so the form takes them as a single entry and the hint
// stays close to its field.
QWidget *withHelp(QWidget *field, const QString &help, const QString &key)
{
    auto *box = new QWidget;
    auto *col = plainColumn(box, Tl::Gap::tight);
    col->addWidget(field);
    col->addWidget(hintLabel(help, key));
    return box;
}

} // namespace

SupplierSheet::SupplierSheet(const std::optional<Supplier> &supplier, const QList<Product> &products, QWidget *parent)
    : SheetForm(supplier ? QStringLiteral("Поставщик") : QStringLiteral("Новый поставщик"),
                supplier ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"), parent),
      _draft(Sup::draftOf(supplier)), _products(products)
{
    setObjectName(QStringLiteral("supplierSheet"));
    setSubtitle(QStringLiteral("Отметьте, какие товары у него берёте"));
    setSubmitKey(QStringLiteral("supSave"));

    _name = namedField(QStringLiteral("Название *"), QStringLiteral("supName"), _draft.name);
    _name->setPlaceholderText(QStringLiteral("Например: Coca-Cola (Алматы)"));
    _name->setMaxLength(Sup::maxName);
    addField(_name, QStringLiteral("name"));

    _phone = namedField(QStringLiteral("Телефон"), QStringLiteral("supPhone"), _draft.phone);
    _phone->setPlaceholderText(QStringLiteral("+7 701 123 45 67"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(_phone);

    _payPhone = namedField(QStringLiteral("Номер для перевода"), QStringLiteral("supPayPhone"), _draft.payPhone);
    _payPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(withHelp(_payPhone, QStringLiteral("Kaspi поставщика — директор увидит его при оплате"),
                      QStringLiteral("supPayPhoneHelp")));

    _payName = namedField(QStringLiteral("Получатель перевода"), QStringLiteral("supPayName"), _draft.payName);
    _payName->setPlaceholderText(QStringLiteral("Например: Айгерим С."));
    _payName->setMaxLength(Sup::maxPayName);
    addField(withHelp(_payName, QStringLiteral("Имя, которое Kaspi покажет при переводе — чтобы сверить"),
                      QStringLiteral("supPayNameHelp")));

    _count = textLabel(QString(), Tl::Text::labelStrong);
    _count->setObjectName(QStringLiteral("supCount"));
    addField(_count);

    _searchField = goodsSearch(QStringLiteral("supSearch"), true);
    // Enter while searching does not save the supplier.
    _searchField->setProperty("ownEnter", true);
    connect(_searchField, &QLineEdit::textChanged, this, &SupplierSheet::setSearch);
    addField(_searchField);

    _checkList = new QWidget;
    _checkList->setObjectName(QStringLiteral("supChecklist"));
    _checkList->setAutoFillBackground(false);
    _checkColumn = plainColumn(_checkList, Tl::Gap::tight);
    _checkScroll = new QScrollArea;
    _checkScroll->setFrameShape(QFrame::NoFrame);
    _checkScroll->setWidgetResizable(true);
    _checkScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _checkScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    _checkScroll->setWidget(_checkList);
    _checkScroll->viewport()->setAutoFillBackground(false);
    _checkList->setAutoFillBackground(false); // setWidget turns it on
    addField(_checkScroll);
    _none = hintLabel(QString(), QStringLiteral("supNone"));
    addField(_none);

    // Only an existing supplier gets the delete button; a new one has nothing stored to remove.
    if (supplier) {
        BtnLook red;
        red.text = true;
        red.color = Tl::red;
        _remove = new Btn(QStringLiteral("Удалить поставщика"), [this] { askRemove(); }, red);
        _remove->setObjectName(QStringLiteral("supDelete"));
        setExtra(_remove);
        connect(this, &SheetForm::busyChanged, this, [this](bool busy) {
            // While the form is busy the button has no action, so the question cannot be opened
            // during a save.
            _remove->setOnPressed(busy ? std::function<void()>() : [this] { askRemove(); });
        });
    }

    syncCount();
    rebuildChecklist();
    // _removing is read at each submit, not here, so the same handler serves both saving and
    // deleting.
    setOnSubmit([this] { return _removing ? remove() : save(); });
}

void SupplierSheet::setSearch(const QString &text)
{
    // The list is rebuilt from _search, not from the field, and only when takeQuery returns true.
    if (takeQuery(_searchField, _search, text))
        rebuildChecklist();
}

void SupplierSheet::tick(qint64 id, bool on)
{
    Sup::tick(_draft.productIds, id, on);
    syncCount();
    // An unticked product no longer in use leaves the list at once.
    QList<qint64> shown;
    for (const Product &p : Sup::shownProducts(_products, _draft.productIds, _search))
        shown << p.id;
    // Rows are rebuilt only when the ids or their order differ. If 1, 2, 3 are on view and a tick
    // leaves the same three, the check boxes stay; if 2 drops out, the list is built again.
    if (shown != _rowIds)
        rebuildChecklist();
}

void SupplierSheet::syncCount()
{
    // Counts all the ticked ids, including those the search hides at the moment.
    _count->setText(QStringLiteral("Товары поставщика · выбрано ") + QString::number(_draft.productIds.size()));
}

void SupplierSheet::rebuildChecklist()
{
    clearLayout(_checkColumn);
    // Must mirror the rows in order, since tick() compares against it to decide on a rebuild.
    _rowIds.clear();
    int height = 0;
    for (const Product &p : Sup::shownProducts(_products, _draft.productIds, _search)) {
        auto *check = new WrapCheck(p.name);
        const qint64 id = p.id;
        check->setObjectName(QStringLiteral("supProd_%1").arg(id));
        // Set before the signal is connected, so restoring a tick does not call tick() and start
        // another rebuild.
        check->setChecked(_draft.productIds.contains(id));
        connect(check, &QCheckBox::toggled, this, [this, id](bool on) { tick(id, on); });
        _checkColumn->addWidget(check);
        _rowIds << id;
        // Spacing is added from the second row on: three rows of 30 with a spacing of 4 give 30 +
        // 34 + 34 = 98.
        height += check->sizeHint().height() + (height > 0 ? _checkColumn->spacing() : 0);
    }
    // The list is as tall as its rows up to checklistHeight, and scrolls beyond that.
    _checkScroll->setFixedHeight(qMin(height, checklistHeight));
    _checkScroll->setVisible(!_rowIds.isEmpty());
    // A search of blanks alone counts as no search, so an empty list is then put down to the bar
    // having no goods.
    _none->setText(_search.trimmed().isEmpty() ? QStringLiteral("Товаров в списке бара пока нет")
                                               : QStringLiteral("Ничего не нашлось"));
    _none->setVisible(_rowIds.isEmpty());
    updateGeometry();
}

QCoro::Task<std::optional<Refusal>> SupplierSheet::save()
{
    // Works on a copy: the id and ticks come from _draft, the four texts from the fields. _draft
    // itself keeps the values the form was opened with, apart from the ticks.
    Sup::Draft draft = _draft;
    draft.name = _name->text();
    draft.phone = _phone->text();
    draft.payPhone = _payPhone->text();
    draft.payName = _payName->text();
    // Throws on failure: the form shows the text and keeps what it holds.
    return checkedPost(draft, Sup::check, Sup::postSupplier);
}

QCoro::Task<std::optional<Refusal>> SupplierSheet::remove()
{
    // Cleared before anything can fail, so that after a failed removal the next submit saves
    // again.
    _removing = false;
    // askRemove() goes on only with an id, so the 0 is just a fallback.
    const qint64 id = _draft.id.value_or(0);
    // The window is held apart from the sheet, so the toast can still be shown if the sheet has
    // gone by the time the failure arrives. No member is used after the wait.
    const QPointer<QWidget> window(this->window());
    try {
        co_await Sup::postRemoval(id);
    } catch (...) {
        // A failed removal is a toast; the form stays as it was.
        if (window)
            toast(window, errorText(std::current_exception()));
        // Returned rather than thrown, so the form does not show the error text a second time.
        co_return calledOff();
    }
    co_return std::nullopt;
}

QCoro::Task<> SupplierSheet::askRemove()
{
    if (!_draft.id || busy())
        co_return;
    const QPointer<SupplierSheet> self(this);
    ConfirmAsk ask;
    // Names the supplier as it was when the form opened, not as retyped in the field since.
    ask.title = QStringLiteral("Удалить «") + _draft.name + QStringLiteral("»?");
    ask.text = QStringLiteral("Поставщик пропадёт из выбора. Старые записи останутся как были.");
    ask.no = QStringLiteral("Назад");
    ask.yes = QStringLiteral("Удалить");
    ask.yesKey = QStringLiteral("supDeleteYes");
    ask.noKey = QStringLiteral("supDeleteNo");
    ask.danger = true;
    const ConfirmAnswer answer = co_await askConfirm(this, ask);
    // The form may have been destroyed or become busy while the question stood. self is tested
    // first because busy() needs a living form.
    if (!self || !answer.yes || busy())
        co_return;
    // The form was closed while the question stood: nothing is sent.
    if (SheetHost *host = SheetHost::of(this); !host || host->closing())
        co_return;
    // Has to be set before submit(), whose handler reads it to choose remove(); remove() then
    // resets it.
    _removing = true;
    submit();
}
