/*
 * Keeps one optional document and redraws its row to match. Picking and removing both go through
 * setDoc, which updates the value, the button's look and the remove button together. Those two
 * callers emit changed themselves, so a setDoc from outside is silent. Picking is a coroutine that
 * the widget may not outlive.
 */
#include "widgets/doc_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

#include "core/theme.h"
#include "widgets/field_button.h"
#include "widgets/icons.h"
#include "widgets/pickers.h"
#include "widgets/small_views.h"

namespace {

// The paperclip a label may start with is the field's own icon: not twice.
QString withoutClip(QString label)
{
    static const QString clip = QStringLiteral("📎");
    // The emoji is two UTF-16 units, so clip.size() is 2: "📎 Скан" loses both, and trimmed drops
    // the space left in front of "Скан".
    if (label.startsWith(clip))
        label = label.mid(clip.size()).trimmed();
    return label;
}

} // namespace

DocField::DocField(QString label, QString fieldKey, QWidget *parent)
    : QWidget(parent), _label(withoutClip(std::move(label))), _button(new FieldButton), _remove(new QToolButton)
{
    auto *row = plainRow(this, 6);
    _button->setObjectName(fieldKey);
    connect(_button, &QAbstractButton::clicked, this, [this] { pick(); });
    row->addWidget(_button, 1);
    _remove->setObjectName(fieldKey + QStringLiteral("Remove"));
    _remove->setToolTip(QStringLiteral("Убрать"));
    _remove->setIcon(kitIcon(QStringLiteral("close"), Tl::muted));
    _remove->setAutoRaise(true);
    _remove->setCursor(Qt::PointingHandCursor);
    connect(_remove, &QToolButton::clicked, this, [this] {
        setDoc(std::nullopt);
        Q_EMIT changed();
    });
    row->addWidget(_remove);
    setDoc(std::nullopt);
}

void DocField::setDoc(std::optional<PickedDoc> doc)
{
    _doc = std::move(doc);
    if (_doc)
        // The check icon is the tick: the name follows it alone.
        _button->setLook(QStringLiteral("check"), _doc->name, Tl::green, Tl::green);
    else
        _button->setLook(QStringLiteral("attach_file"), _label, Tl::muted, Tl::outline);
    _remove->setVisible(bool(_doc));
}

QCoro::Task<> DocField::pick()
{
    // A click while a pick is still open is dropped, so two picks never compete for _doc.
    if (_busy)
        co_return;
    _busy = true;
    QPointer<DocField> self(this);
    std::optional<PickedDoc> picked;
    try {
        picked = co_await pickDoc(this, _label);
    } catch (...) {
        // pickDoc tells its own failures; nothing reaches the event loop.
    }
    // The form may be gone after the wait; even resetting _busy would then write to freed memory.
    if (!self)
        co_return;
    _busy = false;
    // An empty result or a caught exception keeps the earlier document and emits nothing.
    if (picked) {
        setDoc(picked);
        Q_EMIT changed();
    }
}
