#include "widgets/money_field.h"

#include <QTimer>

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
    limitDigits(this);
    connect(this, &QLineEdit::textEdited, this, &MoneyField::reformat);
}

std::optional<qint64> MoneyField::amount() const { return parseMoney(text()); }

QString MoneyField::group(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return groupByThree(digits, QLatin1Char(' '));
}

void MoneyField::reformat(const QString &edited)
{
    const QString shown = group(edited);
    if (shown != edited)
        setText(shown); // programmatic: does not come back here
    // The cursor always ends up after the last digit, even after an edit in
    // the middle: regrouping moves the digits under it anyway.
    setCursorPosition(int(shown.size()));
    Q_EMIT changed(shown);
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
