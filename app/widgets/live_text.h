#pragma once
// A figure that shows its changes: a money amount counts from the old to the
// new value and glows green (rise) or red (fall); any other number slides in
// from below or above. The caller hands the number itself (setAmount,
// setNumber); a plain text has none. Nothing moves with motion off, right
// after a page-tab switch (Motion::hush), on the first value, or when either
// side has no number.

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

#include "widgets/kit_paint.h"

class LiveText : public QWidget {
    Q_OBJECT
public:
    LiveText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

    QString text() const { return _text; }
    // A text without a number: shows at once.
    void setText(const QString &text);
    // A money amount, written by money().
    void setAmount(qint64 amount);
    // Any other number, shown as text (a count, a signed amount).
    void setNumber(qint64 value, const QString &text);
    std::optional<qint64> number() const { return _number; }
    void setStyle(const TextStyle &style);
    void setAlignment(Qt::Alignment align);

    bool animating() const { return _anim.state() == QAbstractAnimation::Running; }
    int direction() const { return _direction; }
    bool rolling() const { return _rolling; }
    // The text painted now (the counting figure while rolling).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void display(const QString &text, std::optional<qint64> number, bool amount);

    QString _text;
    std::optional<qint64> _number;
    bool _amount = false;
    TextStyle _style;
    Qt::Alignment _align = Qt::AlignLeft | Qt::AlignVCenter;
    QVariantAnimation _anim;
    int _direction = 0;
    qint64 _old = 0, _new = 0;
    bool _rolling = false;
};
