/*
 * Shows one person's PIN pad and signs them in as soon as the fourth digit is in. Pad keys and
 * keyboard both go through press(), which edits _digits, redraws the marks and starts submit().
 * While a request runs _busy turns away further input; a failure empties the digits and unlocks
 * the pad, and a success leaves it locked. Both text buttons and Escape leave through the same
 * _back callback.
 */
#include "screens/signin/pin_form.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>

#include "core/errors.h"
#include "core/platform.h"
#include "core/session.h"
#include "screens/signin/login_card.h"
#include "screens/signin/login_screen.h"
#include "screens/signin/signin_parts.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/small_views.h"

namespace {

// A wrong PIN names whose pad it is: after a sign-out the pad opens on the
// last person who signed in, and the one typing may be someone else.
template <typename T>
QCoro::Task<QString> pinFailureOf(QCoro::Task<T> request, QString name)
{
    // Turns the outcome into a text, with an empty one for success. Only status 401 gets the
    // person's name added; other API errors keep their own message, and any other exception goes
    // through errorText(), so none escapes to the caller.
    try {
        co_await request;
    } catch (const ApiError &e) {
        if (e.status == 401) // the PIN did not fit
            co_return wrongPinText(e.message, name);
        co_return e.message;
    } catch (...) {
        co_return errorText(std::current_exception());
    }
    co_return QString();
}

// Four round marks: a typed digit fills its mark with bronze.
class PinMarks : public QWidget {
public:
    PinMarks()
    {
        setObjectName(QStringLiteral("pinMarks"));
        setFixedSize(4 * Tl::pinMarkStep, Tl::Gap::tabs);
        _anim.setDuration(120);
        _anim.setStartValue(0.0);
        _anim.setEndValue(1.0);
        QObject::connect(&_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    void setCount(int count)
    {
        if (count == _count)
            return;
        // The mark that animates is the last one of the longer count: going from 2 to 3 fills
        // index 2, and going back from 3 to 2 empties the same one. When a failure clears 4
        // digits, only index 3 fades and the other three empty at once.
        _changed = qMax(count, _count) - 1;
        _count = count;
        if (Motion::enabled())
            _anim.start();
        update();
    }
    int count() const { return _count; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With no animation running, t is 1 and the changed mark stands in its final state. That
        // also covers the case where motion is switched off.
        const qreal t = _anim.state() == QAbstractAnimation::Running ? _anim.currentValue().toReal() : 1.0;
        for (int i = 0; i < 4; ++i) {
            // Each mark has a cell 34 wide: 9 free, 16 for the circle with its line, 9 free. The
            // extra 1 makes room for the half of the 2-wide line that falls outside the rectangle.
            const QRectF mark(9 + i * 34 + 1, 3, 14, 14);
            const bool filled = i < _count;
            qreal fill = filled ? 1.0 : 0.0;
            if (i == _changed)
                fill = filled ? t : 1.0 - t;
            p.setPen(QPen(lerpColor(Tl::muted, Tl::bronze, fill), 2));
            p.setBrush(withAlphaF(Tl::bronze, fill));
            p.drawEllipse(mark);
        }
    }

private:
    int _count = 0;
    int _changed = -1;
    QVariantAnimation _anim;
};

// A key of the PIN pad; an empty digit is the erase key.
class PinKey : public CardKey {
public:
    explicit PinKey(const QString &digit) : CardKey({92, 63}), _digit(digit)
    {
        setObjectName(digit.isEmpty() ? QStringLiteral("pinErase") : QStringLiteral("pinKey_") + digit);
        setAccessibleName(digit.isEmpty() ? QStringLiteral("Стереть") : digit);
        setText(digit);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintFrame(p, Tl::outline, isDown() ? Tl::chipHover : Tl::surface, 16);
        if (_digit.isEmpty()) {
            paintKitIcon(p, QRectF(width() / 2.0 - 13, height() / 2.0 - 13, 26, 26), QStringLiteral("backspace"), Tl::soft);
            return;
        }
        p.setFont(TextStyle{24, QFont::Bold, {}}.font());
        p.setPen(Tl::text);
        p.drawText(rect(), Qt::AlignCenter, _digit);
    }

private:
    QString _digit;
};

// The PIN pad of one employee. Takes the keyboard while shown.
class PinForm : public QWidget {
public:
    PinForm(const StaffMember &employee, std::function<void()> back) : _employee(employee), _back(std::move(back))
    {
        setObjectName(QStringLiteral("pinForm"));
        setFocusPolicy(Qt::StrongFocus);
        auto *col = plainColumn(this);
        auto *avatar = new Avatar(employeeName(employee), 64);
        avatar->setObjectName(QStringLiteral("pinAvatar"));
        avatar->setPhoto(employee.photoId);
        col->addWidget(avatar, 0, Qt::AlignHCenter);
        col->addSpacing(Tl::Gap::line);
        col->addWidget(signinLabel(employeeName(employee), 22, QFont::ExtraBold, Tl::text));
        col->addSpacing(Tl::Gap::tight);
        col->addWidget(signinLabel(QStringLiteral("Введите PIN"), 14, QFont::Normal, Tl::muted));
        col->addWidget(cardTextButton(QStringLiteral("Это не я"), QStringLiteral("notMe"), [this] { _back(); }), 0, Qt::AlignHCenter);
        col->addSpacing(Tl::Gap::head);
        _marks = new PinMarks;
        col->addWidget(_marks, 0, Qt::AlignHCenter);
        // Under the marks, where the eye is while typing.
        auto *whose = signinLabel(pinWhoseText(employeeName(employee)), 13.5, QFont::Medium, Tl::soft);
        whose->setObjectName(QStringLiteral("pinWhose"));
        col->addSpacing(Tl::Gap::tight);
        col->addWidget(whose);
        _error = signinLabel(QString(), 13.5, QFont::Medium, Tl::red);
        _error->setObjectName(QStringLiteral("pinError"));
        // The height is fixed so that the keys below do not jump when an error appears or goes.
        _error->setFixedHeight(Tl::pinErrorHeight);
        col->addWidget(_error);

        auto *pad = new QWidget;
        pad->setFixedWidth(Tl::pinPadWidth);
        auto *grid = new QGridLayout(pad);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(Tl::Gap::line);
        const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                               QStringLiteral("9"), QString(), QStringLiteral("0"), QStringLiteral("⌫")};
        for (int i = 0; i < keys.size(); ++i) {
            if (i == 9)
                continue; // the empty place left of 0
            // The last key's sign serves only to fill the list: the key is built with an empty
            // digit, draws an icon instead, and sends the empty text that press() takes as erase.
            const bool erase = i == 11;
            auto *key = new PinKey(erase ? QString() : keys[i]);
            const QString digit = keys[i];
            QObject::connect(key, &QAbstractButton::clicked, this, [this, erase, digit] { press(erase ? QString() : digit); });
            // Three keys to a row: index 10, the 0, lands in row 3, column 1, and index 11, erase,
            // in column 2.
            grid->addWidget(key, i / 3, i % 3);
        }
        col->addWidget(pad, 0, Qt::AlignHCenter);
        col->addSpacing(Tl::Gap::item);
        col->addWidget(cardTextButton(QStringLiteral("Назад"), QStringLiteral("pinBack"), [this] { _back(); }), 0, Qt::AlignHCenter);
    }

    // A key by pad or keyboard; an empty text erases.
    void press(const QString &digit)
    {
        if (_busy)
            return;
        if (digit.isEmpty()) {
            // Erasing with nothing typed changes nothing. An error stays on show here; only a new
            // digit clears it.
            _digits.chop(1);
        } else {
            if (_digits.size() >= 4)
                return;
            _digits += digit;
            _errorText.clear();
        }
        render();
        // The marks are redrawn first, so the fourth one is already filling while the request is
        // under way.
        if (_digits.size() == 4)
            submit();
    }

protected:
    void showEvent(QShowEvent *) override { setFocus(Qt::OtherFocusReason); }
    void keyPressEvent(QKeyEvent *e) override
    {
        // A key held down counts once; otherwise a long press could fill the PIN with one digit
        // and send it.
        if (e->isAutoRepeat()) {
            e->accept();
            return;
        }
        const QString t = e->text();
        if (e->key() == Qt::Key_Backspace) {
            press(QString());
        } else if (e->key() == Qt::Key_Escape) {
            _back();
        } else if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')) {
            press(t);
        } else {
            // The base class leaves the event ignored, so keys the pad has no use for travel on to
            // the parent widget. The return skips the accept() below, which would stop them.
            QWidget::keyPressEvent(e);
            return;
        }
        e->accept();
    }

private:
    void render()
    {
        _marks->setCount(int(_digits.size()));
        _error->setText(_errorText);
    }

