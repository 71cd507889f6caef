/*
 * Builds two sheets, one that edits a product or leads to its stock moves and one that creates a
 * product. In both, the fields write each change straight into a plain struct (_edit or _draft),
 * and the submit coroutine checks that struct, turns it into a request body and sends it. A
 * refusal goes back to the form as a value, while nullopt means done. The photo takes a path of
 * its own: pickPhoto() and the remove button change _edit, and syncPhoto() then redraws the slot
 * from it.
 */
#include "screens/stock/product_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/expiry_field.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/pickers.h"
#include "widgets/server_photo.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

constexpr int kThumb = 72;

// Built on the first call and kept for the life of the program, so both forms share one list, in
// the order productCategories() gives.
const PickChips::Options &categories()
{
    static const PickChips::Options o = [] {
        PickChips::Options out;
        for (const auto &[key, name] : productCategories())
            out.append({key, name});
        return out;
    }();
    return o;
}

const PickChips::Options &places()
{
    static const PickChips::Options o{{QStringLiteral("fridge"), QStringLiteral("Холодильник")},
                                      {QStringLiteral("lounge"), QStringLiteral("Лаунж")},
                                      {QStringLiteral("addon"), QStringLiteral("Добавка")}};
    return o;
}

QString moveButtonLabel(const QString &type)
{
    if (type == MoveType::receive)
        return QStringLiteral("Приход");
    if (type == MoveType::writeOff)
        return QStringLiteral("Списать");
    return QStringLiteral("Пересчёт");
}

// A 72-pixel square: a cup on dark ground, or a picture cropped to fill it.
class Thumb : public QWidget {
public:
    explicit Thumb(QImage image = {}, QWidget *parent = nullptr) : QWidget(parent), _image(std::move(image))
    {
        setFixedSize(kThumb, kThumb);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), Tl::radius, Tl::radius);
        // The clip is set before either branch, so the plain ground and the picture both get the
        // rounded corners.
        p.setClipPath(clip);
        if (_image.isNull()) {
            p.fillRect(rect(), Tl::field);
            // 22 + 28 + 22 makes the 72 of kThumb, which puts the icon in the middle; a change of
            // kThumb needs these numbers changed too.
            paintKitIcon(p, QRectF(22, 22, 28, 28), QStringLiteral("local_cafe"), Tl::muted);
            return;
        }
        // Scales until both sides cover the square, then centres the result: a 200x100 image
        // becomes 144x72 and is drawn at x = -36, losing 36 pixels on each side.
        const QImage fill = _image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPoint((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill);
    }

private:
    QImage _image;
};

// A field with a grey line under it (why it is locked, what a switch does).
QWidget *withNote(QWidget *field, const QString &note)
{
    auto *box = new QWidget;
    auto *col = plainColumn(box, Tl::Gap::tight);
    col->addWidget(field);
    col->addWidget(textLabel(note, Tl::Text::mutedNote, {.wrap = true}));
    return box;
}

} // namespace

