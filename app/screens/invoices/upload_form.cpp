/*
 * Collects a supplier purchase and sends it as a new invoice: supplier, goods with counts, amount,
 * document, photos and a note. All entries gather in _draft, and the rebuild methods redraw the
 * supplier, goods and photo blocks from it. Choosing a supplier decides which fields are shown and
 * which goods can be ticked, so it also resets the goods. save() reads the plain fields once more,
 * checks the draft, posts a copy and then tells the page that opened the form.
 */
#include "screens/invoices/upload_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/pickers.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

constexpr int kQtyWidth = 112; // room for the note under a refused count

} // namespace

// Without a context nothing is created and done is never called.
void openInvoiceUpload(QWidget *context, const Invoices &payload, std::function<void()> done)
{
    if (context)
        runForm(context, new InvoiceUploadForm(payload, context, std::move(done)));
}

InvoiceUploadForm::InvoiceUploadForm(const Invoices &payload, QWidget *context, std::function<void()> done,
                                     QWidget *parent)
    // Who decides the payment uploads for himself, not to the director.
    : SheetForm(QStringLiteral("Загрузить квитанцию"),
                payload.canPay ? QStringLiteral("Загрузить") : QStringLiteral("Отправить директору"), parent),
      _payload(payload), _context(context), _done(std::move(done))
{
    setObjectName(QStringLiteral("invUploadForm"));
    setSubtitle(payload.canPay ? QStringLiteral("Закуп у поставщика — встанет в «Ждут решения»")
                               : QStringLiteral("Закуп у поставщика — директор увидит и оплатит"));
    setSubmitKey(QStringLiteral("invSubmit"));
    setBusyText(QStringLiteral("Отправляю…"));
    // One id for the life of the sheet, so that repeated submits of the same form share it.
    _draft.clientId = newClientId();
    // With no known suppliers the name is typed from the start, and the supplier box below is not
    // created at all.
    _draft.freeText = payload.suppliers.isEmpty();

    if (!payload.suppliers.isEmpty()) {
        _supplier = new QComboBox;
        _supplier->setObjectName(QStringLiteral("invSupplier"));
        _supplier->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        _supplier->setMinimumContentsLength(10);
        // The first row is blank with no data, so no supplier is taken until the user picks one.
        _supplier->addItem(QString(), QVariant());
        for (const InvoiceSupplier &s : payload.suppliers)
            _supplier->addItem(s.name + QStringLiteral(" · %1 тов.").arg(s.products.size()), s.id);
        // The string data sets this row apart: suppliers carry a numeric id, and pickSupplier()
        // tells the two kinds by type, not by value.
        _supplier->addItem(QStringLiteral("Другой — написать название"), QStringLiteral("other"));
        _supplier->setCurrentIndex(0);
        connect(_supplier, &QComboBox::activated, this, &InvoiceUploadForm::pickSupplier);
        auto *field = labelledField(QStringLiteral("Поставщик *"), _supplier);
        addField(field);
        bindField(QStringLiteral("supplier"), _supplier);
    }

    _name = new FloatingField(QStringLiteral("Название поставщика *"));
    _name->setObjectName(QStringLiteral("invSupName"));
    // textEdited reports only typing by the user, not text set from code.
    connect(_name, &QLineEdit::textEdited, this, [this](const QString &t) { _draft.name = t; });
    addField(_name, QStringLiteral("name"));
    _phone = new FloatingField(QStringLiteral("Телефон поставщика"));
    _phone->setObjectName(QStringLiteral("invSupPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _phone->setText(_draft.phone);
    connect(_phone, &QLineEdit::textEdited, this, [this](const QString &t) { _draft.phone = t; });
    addField(_phone);
    _supPhone = hintLabel(QString(), QStringLiteral("invSupPhoneLine"));
    addField(_supPhone);

    // Starts as an empty container; rebuildGoods() fills it, or hides it when the supplier has no
    // goods to offer.
    _goods = new QWidget;
    _goods->setObjectName(QStringLiteral("invGoods"));
    _goodsColumn = plainColumn(_goods, Tl::Gap::tight);
    addField(_goods, QStringLiteral("goods"));

    _amount = new MoneyField({.fieldKey = QStringLiteral("invAmount")});
    connect(_amount, &MoneyField::changed, this, [this](const QString &t) { _draft.amount = t; });
    addField(labelledField(QStringLiteral("Сумма к оплате *"), _amount));
    bindField(QStringLiteral("amount"), _amount);

    _file = new DocField(QStringLiteral("📎 Квитанция * — фото или PDF"), QStringLiteral("invFile"));
    // A new document replaces the one in the draft and takes away a refusal that may have been
    // about the missing file.
    connect(_file, &DocField::changed, this, [this] {
        _draft.file = _file->doc();
        clearError();
    });
    addField(_file, QStringLiteral("file"));

    auto *photos = new QWidget;
    auto *photoRow = plainRow(photos, Tl::Gap::item);
    BtnLook camera;
    camera.icon = QStringLiteral("photo_camera");
    _photoBtn = new Btn(QString(), [this] { addPhoto(); }, camera);
    _photoBtn->setObjectName(QStringLiteral("invPhotos"));
    photoRow->addWidget(_photoBtn);
    BtnLook text;
    text.text = true;
    // Removes all the photos at once; there is no removal of a single one.
    _photoClear = new Btn(QStringLiteral("убрать фото"), [this] {
        _draft.photos.clear();
        rebuildPhotos();
    }, text);
    _photoClear->setObjectName(QStringLiteral("invPhotosClear"));
    photoRow->addWidget(_photoClear);
    photoRow->addStretch(1);
    addField(photos);

    _note = new FloatingField(QStringLiteral("Примечание"));
    _note->setObjectName(QStringLiteral("invNote"));
    _note->setPlaceholderText(QStringLiteral("Необязательно"));
    _note->setMaxLength(Inv::maxNote);
    connect(_note, &QLineEdit::textEdited, this, [this](const QString &t) { _draft.note = t; });
    addField(_note);

    // These run last because they set widgets created all through the constructor; together they
    // show the state of a fresh draft.
    rebuildSupplier();
    rebuildGoods();
    rebuildPhotos();
    setOnSubmit([this] { return save(); });
}

// Looks the chosen supplier up in the payload and returns a copy. The result is empty for a typed
// name, when nothing is chosen, and when the id is not in the list.
std::optional<InvoiceSupplier> InvoiceUploadForm::picked() const
{
    if (_draft.freeText || !_draft.supplierId)
        return std::nullopt;
    for (const InvoiceSupplier &s : _payload.suppliers)
        if (s.id == *_draft.supplierId)
            return s;
    return std::nullopt;
}

void InvoiceUploadForm::pickSupplier(int index)
{
    const QVariant v = _supplier->itemData(index);
    // Free text and a listed supplier exclude each other: a typed name drops the id, and picking
    // an id turns free text off.
    if (v.typeId() == QMetaType::QString) {
        _draft.supplierId.reset();
        _draft.freeText = true;
    } else if (v.isValid()) {
        _draft.supplierId = v.toLongLong();
        _draft.freeText = false;
    }
    // Another supplier's goods are not this one's.
    _draft.qty.clear();
    clearError();
    rebuildSupplier();
    rebuildGoods();
}

// Shows either the fields for typing a supplier or, for a listed one with a phone on record, a
// line with that phone.
void InvoiceUploadForm::rebuildSupplier()
{
    _name->setVisible(_draft.freeText);
    _phone->setVisible(_draft.freeText);
    const auto sup = picked();
    const bool phone = sup && !sup->phone.isEmpty();
    _supPhone->setText(phone ? QStringLiteral("Телефон поставщика: ") + sup->phone : QString());
    _supPhone->setVisible(phone);
}

// Redraws the goods of the picked supplier from the draft. Ticked products get a count field with
// minus and plus, the others only a check box.
void InvoiceUploadForm::rebuildGoods()
{
    clearLayout(_goodsColumn);
    // The fields are dropped from the map together with their widgets, so that settle() and step()
    // find only fields of the current rows.
    _qtyFields.clear();
    const auto sup = picked();
    const bool any = sup && !sup->products.isEmpty();
    _goods->setVisible(any);
    if (!any)
        return;
    _goodsColumn->addWidget(textLabel(QStringLiteral("Что пришло *"), Tl::Text::bodyBold));
    for (const SupplierProduct &p : sup->products) {
        const qint64 id = p.id;
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::item);
        auto *check = new WrapCheck(p.name);
        check->setObjectName(QStringLiteral("invProd_%1").arg(id));
        // Position of this product in the draft; -1 means it is not ticked.
        int at = -1;
        for (int i = 0; i < _draft.qty.size(); ++i)
            if (_draft.qty.at(i).first == id)
                at = i;
        // Set before the handler is connected. Otherwise restoring a tick would call tick(), which
        // resets the count to 1 and queues another rebuild, and that would go on without end.
        check->setChecked(at >= 0);
        connect(check, &QCheckBox::toggled, this, [this, id](bool on) { tick(id, on); });
        row->addWidget(check, 1, Qt::AlignVCenter);
        if (at >= 0) {
            BtnLook look;
            auto *minus = new Btn(QStringLiteral("−"), [this, id] { step(id, -1); }, look);
            minus->setObjectName(QStringLiteral("invMinus_%1").arg(id));
            auto *qty = new IntField(QStringLiteral("шт"), QStringLiteral("invQty_%1").arg(id));
            // Shows the count held in the draft, so counts of the other products survive a rebuild
            // caused by one tick.
            qty->setText(QString::number(_draft.qty.at(at).second));
            qty->setRange(1, Inv::maxQty);
            qty->setFixedWidth(kQtyWidth);
            // What was typed stays as typed: a figure the count cannot take
            // shows its note and stops the form, and is never rewritten.
            connect(qty, &IntField::changed, this, [this, id] { settle(id); });
            auto *plus = new Btn(QStringLiteral("+"), [this, id] { step(id, 1); }, look);
            plus->setObjectName(QStringLiteral("invPlus_%1").arg(id));
            row->addWidget(minus);
            row->addWidget(qty);
            row->addWidget(plus);
            _qtyFields.insert(id, qty);
        }
        _goodsColumn->addLayout(row);
    }
}

// Removes any entry of the product before adding a new one, so a product is in the draft at most
// once. With {7, 3} and {9, 2}, unticking 7 leaves {9, 2}; ticking it again gives {9, 2} and {7,
// 1}: the old count is not remembered.
void InvoiceUploadForm::tick(qint64 id, bool on)
{
    for (int i = 0; i < _draft.qty.size(); ++i)
        if (_draft.qty.at(i).first == id)
            _draft.qty.removeAt(i--);
    if (on)
        _draft.qty.append({id, 1});
    clearError();
    // The check box that called is rebuilt once its signal has returned.
    QMetaObject::invokeMethod(this, [this] { rebuildGoods(); }, Qt::QueuedConnection);
}

// Carries a typed count into the draft. While the field holds something it does not accept, the
// draft keeps the last good count.
void InvoiceUploadForm::settle(qint64 id)
{
    const QPointer<IntField> field = _qtyFields.value(id);
    if (!field)
        return;
    // Only a count the field accepts reaches the draft.
    const auto n = field->value();
    if (!n)
        return;
    // The binding is by reference, so the assignment changes the draft entry itself.
    for (auto &[pid, qty] : _draft.qty)
        if (pid == id)
            qty = int(*n);
}

// Moves a count by one and keeps it between 1 and the maximum. From 5, plus gives 6; from 1, minus
// gives 0, which is held at 1, so the buttons never remove a product. Unticking does that.
void InvoiceUploadForm::step(qint64 id, int by)
{
    const QPointer<IntField> field = _qtyFields.value(id);
    if (!field)
        return;
    // A press mends what was typed: it steps from the count held in range.
    const int n = std::clamp(Inv::clampQty(field->text()) + by, 1, Inv::maxQty);
    field->setText(QString::number(n));
    // Called outright so that the draft follows the field whether or not setting the text reports
    // a change.
    settle(id);
}

void InvoiceUploadForm::rebuildPhotos()
{
    const int n = int(_draft.photos.size());
    _photoBtn->setText(n == 0 ? QStringLiteral("Фото товара — до 4") : QStringLiteral("Фото товара: %1").arg(n));
    // The button is off at the photo limit and also while a photo is being taken, so two captures
    // cannot overlap.
    _photoBtn->setEnabled(n < Inv::maxPhotos && !_photoBusy);
    _photoBtn->updateGeometry();
    _photoClear->setVisible(n > 0);
}

// Takes one photo and adds it to the draft, redrawing the button before and after the wait.
QCoro::Task<> InvoiceUploadForm::addPhoto()
{
    if (_photoBusy || _draft.photos.size() >= Inv::maxPhotos)
        co_return;
    const QPointer<InvoiceUploadForm> self(this);
    // Set before the wait, so that a second press in the meantime returns at the check above.
    _photoBusy = true;
    rebuildPhotos();
    const std::optional<QString> photo = co_await takePhoto(this);
    if (!self)
        co_return;
    _photoBusy = false;
    // No photo comes back as an empty value and adds nothing. The limit is tested again because
    // the draft may have changed during the wait.
    if (photo && _draft.photos.size() < Inv::maxPhotos)
        _draft.photos << *photo;
    rebuildPhotos();
}

QCoro::Task<std::optional<Refusal>> InvoiceUploadForm::save()
{
    // The fields are read again here, so the draft matches what is on screen even where text did
    // not come from typing.
    _draft.name = _name->text();
    _draft.phone = _phone->text();
    _draft.amount = _amount->text();
    _draft.note = _note->text();
    _draft.file = _file->doc();
    if (auto refused = Inv::uploadCheck(_draft, _payload.suppliers))
        co_return refused;
    // The upload works from its own copy, and the page and callback are held locally too, since
    // the form may not outlive the request.
    const Inv::Upload draft = _draft;
    const QPointer<QWidget> context = _context;
    const std::function<void()> done = _done;
    // Throws on failure: the form keeps every entry and the clientId.
    co_await Inv::postUpload(draft);
    sayOn(context, QStringLiteral("Квитанция отправлена директору"));
    // The callback runs only while the page that opened the form still exists, and only if one was
    // given.
    if (context && done)
        done();
    co_return std::nullopt;
}
