/*
 * Puts the sign-in screen together: a backdrop, a side panel, a hero and one card whose content
 * switches between the staff list, the PIN pad, the password form and the help text. The three
 * mode flags, the selected employee and the loaded staff decide what the card shows. Code that
 * changes them then calls refreshCard(), which turns them into a key and rebuilds the content when
 * that key differs. The PIN and password forms send their own sign-in calls through
 * sessionController() and come back to life only on failure. Positions are worked out by hand in
 * place(), which runs on resize.
 */
#include "screens/login_screen.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

#include "core/motion.h"
#include "core/platform.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/login_stage.h"
#include "screens/signin_parts.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/pressable.h"
#include "widgets/skeleton.h"
#include "widgets/toast.h"

// Sent along with both kinds of sign-in as the name of this machine. The host name is trimmed
// first, so one made of spaces counts as empty and gives the general word instead of a bare
// prefix.
QString deviceName()
{
    const QString host = Platform::system().hostName().trimmed();
    if (host.isEmpty())
        return QStringLiteral("устройство");
    return QStringLiteral("Windows · ") + host;
}

namespace {

constexpr int kWideSide = 1050;   // side panel from here
constexpr int kLarge = 1350;      // larger side panel, hero and card padding
constexpr int kStageWide = 820;   // hero and picture from here
// The tile size and gap drive both the wrapping in StaffGrid and the column width in place(), so a
// change here moves both.
constexpr int kTileWidth = 132;
constexpr int kTileHeight = 118;
constexpr int kTileGap = 10;
constexpr int kTallEnough = 800;  // under it the card tightens its gaps

// Never takes the focus, so the PIN pad keeps the keyboard.
Btn *textButton(const QString &text, const QString &key, std::function<void()> onPressed, const QColor &color = Tl::bronze)
{
    BtnLook look;
    look.text = true;
    look.color = color;
    auto *b = new Btn(text, std::move(onPressed), look);
    b->setObjectName(key);
    b->setFont(TextStyle{14, QFont::DemiBold, {}}.font());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString employeeName(const StaffMember &e) { return e.name; }

qint64 employeeId(const StaffMember &e) { return e.id; }

} // namespace

// The card that holds the current mode: rounded, dark, with a bronze glint
// along its top edge. The column under it paints its shadow.
class LoginCard : public QWidget {
public:
    // Spacing is zero because the content put into the card brings its own gaps; the padding comes
    // later from place(), which picks it by window size.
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
        // The half-pixel inset centres the 1 px border on whole pixels; without it the outer half
        // of the stroke would fall outside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, Tl::signinCardTop);
        fill.setColorAt(1, Tl::signinCardBottom);
        p.fillPath(shape, fill);
        // The glint fades out within the top 0.75 % of the card.
        p.save();
        // The clip keeps the straight glint strip from showing outside the rounded corners. It is
        // dropped by restore() before the border is drawn, or it would cut away the outer half of
        // that stroke.
        p.setClipPath(shape);
        // A box 600 high gives 4.5 px of glint; below about 267 px the floor of 2 px takes over,
        // so the line stays visible on a short card.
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

namespace {

// The scrolling column's content: paints the card's deep shadow.
class CardColumn : public QWidget {
public:
    // Set by the LoginScreen constructor once the card exists; until then nothing is painted. The
    // card has to be a direct child of this column, because its geometry is read in the column's
    // coordinates.
    QWidget *card = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!card)
            return;
        QPainter p(this);
        // The shadow sits lower and narrower than the card. For a card from y 100 to 500 it spans
        // y 150 to 540, and it is 10 px short on either side.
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
    // Leaves its pen and brush set on the painter, so a subclass that writes text afterwards has
    // to choose its own pen.
    void paintFrame(QPainter &p, const QColor &edge, const QColor &fill, qreal radius) const
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

// An employee in the staff list: avatar, name, role.
class StaffTile : public CardKey {
public:
    explicit StaffTile(const StaffMember &employee) : CardKey({kTileWidth, kTileHeight}), _employee(employee)
    {
        setObjectName(QStringLiteral("staff_%1").arg(employeeId(employee)));
        setAccessibleName(employeeName(employee));
        auto *avatar = new Avatar(employeeName(employee), 46, this);
        // Without this the avatar would take the mouse press itself, and a click on the picture
        // would not reach the tile.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        avatar->setGeometry((kTileWidth - 46) / 2, 16, 46, 46);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintFrame(p, Tl::signinFieldBorder, underMouse() ? Tl::pressHighlight : Tl::signinFieldFill, 10);
        // The name takes the band from y 70 to 90 and the role the next 20 px below it. Both are
        // cut with an ellipsis at the tile's width less 16 px, so long names don't spill over the
        // frame.
        const QRectF text(8, 70, width() - 16, 20);
        p.setFont(TextStyle{13.5, QFont::DemiBold, {}}.font());
        p.setPen(Tl::text);
        p.drawText(text, Qt::AlignCenter, p.fontMetrics().elidedText(employeeName(_employee), Qt::ElideRight, int(text.width())));
        p.setFont(TextStyle{12, QFont::Normal, {}}.font());
        p.setPen(Tl::muted);
        const QString role = _employee.roleLabel;
        p.drawText(text.translated(0, 20), Qt::AlignCenter, p.fontMetrics().elidedText(role, Qt::ElideRight, int(text.width())));
    }
    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    StaffMember _employee;
};

// Tiles in centred lines that wrap, 10 apart.
class StaffGrid : public QWidget {
public:
    // The height depends on how many tiles fit on a line. The size policy has to say so, or the
    // card's layout would not ask heightForWidth() and wrapped lines could be cut off.
    StaffGrid()
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Only stores the tile; its position is set in resizeEvent(). Add the tiles before the grid
    // gets its size, as buildStaffList() does.
    void add(QWidget *tile)
    {
        tile->setParent(this);
        _tiles << tile;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Division rounded up. Seven tiles at width 416 fit three a line, so (7 + 2) / 3 = 3 lines
        // and 3 × 118 + 2 × 10 = 374 px. With no tiles the height is 0, which avoids a negative
        // gap.
        const int lines = (_tiles.size() + perLine(w) - 1) / perLine(w);
        return lines == 0 ? 0 : lines * kTileHeight + (lines - 1) * kTileGap;
    }
    QSize sizeHint() const override { return {3 * kTileWidth + 2 * kTileGap, heightForWidth(3 * kTileWidth + 2 * kTileGap)}; }
    QSize minimumSizeHint() const override { return {kTileWidth, kTileHeight}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int n = perLine(width());
        for (int i = 0; i < _tiles.size(); ++i) {
            const int line = i / n;
            // The last line may be short and is centred by its own width. With seven tiles at
            // width 416 the third line holds one, so it starts at (416 − 132) / 2 = 142.
            const int inLine = qMin(n, int(_tiles.size()) - line * n);
            const int lineWidth = inLine * kTileWidth + (inLine - 1) * kTileGap;
            const int x = (width() - lineWidth) / 2 + (i % n) * (kTileWidth + kTileGap);
            _tiles[i]->move(x, line * (kTileHeight + kTileGap));
        }
    }

private:
    // The last tile on a line needs no gap after it, so one gap is added to the width first: 416
    // gives 426 / 142 = 3, while 415 gives 2. The minimum of 1 keeps the callers from dividing by
    // zero in a very narrow grid.
    static int perLine(int w) { return qMax(1, (w + kTileGap) / (kTileWidth + kTileGap)); }
    QList<QWidget *> _tiles;
};

// Four round marks: a typed digit fills its mark with bronze.
class PinMarks : public QWidget {
public:
    PinMarks()
    {
        setObjectName(QStringLiteral("pinMarks"));
        setFixedSize(4 * 34, 20);
        _anim.setDuration(120);
        _anim.setStartValue(0.0);
        _anim.setEndValue(1.0);
        QObject::connect(&_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    // Finds the one mark to animate: going from 2 to 3 digits or from 3 back to 2 both give index
    // 2. When a full PIN is cleared from 4 to 0, the last mark fades and the other three empty at
    // once.
    void setCount(int count)
    {
        if (count == _count)
            return;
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
        // When no animation runs, t is 1 and the marks are drawn in their final state. That also
        // covers the case where motion is switched off.
        const qreal t = _anim.state() == QAbstractAnimation::Running ? _anim.currentValue().toReal() : 1.0;
        for (int i = 0; i < 4; ++i) {
            const QRectF mark(9 + i * 34 + 1, 3, 14, 14);
            const bool filled = i < _count;
            // The mark at _changed moves from empty to full when a digit is typed and the other
            // way when one is erased. The initial -1 matches no mark.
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
    // The empty digit also selects the object name, the spoken name and the icon, so the erase key
    // needs no class of its own.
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
    // The callback leads to LoginScreen::select(), which replaces the card's content and deletes
    // this form. Code that runs after _back() must therefore not touch the form's members.
    PinForm(const StaffMember &employee, std::function<void()> back) : _employee(employee), _back(std::move(back))
    {
        setObjectName(QStringLiteral("pinForm"));
        setFocusPolicy(Qt::StrongFocus);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(new Avatar(employeeName(employee), 64), 0, Qt::AlignHCenter);
        col->addSpacing(12);
        col->addWidget(signinLabel(employeeName(employee), 22, QFont::ExtraBold, Tl::text));
        col->addSpacing(4);
        col->addWidget(signinLabel(QStringLiteral("Введите PIN"), 14, QFont::Normal, Tl::muted));
        col->addWidget(textButton(QStringLiteral("Это не я"), QStringLiteral("notMe"), [this] { _back(); }), 0, Qt::AlignHCenter);
        col->addSpacing(10);
        _marks = new PinMarks;
        col->addWidget(_marks, 0, Qt::AlignHCenter);
        _error = signinLabel(QString(), 13.5, QFont::Medium, Tl::red);
        _error->setObjectName(QStringLiteral("pinError"));
        // The fixed height keeps the space for an error taken even when there is none, so the keys
        // below don't jump under the user's finger.
        _error->setFixedHeight(44);
        col->addWidget(_error);

        auto *pad = new QWidget;
        pad->setFixedWidth(300);
        auto *grid = new QGridLayout(pad);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        // The list is in reading order, three to a row: index 10 puts "0" in row 3, column 1, and
        // index 11 puts the erase key to its right. The last string only holds a place, since the
        // erase key is built with an empty digit and passes one to press().
        const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                               QStringLiteral("9"), QString(), QStringLiteral("0"), QStringLiteral("⌫")};
        for (int i = 0; i < keys.size(); ++i) {
            if (i == 9)
                continue; // the empty place left of 0
            const bool erase = i == 11;
            auto *key = new PinKey(erase ? QString() : keys[i]);
            const QString digit = keys[i];
            QObject::connect(key, &QAbstractButton::clicked, this, [this, erase, digit] { press(erase ? QString() : digit); });
            grid->addWidget(key, i / 3, i % 3);
        }
        col->addWidget(pad, 0, Qt::AlignHCenter);
        col->addSpacing(8);
        col->addWidget(textButton(QStringLiteral("Назад"), QStringLiteral("pinBack"), [this] { _back(); }), 0, Qt::AlignHCenter);
    }

    // A key by pad or keyboard; an empty text erases.
    void press(const QString &digit)
    {
        // While a sign-in is awaited, keys do nothing, so the digits and marks stay as they were
        // sent.
        if (_busy)
            return;
        if (digit.isEmpty()) {
            _digits.chop(1);
        } else {
            if (_digits.size() >= 4)
                return;
            // A new digit clears the last error, while erasing leaves it on show. Erasing with
            // nothing typed changes nothing.
            _digits += digit;
            _errorText.clear();
        }
        render();
        // The fourth digit sends the PIN at once; there is no confirm key. An erase cannot get
        // here with four digits, because submit() sets _busy as it starts and a failure empties
        // the digits.
        if (_digits.size() == 4)
            submit();
    }

protected:
    // Takes the focus as soon as the pad appears, so typing works without a click. Keys that still
    // land elsewhere can arrive through LoginScreen::keyPressEvent().
    void showEvent(QShowEvent *) override { setFocus(Qt::OtherFocusReason); }
    void keyPressEvent(QKeyEvent *e) override
    {
        // A held key counts once: its repeats are swallowed, or holding "1" would fill all four
        // marks and send the PIN.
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
            // The base class leaves the key ignored, so it goes on to the parent widgets. The
            // handled keys skip this and are accepted below.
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

    // Sends the four digits and waits. On success it changes nothing and stays busy, so the pad
    // takes no more keys; on failure it shows the reason and starts again from an empty PIN.
    QCoro::Task<> submit()
    {
        _busy = true;
        // The user may leave the pad while the call is under way, which deletes this form. The
        // guarded pointer is checked after the wait, before any member is touched.
        QPointer<PinForm> self(this);
        const QString failure =
            co_await failureOf(sessionController().loginPin(employeeId(_employee), _digits, deviceName(), this));
        if (failure.isEmpty())
            co_return;
        // Comes before the check on the form because it uses no member of it, so a failed PIN is
        // felt even if the pad has since closed.
        Platform::haptics().pulse();
        if (!self)
            co_return;
        _errorText = failure;
        _digits.clear();
        // Cleared together with the digits, before render(), so the marks empty, the error appears
        // and the pad takes keys again in one step.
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

// Login and password.
class PasswordForm : public QWidget {
public:
    // Builds the fields and the button, then calls render() last, because that sets the button's
    // caption and state and needs the error label and the button to exist.
    explicit PasswordForm(std::function<void()> byPin)
    {
        setObjectName(QStringLiteral("passwordForm"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(signinLabel(QStringLiteral("Вход в систему"), 30, QFont::Bold, Tl::text, Qt::AlignLeft));
        col->addSpacing(10);
        auto *lead = signinSpacedLabel(QStringLiteral("Авторизуйтесь, чтобы получить доступ к вашему кабинету Tillora"), 16,
                                       QFont::Normal, Tl::muted, 1.5);
        col->addWidget(lead);
        col->addSpacing(26);
        _login = addField(col, QStringLiteral("Логин или номер телефона"), QStringLiteral("loginField"),
                          QStringLiteral("Логин или +7 7XX…"), QStringLiteral("mail"));
        col->addSpacing(18);
        _password = addField(col, QStringLiteral("Пароль"), QStringLiteral("passwordField"), QStringLiteral("Введите пароль"),
                             QStringLiteral("lock"));
        _password->setEchoMode(QLineEdit::Password);
        // setStyleSheet() replaces the whole sheet, so the rule for the mask character is appended
        // to the style that addField() has already applied.
        _password->setStyleSheet(_password->styleSheet() + QStringLiteral("QLineEdit{lineedit-password-character:8226;}"));
        // Enter in the first field moves on to the password; Enter in the second one submits.
        QObject::connect(_login, &QLineEdit::returnPressed, _password, [this] { _password->setFocus(); });
        QObject::connect(_password, &QLineEdit::returnPressed, this, [this] { submit(); });
        col->addSpacing(14);
        _error = signinLabel(QString(), 13, QFont::Medium, Tl::red);
        _error->setObjectName(QStringLiteral("passwordError"));
        _error->hide();
        col->addWidget(_error);
        col->addSpacing(8);
        _submit = new QPushButton;
        _submit->setObjectName(QStringLiteral("passwordSubmit"));
        applyFilledButton(_submit);
        _submit->setMinimumHeight(48);
        _submit->setLayoutDirection(Qt::RightToLeft); // the arrow after the label
        _submit->setIcon(kitIcon(QStringLiteral("arrow_forward"), Tl::text));
        _submit->setIconSize(QSize(18, 18));
        QObject::connect(_submit, &QPushButton::clicked, this, [this] { submit(); });
        col->addWidget(_submit);
        col->addSpacing(8);
        col->addWidget(textButton(QStringLiteral("Войти по PIN-коду"), QStringLiteral("loginByPin"), std::move(byPin)), 0,
                       Qt::AlignHCenter);
        render();
    }

protected:
    void showEvent(QShowEvent *) override { _login->setFocus(Qt::OtherFocusReason); }

private:
    // A captioned field with a leading icon.
    static QLineEdit *addField(QVBoxLayout *col, const QString &caption, const QString &key, const QString &placeholder,
                               const QString &icon)
    {
        col->addWidget(signinLabel(caption, 13.5, QFont::DemiBold, Tl::soft, Qt::AlignLeft));
        col->addSpacing(8);
        auto *field = new QLineEdit;
        field->setObjectName(key);
        field->setPlaceholderText(placeholder);
        field->addAction(kitIcon(icon, Tl::muted), QLineEdit::LeadingPosition);
        styleSigninField(field);
        col->addWidget(field);
        return field;
    }

    // Brings the button and the error line in step with _busy and _errorText, so code that changes
    // either calls this afterwards. The error line takes space only while it has text.
    void render()
    {
        _submit->setText(_busy ? QStringLiteral("Вхожу…") : QStringLiteral("Войти"));
        _submit->setEnabled(!_busy);
        _error->setText(_errorText);
        _error->setVisible(!_errorText.isEmpty());
    }

    void submit()
    {
        // The login is trimmed but the password is sent as typed, since spaces may belong to it.
        // An empty field or a call already under way makes this return without a message.
        const QString login = _login->text().trimmed();
        if (_busy || login.isEmpty() || _password->text().isEmpty())
            return;
        // Set before send(), so a second Enter or click during the wait is turned away by the
        // check above.
        _busy = true;
        _errorText.clear();
        render();
        send(login, _password->text());
    }

    // Takes both strings by value: the coroutine keeps its own copies for as long as it waits,
    // whatever happens to the fields or the caller's variables.
    QCoro::Task<> send(QString login, QString password)
    {
        QPointer<PasswordForm> self(this);
        const QString failure =
            co_await failureOf(sessionController().loginPassword(login, password, deviceName(), this));
        // On success the form stays busy with its waiting caption. On failure the typed login and
        // password remain in the fields, so the user can correct them.
        if (!self || failure.isEmpty())
            co_return;
        _errorText = failure;
        _busy = false;
        render();
    }

    QLineEdit *_login;
    QLineEdit *_password;
    QLabel *_error;
    QPushButton *_submit;
    QString _errorText;
    bool _busy = false;
};

} // namespace

// Creates the parts, fills in the club name, shows the first content and starts loading the staff.
// The backdrop, side panel, hero and scroll area are in no layout; place() sets their geometry.
// refreshCard() comes before load() so that the card has its loading state from the start.
LoginScreen::LoginScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Tl::signinPage);
    setPalette(pal);

    _stage = new LoginStage(this);
    _side = new LoginSidePanel(this);
    connect(_side, &LoginSidePanel::chosen, this, &LoginScreen::choose);
    // QR sign-in arrives with its own panel; until then its entry is off.
    _side->item(QStringLiteral("qr"))->setEnabled(false);
    _hero = new LoginHero(this);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("loginScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A transparent viewport lets the backdrop show around the card.
    _scroll->viewport()->setAutoFillBackground(false);

    auto *column = new CardColumn;
    _column = column;
    column->setAutoFillBackground(false);
    auto *colLayout = new QVBoxLayout(column);
    colLayout->setSpacing(0);
    // This stretch and the one after the card share the spare height, which centres the card when
    // the column is taller than its content.
    colLayout->addStretch();

    _narrowHead = new QWidget;
    auto *head = new QVBoxLayout(_narrowHead);
    head->setContentsMargins(0, 0, 0, 22);
    head->setSpacing(6);
    head->addLayout(brandRow(true));
    _clubLine = signinLabel(QString(), 13, QFont::Medium, Tl::muted);
    _clubLine->setObjectName(QStringLiteral("loginClubName"));
    head->addWidget(_clubLine);
    colLayout->addWidget(_narrowHead);

    _card = new LoginCard;
    // CardColumn paints no shadow until it has this pointer.
    column->card = _card;
    colLayout->addWidget(_card);
    colLayout->addStretch();
    _scroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turned it on

    const Session session = sessionController().session();
    _hero->setClubName(session.clubName.value_or(QString()));
    _clubLine->setText(session.clubName.value_or(QString()));
    // With no club name the line is hidden, so it leaves no gap under the brand row.
    _clubLine->setVisible(session.clubName.has_value() && !session.clubName->isEmpty());

    refreshCard();
    load();
}

// The flags are ranked: help covers QR, and QR covers the password form. With none set, the mode
// is "pin" for both the staff list and the pad. refreshCard() and buildContent() test in the same
// order, and the three must agree or the side panel would mark a different entry from the one
// shown.
QString LoginScreen::mode() const
{
    if (_help)
        return QStringLiteral("help");
    if (_qr)
        return QStringLiteral("qr");
    if (_pwd)
        return QStringLiteral("pwd");
    return QStringLiteral("pin");
}

std::optional<qint64> LoginScreen::selectedId() const
{
    if (!_selected)
        return std::nullopt;
    return employeeId(*_selected);
}

// Fetches the staff and the last employee to sign in; runs once from the constructor and again
// from the retry button. A call made while another is running returns at once.
QCoro::Task<> LoginScreen::load()
{
    if (_loading)
        co_return;
    _loading = true;
    // With the old error gone, the refresh turns an error card back into the skeleton for the time
    // of a retry.
    _staffError.clear();
    refreshCard();
    QPointer<LoginScreen> self(this);
    std::optional<QList<StaffMember>> staff;
    std::optional<qint64> who;
    QString failure;
    // Both answers are needed: if either call throws, the staff list is not stored and the card
    // shows the error with its retry button.
    try {
        staff = co_await sessionController().staff();
        who = co_await sessionController().lastWho();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // The screen may have been destroyed during the waits, so this test comes before any member is
    // used.
    if (!self)
        co_return;
    _loading = false;
    if (!failure.isEmpty()) {
        _staffError = failure;
        refreshCard();
        co_return;
    }
    _staff = staff;
    // Whoever signed in last by PIN gets the pad straight away.
    if (!_selected && who) {
        // An id that matches nobody in the list leaves the selection empty, and the staff list is
        // shown. If the password form is open meanwhile, its key does not change, so it is not
        // rebuilt and keeps what was typed.
        for (const StaffMember &e : *_staff) {
            if (employeeId(e) == *who) {
                _selected = e;
                break;
            }
        }
    }
    refreshCard();
}

// Handles the side panel's entries. Dropping the selection first makes the PIN entry open the
// staff list rather than the pad of the person picked before. A mode that is none of the three
// named here clears all flags.
void LoginScreen::choose(const QString &mode)
{
    _selected.reset();
    setFlags(mode == QLatin1String("pwd"), mode == QLatin1String("qr"), mode == QLatin1String("help"));
}

// A value opens that employee's pad and nullopt goes back to the staff list, provided no mode flag
// is set, since the flags win in buildContent().
void LoginScreen::select(std::optional<StaffMember> employee)
{
    _selected = std::move(employee);
    refreshCard();
}

// Sets all three flags before a single refresh, so the card is never built for a half-changed
// mode. The selection is left alone, so closing the password form can lead back to a pad.
void LoginScreen::setFlags(bool pwd, bool qr, bool help)
{
    _pwd = pwd;
    _qr = qr;
    _help = help;
    refreshCard();
}

// Compares a key for the wanted content, such as "pin:7" or "list:loading", with the one on show
// and swaps the content only if they differ. The side panel is updated either way.
void LoginScreen::refreshCard()
{
    _side->setMode(mode());
    QString key;
    if (_help)
        key = QStringLiteral("help");
    else if (_qr)
        key = QStringLiteral("qr");
    else if (_pwd)
        key = QStringLiteral("pwd");
    else if (_selected)
        key = QStringLiteral("pin:%1").arg(employeeId(*_selected));
    else
        key = QStringLiteral("list:") + (_staff ? QStringLiteral("ok") : !_staffError.isEmpty() ? QStringLiteral("error") : QStringLiteral("loading"));
    // Leaving equal content in place keeps typed text and focus. It also means that a state not
    // reflected in the key will not appear on the card; a new one needs its own key.
    if (key == _contentKey && _content)
        return;
    // The list's own loading states swap without a fade; modes cross-fade.
    const bool fade = _content && Motion::enabled()
                      && !(key.startsWith(QLatin1String("list")) && _contentKey.startsWith(QLatin1String("list")));
    // The old content is deleted before the new one is built, so the card's layout holds just one
    // at a time.
    _contentKey = key;
    delete _content.data();
    _content = buildContent();
    _card->body()->addWidget(_content);
    if (fade) {
        auto *effect = new QGraphicsOpacityEffect(_content);
        effect->setOpacity(0);
        _content->setGraphicsEffect(effect);
        // The animation and the effect belong to the content, so they go with it if the mode
        // changes again in the middle of a fade.
        auto *anim = new QPropertyAnimation(effect, "opacity", _content);
        anim->setDuration(180);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        QWidget *content = _content;
        // Taking the effect off also deletes it; once the fade is over, the content is painted
        // directly again.
        connect(anim, &QPropertyAnimation::finished, content, [content] { content->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Creates the widget for the current state; it has no parent until refreshCard() adds it to the
// card. The tests must stay in the same order as those that build the key.
QWidget *LoginScreen::buildContent()
{
    if (_help)
        return buildHelp();
    if (_qr)
        return new QWidget; // the QR panel takes this place
    if (_pwd)
        return new PasswordForm([this] { setFlags(false, _qr, _help); });
    if (_selected)
        return new PinForm(*_selected, [this] { select(std::nullopt); });
    return buildStaffList();
}

// Has three outcomes: neither staff nor error means loading, an error without staff offers a
// retry, and a loaded list gives the tiles or, when empty, a line of text. The first two return
// early, so the other ways to sign in appear only once the staff are loaded.
QWidget *LoginScreen::buildStaffList()
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("staffList"));
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!_staff && _staffError.isEmpty()) {
        auto *skeleton = new PageSkeleton;
        skeleton->setObjectName(QStringLiteral("staffLoading"));
        skeleton->setMinimumHeight(220);
        col->setContentsMargins(40, 40, 40, 40);
        col->addWidget(skeleton);
        return list;
    }
    if (!_staff) {
        auto *error = signinLabel(_staffError, 14, QFont::Medium, Tl::red);
        error->setObjectName(QStringLiteral("staffError"));
        col->addWidget(error);
        col->addSpacing(8);
        col->addWidget(textButton(QStringLiteral("Повторить"), QStringLiteral("staffRetry"), [this] { load(); }), 0, Qt::AlignHCenter);
        return list;
    }
    col->addWidget(signinLabel(QStringLiteral("Кто входит?"), 28, QFont::Bold, Tl::text));
    col->addSpacing(6);
    col->addWidget(signinLabel(QStringLiteral("Выберите себя и введите PIN-код"), 15, QFont::Normal, Tl::muted));
    col->addSpacing(24);
    if (_staff->isEmpty()) {
        auto *none = signinLabel(QStringLiteral("В клубе пока нет сотрудников с PIN"), 14, QFont::Normal, Tl::muted);
        none->setObjectName(QStringLiteral("staffEmpty"));
        col->addWidget(none);
    } else {
        auto *grid = new StaffGrid;
        for (const StaffMember &e : *_staff) {
            auto *tile = new StaffTile(e);
            // The employee is captured by value, because the loop's reference is gone by the time
            // the tile is clicked.
            connect(tile, &QAbstractButton::clicked, this, [this, e] { select(e); });
            grid->add(tile);
        }
        col->addWidget(grid);
    }
    col->addSpacing(24);
    // QR sign-in arrives with its own panel; the entry keeps its place, off.
    auto *qr = signinOutlined(QStringLiteral("Войти по QR-коду с телефона"), QStringLiteral("loginByQr"), {}, QStringLiteral("qr_code"));
    qr->setFixedHeight(48);
    col->addWidget(qr);
    col->addSpacing(6);
    col->addWidget(textButton(QStringLiteral("Войти по логину и паролю"), QStringLiteral("loginByPassword"),
                              [this] { setFlags(true, _qr, _help); }),
                   0, Qt::AlignHCenter);
    // The root view replaces this screen once the club is gone.
    col->addWidget(textButton(QStringLiteral("Другой клуб"), QStringLiteral("otherClub"), [this] { forgetClub(); }, Tl::muted), 0,
                   Qt::AlignHCenter);
    return list;
}

// Success needs no action here. A failure is shown as a toast, but only while the screen still
// exists, since the toast is attached to it.
QCoro::Task<> LoginScreen::forgetClub()
{
    QPointer<LoginScreen> self(this);
    const QString failure = co_await failureOf(sessionController().forgetClub());
    if (self && !failure.isEmpty())
        toast(this, failure);
}

QWidget *LoginScreen::buildHelp()
{
    auto *help = new QWidget;
    help->setObjectName(QStringLiteral("helpBox"));
    auto *col = new QVBoxLayout(help);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(signinLabel(QStringLiteral("Восстановить доступ"), 26, QFont::Bold, Tl::text, Qt::AlignLeft));
    col->addSpacing(18);
    auto *box = signinSpacedLabel(QStringLiteral("Забыли PIN-код или пароль? Обратитесь к директору или управляющему — он "
                                                 "задаст новый PIN в разделе «Сотрудники». Свой пароль директор меняет в "
                                                 "«Вход и выход»."),
                                  14, QFont::Normal, Tl::soft, 1.6);
    box->setObjectName(QStringLiteral("helpText"));
    box->setContentsMargins(16, 16, 16, 16);
    box->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border:1px solid %3;border-radius:10px;}")
                           .arg(Tl::css(Tl::soft), Tl::css(Tl::signinHelpFill), Tl::css(Tl::signinHelpBorder)));
    col->addWidget(box);
    col->addSpacing(22);
    // Clears the help flag and keeps the other two, so the card returns to whatever lies beneath.
    col->addWidget(signinOutlined(QStringLiteral("Назад"), QStringLiteral("helpBack"), [this] { setFlags(_pwd, _qr, false); }));
    return help;
}

// Keys that reach the screen itself (its focus was elsewhere, or nowhere)
// still belong to a shown PIN pad. What the pad ignores climbs from it past
// this screen to the window once; it is not passed up a second time.
void LoginScreen::keyPressEvent(QKeyEvent *e)
{
    // The pad is recognised by the object name that PinForm gives itself, so the two strings must
    // match. For other content the key takes the normal route, as does one that climbs back here
    // from the pad while _forwarding is set.
    if (_forwarding || !_content || _content->objectName() != QLatin1String("pinForm")) {
        QWidget::keyPressEvent(e);
        return;
    }
    _forwarding = true;
    // The key goes out as ignored, so a widget must accept it explicitly to stop its climb;
    // PinForm does that for the keys it uses.
    e->ignore();
    // Escape makes the pad go back, which replaces _content during this call. The lines after it
    // therefore use only the flag and the event.
    QCoreApplication::sendEvent(_content, e);
    _forwarding = false;
    e->accept();
}

void LoginScreen::resizeEvent(QResizeEvent *)
{
    place();
}

// Lays the screen out for its current size. From 820 px wide the card column stands at the right
// with the hero beside it; below that, the column fills the window and the brand head replaces the
// hero. The side panel joins from 1050 px, and 1350 px brings the larger sizes.
void LoginScreen::place()
{
    const int w = width();
    const int h = height();
    const bool large = w >= kLarge;
    const int side = w >= kWideSide ? (large ? 296 : 240) : 0;
    _side->setVisible(side > 0);
    _side->setGeometry(0, 0, side, h);
    _stage->setGeometry(side, 0, w - side, h);
    _stage->setPictureShown(w >= kStageWide);

    // A short window (1280 × 720) keeps the whole staff card in view: less
    // air above and below, and room for three tiles a line.
    const bool compact = h < kTallEnough;
    if (large)
        _card->setPadding(compact ? QMargins(60, 26, 60, 22) : QMargins(60, 48, 60, 42));
    else if (w >= kStageWide)
        _card->setPadding(compact ? QMargins(40, 26, 40, 22) : QMargins(40, 40, 40, 34));
    else
        _card->setPadding(QMargins(22, 30, 22, 26));

    // The cast relies on the constructor giving the column a QVBoxLayout; change both together.
    auto *colLayout = static_cast<QVBoxLayout *>(_column->layout());
    if (w >= kStageWide) {
        const int pad = int(w * (large ? 0.05 : 0.04));
        // Three tiles, the card's padding, and room for a scroll bar.
        const int colWidth = large ? 560 : 3 * kTileWidth + 2 * kTileGap + 2 * 40 + 16;
        const int right = w - pad;
        const int edge = compact ? 12 : 24;
        _narrowHead->hide();
        // Either branch has to undo the limits and margins of the other, because the window can
        // cross the threshold in both directions.
        _column->setMaximumWidth(QWIDGETSIZE_MAX);
        colLayout->setContentsMargins(0, 0, 0, 0);
        _scroll->setGeometry(right - colWidth, edge, colWidth, h - 2 * edge);
        _card->setMaximumWidth(colWidth);

        const int heroLeft = side + pad;
        // What remains between the side panel and the card, less a 40 px gap. At 1280 px wide: pad
        // 51, card column from 717 to 1229, hero from 291, which leaves 386.
        const int heroWidth = qMax(0, right - colWidth - 40 - heroLeft);
        // Chosen before naturalSize() is read, so that the scale is computed for the variant that
        // will be shown.
        _hero->setLarge(large);
        const QSize natural = _hero->naturalSize();
        // Shrinks to fit both ways and never enlarges. A natural size of 500 × 600 in a 1280 × 720
        // window is limited by width: 386 / 500 = 0.772, so it is shown at 386 × 463.
        const qreal scale = qMin(1.0, qMin(heroWidth / qreal(natural.width()), (h - 48) / qreal(natural.height())));
        const QSize shown(int(natural.width() * scale), int(natural.height() * scale));
        // Placed on the left edge, 55 % of the way from the middle up.
        const int top = 24 + int((h - 48 - shown.height()) * 0.225);
        // Centring would put half the spare height above the hero; going 55 % of the way up from
        // there leaves 0.5 × 0.45 = 0.225 of it. With 672 − 463 = 209 px to spare, the top is 24 +
        // 47 = 71.
        _hero->setGeometry(heroLeft, top, shown.width(), shown.height());
        _hero->setVisible(heroWidth > 120);
    } else {
        _hero->hide();
        _narrowHead->show();
        _scroll->setGeometry(0, 0, w, h);
        const int inner = qMin(520, w);
        // Keeps the narrow column centred and at most 520 px wide, less 16 px on either side. A
        // window 800 wide gives margins of 156 and a card of 488; one 400 wide gives 16 and 368.
        const int sidePad = qMax(16, (w - inner) / 2 + 16);
        colLayout->setContentsMargins(sidePad, 36, sidePad, 24);
        _card->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // The backdrop overlaps its siblings, so it must stay at the bottom of the stack or it would
    // cover the card and the hero.
    _stage->lower();
}
