#pragma once
// The sign-in screen's card: the rounded panel that holds the current mode,
// the column that paints its shadow, and the pieces its forms share.

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

#include "core/data/staff.h"
#include "core/motion.h"
#include "core/theme.h"
#include "widgets/kit_paint.h"
#include "widgets/pressable.h"

class Btn;

// A text button of the card. Never takes the focus, so the PIN pad keeps the keyboard.
Btn *cardTextButton(const QString &text, const QString &key, std::function<void()> onPressed,
                    const QColor &color = Tl::bronze);

inline QString employeeName(const StaffMember &e) { return e.name; }

inline qint64 employeeId(const StaffMember &e) { return e.id; }

// The card that holds the current mode: rounded, dark, with a bronze glint
// along its top edge. The column under it paints its shadow.
class LoginCard : public QWidget {
public:
    LoginCard()
    {
        setObjectName(QStringLiteral("loginCard"));
        _layout = new QVBoxLayout(this);
        _layout->setSpacing(0);
    }
    void setPadding(const QMargins &m) { _layout->setContentsMargins(m); }
    QVBoxLayout *body() const { return _layout; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, Tl::signinCardTop);
        fill.setColorAt(1, Tl::signinCardBottom);
        p.fillPath(shape, fill);
        // The glint fades out within the top 0.75 % of the card.
        p.save();
        p.setClipPath(shape);
        const qreal reach = qMax(2.0, box.height() * 0.0075);
        QLinearGradient glint(0, box.top(), 0, box.top() + reach);
        glint.setColorAt(0, Tl::signinGlint);
        glint.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(box.left(), box.top(), box.width(), reach), glint);
        p.restore();
        p.setPen(QPen(Tl::signinCardBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

private:
    QVBoxLayout *_layout;
};

// The scrolling column's content: paints the card's deep shadow.
class CardColumn : public QWidget {
public:
    QWidget *card = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!card)
            return;
        QPainter p(this);
        const QRectF box = QRectF(card->geometry()).translated(0, 40).adjusted(10, 10, -10, 0);
        paintSoftRect(p, box, 18, Tl::signinCardShadow, 40);
    }
};

// A framed key of the card (a staff tile, a PIN key): fixed size, pressable,
// and never takes the focus, so the PIN pad keeps the keyboard.
class CardKey : public QAbstractButton {
public:
    explicit CardKey(const QSize &size)
    {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        Pressable::attach(this, Motion::enabled());
    }

protected:
    void paintFrame(QPainter &p, const QColor &edge, const QColor &fill, qreal radius) const
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};
