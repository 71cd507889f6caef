#include "widgets/digit_limit.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

#include "core/theme.h"
#include "widgets/text_style.h"

namespace {

const char *const kNoteName = "fieldNote";
const char *const kPlacerName = "fieldNotePlacer";

// Keeps the note along the bottom edge as the field changes size.
class NotePlacer : public QObject {
public:
    explicit NotePlacer(QLineEdit *field) : QObject(field), _field(field)
    {
        setObjectName(QString::fromLatin1(kPlacerName));
        field->installEventFilter(this);
    }

    void show(const QString &text)
    {
        const bool on = !text.isEmpty();
        if (!on && (!_note || _note->isHidden()))
            return;
        if (!_note) {
            _note = textLabel(text, Tl::Text::caption.withColor(Tl::red), {}, _field);
            _note->setObjectName(QString::fromLatin1(kNoteName));
            _note->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (on)
            _note->setText(text);
        // Hidden, not visible: a field not on screen yet still drops its note.
        if (on == _note->isHidden()) {
            // The typed figure moves up to make room for the note under it.
            const QMargins m = _field->textMargins();
            const int room = _note->sizeHint().height();
            _field->setTextMargins(m.left(), m.top(), m.right(),
                                   on ? m.bottom() + room : qMax(0, m.bottom() - room));
            _note->setVisible(on);
        }
        if (on)
            place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _field && event->type() == QEvent::Resize && _note && _note->isVisible())
            place();
        return false;
    }

private:
    void place()
    {
        const QSize s = _note->sizeHint();
        _note->setGeometry(Tl::fieldPadding, _field->height() - s.height() - Tl::Gap::hair,
                           qMin(s.width(), _field->width() - 2 * Tl::fieldPadding), s.height());
    }

    QLineEdit *_field;
    QPointer<QLabel> _note;
};

} // namespace

void setFieldNote(QLineEdit *field, const QString &text)
{
    // NotePlacer has no meta-object of its own: found by its name.
    auto *placer = static_cast<NotePlacer *>(
        field->findChild<QObject *>(QString::fromLatin1(kPlacerName), Qt::FindDirectChildrenOnly));
    if (!placer) {
        if (text.isEmpty())
            return;
        placer = new NotePlacer(field);
    }
    placer->show(text);
}

QLabel *fieldNote(const QLineEdit *field)
{
    return field->findChild<QLabel *>(QString::fromLatin1(kNoteName), Qt::FindDirectChildrenOnly);
}
