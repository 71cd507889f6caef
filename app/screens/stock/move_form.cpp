/*
 * Collects one stock move in a draft and posts it. The constructor picks the wording and the
 * fields from the move type, each field writes its input back into _draft, and sync() redraws the
 * preview line from that draft. On submit save() checks the draft and then sends it.
 * showMoveForm() puts the form on a sheet and, once a move is booked, refreshes the lists that
 * depend on it.
 */
#include "screens/stock/move_form.h"

#include <QLabel>

#include "core/formats.h"
#include "widgets/expiry_field.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

MoveForm::MoveForm(const Product &product, const QString &type, bool first, QWidget *parent)
    : SheetForm(first ? QStringLiteral("Сколько привезли?") : moveFormTitle(type),
                type == MoveType::receive ? QStringLiteral("Добавить на склад") : QStringLiteral("Провести"), parent)
{
    setObjectName(QStringLiteral("moveForm"));
    _draft.product = product;
    _draft.type = type;
    _draft.clientId = newClientId();
    // The draft takes the first preset at once, because the chips below start with that one
    // marked. A type without presets leaves the draft's preset as it was.
    const QStringList presets = movePresets(type);
    if (!presets.isEmpty())
        _draft.preset = presets.first();
    setSubtitle((first ? QStringLiteral("Новый товар «") + product.name + QStringLiteral("»") : product.name)
                + QStringLiteral(" · сейчас %1 шт").arg(product.stock));
    setBusyText(QStringLiteral("Провожу…"));

    const bool recount = type == MoveType::correction;
    _qty = new IntField(recount ? QStringLiteral("Фактический остаток (по пересчёту), шт")
                                : QStringLiteral("Количество, шт"),
                        QStringLiteral("moveQty"));
    connect(_qty, &IntField::changed, this, [this](const QString &text) {
        _draft.qty = text;
        sync();
    });
    addField(_qty);

    if (recount) {
        addField(textLabel(QStringLiteral("В системе сейчас: %1 шт. Разница запишется корректирующей операцией.")
                               .arg(product.stock),
                           Tl::Text::mutedNote, {.wrap = true}));
    } else {
        addField(new FieldLabel(QStringLiteral("Причина")));
        // This branch needs at least one entry from movePresets() for its type: presets.first()
        // must not be called on an empty list.
        PickChips::Options options;
        for (const QString &p : presets)
            options.append({p, p});
        _presets = new PickChips(options, presets.first());
        _presets->setObjectName(QStringLiteral("movePresets"));
        connect(_presets, &PickChips::picked, this, [this](const QVariant &v) {
            _draft.preset = v.toString();
            _presets->setSelected(v);
        });
        addField(_presets);
    }

    const bool receive = type == MoveType::receive;
    _comment = new FloatingField(receive ? QStringLiteral("Комментарий") : QStringLiteral("Комментарий *"));
    _comment->setObjectName(QStringLiteral("moveComment"));
    _comment->setMaxLength(300);
    _comment->setPlaceholderText(receive ? QStringLiteral("Поставщик, номер накладной")
                                         : QStringLiteral("Что произошло"));
    connect(_comment, &QLineEdit::textChanged, this, [this](const QString &text) { _draft.comment = text; });
    addField(_comment);

    // Only a receipt of a product that Langame does not keep asks for an expiry date; otherwise
    // _expiry stays null.
    if (receive && !product.langame) {
        _expiry = new ExpiryField(std::nullopt, QStringLiteral("привезённой партии — необязательно"));
        connect(_expiry, &ExpiryField::changed, this,
                [this](const std::optional<QString> &value) { _draft.expiresAt = value; });
        addField(_expiry);
    }

    if (!recount) {
        _after = textLabel(QString(), Tl::Text::label.withColor(Tl::soft));
        _after->setObjectName(QStringLiteral("moveAfter"));
        _after->hide();
        addField(_after);
    }
    setOnSubmit([this] { return save(); });
    sync();
}

// Rebuilds the preview from the whole draft and hides the label when there is no line to show. A
// recount has no such label, so the null check ends the call.
void MoveForm::sync()
{
    if (!_after)
        return;
    const QString line = moveAfterLine(_draft);
    _after->setText(line);
    _after->setVisible(!line.isEmpty());
}

QCoro::Task<std::optional<QString>> MoveForm::save()
{
    // A refused draft returns its reason here and nothing is posted.
    if (auto refused = moveCheck(_draft))
        co_return refused;
    // Throws on failure: the form shows the text and keeps its clientId.
    co_await postMove(moveBody(_draft));
    co_return std::nullopt;
}

QCoro::Task<bool> showMoveForm(QWidget *page, Product product, QString type, bool first)
{
    // The page may be destroyed while the sheet is open; the pointer then turns null and the toast
    // is skipped, while both reloads still run.
    const QPointer<QWidget> guard(page);
    const auto result = co_await showSheet(page, new MoveForm(product, type, first));
    if (!result)
        co_return false;
    productsProvider().invalidate();
    reloadStockMovesIfShown();
    if (guard && guard->isVisible())
        toast(guard, QStringLiteral("Сохранено"));
    co_return true;
}
