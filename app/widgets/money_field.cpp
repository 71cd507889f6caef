#include "widgets/money_field.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include "core/figures.h"
#include "core/formats.h"
#include "core/theme.h"
#include "widgets/digit_limit.h"

MoneyField::MoneyField(const Options &options, QWidget *parent)
    : QLineEdit(parent), _suffix(new QLabel(QString(QChar(0x20B8)), this)), _big(options.big),
      _autofocus(options.autofocus)
{
    if (!options.fieldKey.isEmpty())
        setObjectName(options.fieldKey);
    setPlaceholderText(options.hint);
    setAlignment(Qt::AlignCenter);
    setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
    setFont((_big ? Tl::Text::amount : Tl::Text::amountSmall).font());
    _suffix->setFont((_big ? Tl::Text::amountSign : Tl::Text::amountSignSmall).font());
    _suffix->setStyleSheet(QStringLiteral("color:%1;background:transparent;border:none;padding:0;")
                               .arg(Tl::css(Tl::muted)));
    _suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
    _suffix->adjustSize();
    // The same margin on both sides keeps the digits centred in the box.
    const int room = _suffix->sizeHint().width() + 8;
    setTextMargins(room, 0, room, 0);
    connect(this, &QLineEdit::textEdited, this, &MoneyField::reformat);
    // Typed or set by the form, the note follows the text.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { setFieldNote(this, moneyTextProblem(text).value_or(QString())); });
}

std::optional<qint64> MoneyField::amount() const { return typedMoney(text()); }

std::optional<QString> MoneyField::problem() const { return moneyTextProblem(text()); }

QString MoneyField::group(const QString &text)
{
    // A point or a comma stays as typed: regrouping "12.500" while the user
    // goes on to "12.5000" would turn a fraction into 125 000 unseen.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
        return text;
    // A figure past the limit is still grouped: its digits are all kept.
    if (const auto problem = moneyTextProblem(text); problem && *problem != tooLongText())
        return text;
    return groupByThree(digitsOf(text), QLatin1Char(' '));
}

void MoneyField::reformat(const QString &edited)
{
    const QString shown = group(edited);
    if (shown != edited)
        setText(shown); // programmatic: does not come back here
    // Regrouping moves the digits under the cursor: it goes after the last.
    setCursorPosition(int(shown.size()));
    Q_EMIT changed(shown);
}

int MoneyField::widthFor(const QString &text) const
{
    const QString shown = text.isEmpty() ? placeholderText() : text;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins m = textMargins();
    // QLineEdit keeps 2 px of its own on either side of the text, and one more
    // for the cursor.
    const int across = fontMetrics().horizontalAdvance(shown) + m.left() + m.right() + 2 * 2 + 1;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(across, fontMetrics().height()), this).width();
}

void MoneyField::placeSuffix()
{
    const QSize s = _suffix->sizeHint();
    _suffix->setGeometry(width() - s.width() - Tl::fieldPadding, (height() - s.height()) / 2, s.width(),
                         s.height());
}

void MoneyField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeSuffix();
}

void MoneyField::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    placeSuffix();
    if (_autofocus && !_focusedOnce) {
        _focusedOnce = true;
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}
