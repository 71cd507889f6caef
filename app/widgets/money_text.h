#pragma once
// Money texts as the app draws them: the tenge sign smaller and softer than
// the digits, digits in equal cells so columns of amounts line up, and the
// colour read from the sign of the text.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "widgets/kit_paint.h"

inline const QChar tengeSign(0x20B8);

// One piece of a money text and the style it is drawn in.
struct MoneyPart {
    QString text;
    TextStyle style;
};

// Splits a text at its first tenge sign: the text before it (when not empty),
// the sign alone (colour at 62 % opacity, 0.74 of the size, weight 400) and
// the rest (always, also when empty). A text without the sign is one part.
QList<MoneyPart> moneySpan(const QString &text, const TextStyle &style);
// The same as rich text for labels.
QString moneyHtml(const QString &text, const TextStyle &style);

// Red for a negative money text, green for one with a leading plus; nothing
// for an unsigned one or a text without the tenge sign.
std::optional<QColor> moneyTone(const QString &text);
// True when a money text shows no amount but zeros ("₸ 0", "− ₸ 0", "₸").
bool isZeroMoney(const QString &text);

// How a money text draws its first tenge sign: small and soft (the money
// span of figures and tiles), or plain, like the rest of the text (values of
// rows and totals).
enum class TengeSign { Small, Plain };

// Width and painting of a money text with equal digit cells.
qreal moneyTextWidth(const QString &text, const TextStyle &style, TengeSign sign = TengeSign::Small);
void paintMoney(QPainter &p, const QRectF &rect, const QString &text, const TextStyle &style,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, TengeSign sign = TengeSign::Small);

class MoneyText : public QWidget {
    Q_OBJECT
public:
    explicit MoneyText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);
    // An amount written by money().
    MoneyText(qint64 amount, const TextStyle &style, QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    TextStyle style() const { return _style; }
    void setStyle(const TextStyle &style);
    void setAlignment(Qt::Alignment align);
    TengeSign tengeSign() const { return _sign; }
    void setTengeSign(TengeSign sign);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _text;
    TextStyle _style;
    Qt::Alignment _align = Qt::AlignLeft | Qt::AlignVCenter;
    TengeSign _sign = TengeSign::Small;
};
