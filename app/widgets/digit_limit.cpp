#include "widgets/digit_limit.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

#include "core/figures.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/text_style.h"

namespace {

const char *const kNoteName = "tooLongNote";

class DigitLimit : public QValidator {
public:
    explicit DigitLimit(QLineEdit *field) : QValidator(field), _field(field)
    {
        field->installEventFilter(this);
    }

    State validate(QString &input, int &) const override
    {
        const bool tooLong = figureTooLong(input);
        // Asked for the text an edit would make: a refusal shows the note,
        // the next accepted edit takes it away.
        const_cast<DigitLimit *>(this)->showNote(tooLong);
        return tooLong ? Invalid : Acceptable;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _field && event->type() == QEvent::Resize && _note && _note->isVisible())
            place();
        return false;
    }

private:
    void showNote(bool on)
    {
        if (!_field || (!on && (!_note || _note->isHidden())))
            return;
        if (!_note) {
            _note = textLabel(tooLongText(), Tl::Text::caption.withColor(Tl::red), {}, _field);
            _note->setObjectName(QString::fromLatin1(kNoteName));
            _note->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (on == _note->isVisible())
            return;
        // The typed figure moves up to make room for the note under it.
        const QMargins m = _field->textMargins();
        const int room = _note->sizeHint().height();
        _field->setTextMargins(m.left(), m.top(), m.right(), on ? m.bottom() + room : qMax(0, m.bottom() - room));
        _note->setVisible(on);
        if (on)
            place();
    }

    void place()
    {
        const QSize s = _note->sizeHint();
        _note->setGeometry(Tl::fieldPadding, _field->height() - s.height() - Tl::Gap::hair,
                           qMin(s.width(), _field->width() - 2 * Tl::fieldPadding), s.height());
    }

    QPointer<QLineEdit> _field;
    QPointer<QLabel> _note;
};

} // namespace

void limitDigits(QLineEdit *field) { field->setValidator(new DigitLimit(field)); }

QLabel *tooLongNote(const QLineEdit *field)
{
    return field->findChild<QLabel *>(QString::fromLatin1(kNoteName), Qt::FindDirectChildrenOnly);
}