// Keeps its own product and rights, as save() needs them long after the constructor returns. What
// is shown follows from the rights: the move buttons come from productMoves(), the photo, name and
// prices need rights.price, and the fields from category to expiry need rights.edit().
ProductSheet::ProductSheet(const Product &product, const ProductRights &rights, QWidget *parent)
    : SheetForm(product.name, QStringLiteral("Сохранить"), parent), _product(product), _rights(rights),
      _edit(productEditOf(product))
{
    setObjectName(QStringLiteral("productSheet"));
    setBottomSheet(true);
    setBusyText(QStringLiteral("Сохраняю…"));
    const bool lg = product.langame;
    QString line = QStringLiteral("Остаток %1 шт · цена ").arg(product.stock) + money(product.price)
                   + QStringLiteral(" · закупка ") + money(product.cost);
    if (lg)
        line += QStringLiteral(" · из Langame");
    setSubtitle(line);

    const QStringList moves = productMoves(product, rights);
    if (!moves.isEmpty()) {
        auto *row = new QWidget;
        auto *buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(0, Tl::Gap::tight, 0, Tl::Gap::tight);
        buttons->setSpacing(Tl::Gap::item);
        for (const QString &type : moves) {
            // A tap closes the sheet with the move type as its result and starts no move itself;
            // edits made on the sheet are not saved on this way out. The type is captured by copy,
            // since the list it comes from ends with the constructor.
            auto *b = new Btn(moveButtonLabel(type), [this, type] { close(type); });
            b->setObjectName(QStringLiteral("act_") + type);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            buttons->addWidget(b, 1);
        }
        addField(row);
    }
    if (lg)
        addField(textLabel(QStringLiteral("Остаток этого товара ведёт Langame — приход и списание делайте в "
                                                "Langame, здесь обновится само"),
                                 Tl::Text::mutedNote, {.wrap = true, .align = Qt::AlignCenter}));

    if (rights.price) {
        auto *photoRow = new QWidget;
        auto *photo = plainRow(photoRow, Tl::Gap::line);
        _thumbSlot = new QWidget;
        _thumbSlot->setFixedSize(kThumb, kThumb);
        auto *slotLayout = new QVBoxLayout(_thumbSlot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        photo->addWidget(_thumbSlot);
        _photoButton = new Btn(QString(), [this] { pickPhoto(); });
        _photoButton->setObjectName(QStringLiteral("prodPhoto"));
        photo->addWidget(_photoButton);
        BtnLook red;
        red.text = true;
        red.color = Tl::red;
        _photoRemove = new Btn(QStringLiteral("Убрать"), [this] {
            // Drops a picture picked just now and also marks the stored one as removed; with both
            // done syncPhoto() falls through to the empty cup.
            _edit.photo.reset();
            _edit.photoRemoved = true;
            syncPhoto();
        }, red);
        _photoRemove->setObjectName(QStringLiteral("prodPhotoRemove"));
        photo->addWidget(_photoRemove);
        photo->addStretch(1);
        addField(photoRow);
        // Must come after all three photo widgets exist: syncPhoto() tests only _thumbSlot before
        // it uses the two buttons.
        syncPhoto();

        auto *nameField = new FloatingField(QStringLiteral("Название"));
        nameField->setObjectName(QStringLiteral("prodName"));
        nameField->setText(_edit.name);
        nameField->setEnabled(!lg);
        connect(nameField, &QLineEdit::textChanged, this, [this](const QString &t) { _edit.name = t; });
        addField(lg ? withNote(nameField, QStringLiteral("Название меняется в Langame")) : nameField, QStringLiteral("name"));

        auto *prices = new QWidget;
        auto *pricesRow = plainRow(prices, Tl::Gap::head);
        auto *price = new MoneyField({.fieldKey = QStringLiteral("prodPrice")});
        price->setText(_edit.price);
        // Whether the price is locked is asked of priceLocked(), not of lg, and the same answer
        // decides on the note below.
        price->setEnabled(!priceLocked(product));
        connect(price, &MoneyField::changed, this, [this](const QString &t) { _edit.price = t; });
        QWidget *priceBox = labelledField(QStringLiteral("Цена продажи"), price);
        pricesRow->addWidget(priceLocked(product) ? withNote(priceBox, QStringLiteral("Меняется в Langame")) : priceBox,
                             1, Qt::AlignTop);
        auto *cost = new MoneyField({.fieldKey = QStringLiteral("prodCost")});
        cost->setText(_edit.cost);
        connect(cost, &MoneyField::changed, this, [this](const QString &t) { _edit.cost = t; });
        pricesRow->addWidget(labelledField(QStringLiteral("Закупочная цена"), cost), 1, Qt::AlignTop);
        addField(prices);
        // Both money fields sit in one row that was added without a key, so each is bound under
        // its own; the name and the minimum pass theirs to addField().
        bindField(QStringLiteral("price"), price);
        bindField(QStringLiteral("cost"), cost);

        if (!lg) {
            auto *active = new QCheckBox(QStringLiteral("Продаётся"));
            active->setObjectName(QStringLiteral("prodActive"));
            active->setChecked(_edit.active);
            active->setCursor(Qt::PointingHandCursor);
            setTextStyle(active, Tl::Text::body);
            connect(active, &QCheckBox::toggled, this, [this](bool on) { _edit.active = on; });
            addField(withNote(active, QStringLiteral("Выключите — товар пропадёт из бара, остаток сохранится")));
        }
    }

    // Saving is wired only in this branch, so the price fields above can be saved only if
    // rights.edit() holds as well.
    if (rights.edit()) {
        auto *cats = new PickChips(categories(), _edit.category);
        cats->setObjectName(QStringLiteral("prodCategory"));
        auto *types = new PickChips(places(), _edit.type);
        types->setObjectName(QStringLiteral("prodType"));
        // Without the price right the chips are shown as they stand.
        cats->setEnabled(rights.price);
        types->setEnabled(rights.price);
        connect(cats, &PickChips::picked, this, [this, cats](const QVariant &v) {
            _edit.category = v.toString();
            cats->setSelected(v);
        });
        connect(types, &PickChips::picked, this, [this, types](const QVariant &v) {
            _edit.type = v.toString();
            types->setSelected(v);
        });
        addField(labelledField(QStringLiteral("Категория"), cats));
        addField(labelledField(QStringLiteral("Где готовят"), types));

        auto *min = new IntField(QStringLiteral("Минимум на складе (меньше — «мало»)"), QStringLiteral("prodMin"));
        min->setText(_edit.min);
        connect(min, &IntField::changed, this, [this](const QString &t) { _edit.min = t; });
        addField(min, QStringLiteral("min"));

        auto *expiry = new ExpiryField(_edit.expiresAt);
        connect(expiry, &ExpiryField::changed, this,
                [this](const std::optional<QString> &v) { _edit.expiresAt = v; });
        addField(expiry);

        setSubmitKey(QStringLiteral("prodSave"));
        setOnSubmit([this] { return save(); });
    } else {
        // Nothing to save: the sheet only leads to the moves.
        submitButton()->hide();
    }
}

// Ends the sheet with the given value as its result. Inside this class the name hides
// QWidget::close(), and without a host the call does nothing.
void ProductSheet::close(const QVariant &value)
{
    if (SheetHost *host = SheetHost::of(this))
        host->finish(value);
}

// Makes the picture and both buttons match _edit. A freshly picked photo comes first, then the
// stored one unless it was removed, then the empty cup. So a pick made after «Убрать» shows the
// new picture even though photoRemoved stays set.
void ProductSheet::syncPhoto()
{
    // Without the price right the photo row was never built, and there is nothing to update.
    if (!_thumbSlot)
        return;
    QLayout *slotLayout = _thumbSlot->layout();
    clearLayout(slotLayout);
    QWidget *thumb = nullptr;
    bool present = true;
    if (_edit.photo) {
        thumb = new Thumb(QImage::fromData(QByteArray::fromBase64(_edit.photo->toLatin1())));
    } else if (_product.photoId && !_edit.photoRemoved) {
        thumb = new ServerPhoto(*_product.photoId, kThumb);
    } else {
        thumb = new Thumb;
        present = false;
    }
    slotLayout->addWidget(thumb);
    _photoButton->setText(present ? QStringLiteral("Заменить фото") : QStringLiteral("Добавить фото"));
    _photoButton->updateGeometry();
    _photoRemove->setVisible(present);
}

// The button's handler does not wait for this task, so the sheet can go away while the picker is
// open. After the co_await the guard has to be tested before any member is touched.
QCoro::Task<> ProductSheet::pickPhoto()
{
    QPointer<ProductSheet> self(this);
    const std::optional<QString> picked = co_await takePhoto(this);
    // A failed pick was told; the photo stays as it was.
    if (!self || !picked)
        co_return;
    _edit.photo = picked;
    syncPhoto();
}

// productPatch() gets the product as it was opened, the edit and the price right, and gives back
// an error or a body. An error is returned as a Refusal and nothing is sent.
QCoro::Task<std::optional<Refusal>> ProductSheet::save()
{
    const ProductPatch patch = productPatch(_product, _edit, _rights.price);
    if (patch.error)
        co_return *patch.error;
    // Throws on failure: the sheet keeps the input, and a repeat sends the
    // same body.
    co_await patchProduct(_product.id, patch.body);
    co_return std::nullopt;
}

// ---------------------------------------------------------------------------

NewProductForm::NewProductForm(QWidget *parent)
    : SheetForm(QStringLiteral("Новый товар"), QStringLiteral("Добавить"), parent)
{
    setObjectName(QStringLiteral("newProductForm"));
    setSubtitle(QStringLiteral("Товар, которого нет в Langame — остаток ведём здесь"));
    setSubmitKey(QStringLiteral("npSubmit"));
    setBusyText(QStringLiteral("Добавляю…"));
    setBottomSheet(true);
    // Made once for the form and not for each attempt, so the draft keeps the same id through
    // repeated submits.
    _draft.clientId = newClientId();

    auto *name = new FloatingField(QStringLiteral("Название *"));
    name->setObjectName(QStringLiteral("npName"));
    name->setMaxLength(80);
    connect(name, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.name = t; });
    addField(name);

    // The chips start from the draft's own defaults, so a form submitted without a tap here sends
    // what the chips show.
    auto *cats = new PickChips(categories(), _draft.category);
    cats->setObjectName(QStringLiteral("npCategory"));
    connect(cats, &PickChips::picked, this, [this, cats](const QVariant &v) {
        _draft.category = v.toString();
        cats->setSelected(v);
    });
    addField(labelledField(QStringLiteral("Категория"), cats));
    auto *types = new PickChips(places(), _draft.type);
    types->setObjectName(QStringLiteral("npType"));
    connect(types, &PickChips::picked, this, [this, types](const QVariant &v) {
        _draft.type = v.toString();
        types->setSelected(v);
    });
    addField(labelledField(QStringLiteral("Где готовят"), types));

    auto *price = new MoneyField({.fieldKey = QStringLiteral("npPrice")});
    connect(price, &MoneyField::changed, this, [this](const QString &t) { _draft.price = t; });
    addField(labelledField(QStringLiteral("Цена продажи *"), price));
    bindField(QStringLiteral("price"), price);
    auto *cost = new MoneyField({.fieldKey = QStringLiteral("npCost")});
    connect(cost, &MoneyField::changed, this, [this](const QString &t) { _draft.cost = t; });
    addField(labelledField(QStringLiteral("Закупка"), cost));
    bindField(QStringLiteral("cost"), cost);
    auto *min = new IntField(QStringLiteral("Минимум на складе"), QStringLiteral("npMin"));
    min->setText(_draft.minStock);
    connect(min, &IntField::changed, this, [this](const QString &t) { _draft.minStock = t; });
    addField(min);

    // Read through a lambda because _id is still empty at this point and create() fills it later.
    // Until then the result is an empty QVariant.
    setResult([this] { return _id ? QVariant(*_id) : QVariant(); });
    setOnSubmit([this] { return create(); });
}

QCoro::Task<std::optional<QString>> NewProductForm::create()
{
    if (auto refused = newProductCheck(_draft))
        co_return refused;
    // The form may be gone by the time the reply arrives. The product is created all the same, and
    // only the write to _id is skipped.
    QPointer<NewProductForm> self(this);
    const qint64 id = co_await createProduct(newProductBody(_draft));
    if (self)
        _id = id;
    co_return std::nullopt;
}