    QCoro::Task<> submit()
    {
        // Set before the first wait, so a key pressed while the request runs is dropped by
        // press().
        _busy = true;
        QPointer<PinForm> self(this);
        const QString name = employeeName(_employee);
        const QString failure =
            co_await pinFailureOf(sessionController().loginPin(employeeId(_employee), _digits, deviceName(), this), name);
        // After a success nothing is reset: _busy stays true and the pad takes no more digits.
        if (failure.isEmpty())
            co_return;
        // The pulse needs nothing from the form, so it comes before the check and marks the
        // failure even if the pad has been closed meanwhile. The lines after the check use members
        // and need the form alive.
        Platform::haptics().pulse();
        if (!self)
            co_return;
        _errorText = failure;
        // The next attempt starts from an empty PIN, and the error stays visible until its first
        // digit.
        _digits.clear();
        _busy = false;
        render();
    }

    StaffMember _employee;
    std::function<void()> _back;
    PinMarks *_marks;
    QLabel *_error;
    QString _digits;
    QString _errorText;
    bool _busy = false;
};

} // namespace

// The form has no parent yet, so the caller owns it until it places it. The person is copied into
// the form and need not outlive this call.
QWidget *pinForm(const StaffMember &employee, std::function<void()> back) { return new PinForm(employee, std::move(back)); }
