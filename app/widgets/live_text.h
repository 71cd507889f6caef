#pragma once
// A figure that shows its changes: a money amount counts from the old to the
// new value and glows green (rise) or red (fall); any other number slides in
// from below or above. Nothing moves with motion off, right after a page-tab
// switch (Motion::hush), on the first text, or when a text has no number.

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

#include "widgets/kit_paint.h"

class LiveText : public QWidget {
    Q_OBJECT
public:
    LiveText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    void setStyle(const TextStyle &style);
    void setAlignment(Qt::Alignment align);

    bool animating() const { return _anim.state() == QAbstractAnimation::Running; }
    int direction() const { return _direction; }
    bool rolling() const { return _rolling; }
    // The text painted now (the counting figure while rolling).
    QString shownText() const;

    // The number in a text: its digits, negative with a minus or hyphen;
    // nothing without digits.
    static std::optional<qint64> numberIn(const QString &text);
    // "₸ 1 200" or "− ₸ 1 200": a plain money text (a leading plus is not).
    static bool isMoneyText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _text;
    TextStyle _style;
    Qt::Alignment _align = Qt::AlignLeft | Qt::AlignVCenter;
    QVariantAnimation _anim;
    int _direction = 0;
    qint64 _old = 0, _new = 0;
    bool _rolling = false;
};
