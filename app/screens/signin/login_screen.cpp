/*
 * Runs the sign-in page: a card whose content changes between a staff list, a PIN pad, a password
 * form, a QR panel and help. The flags _pwd, _qr and _help, the employee in _selected and the
 * result of load() are the state; choose, select, setFlags and load change it and then call
 * refreshCard, which rebuilds the card through buildContent only when its key differs. mode(),
 * refreshCard and buildContent test the flags in the same order, so a new mode must go into all
 * three. Separately, place() lays out the page by hand on a resize.
 */
#include "screens/signin/login_screen.h"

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
#include "core/run_reported.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/signin/login_card.h"
#include "screens/signin/login_stage.h"
#include "screens/signin/password_form.h"
#include "screens/signin/pin_form.h"
#include "screens/signin/qr_login_panel.h"
#include "screens/signin/staff_grid.h"
#include "screens/signin/signin_parts.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/icons.h"
#include "widgets/kit_paint.h"
#include "widgets/pressable.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/toast.h"

QString deviceName()
{
    // Trimmed first, so a blank host name also gets the general word; a host named desk1 gives
    // "Windows · desk1".
    const QString host = Platform::system().hostName().trimmed();
    if (host.isEmpty())
        return QStringLiteral("устройство");
    return QStringLiteral("Windows · ") + host;
}

namespace {

constexpr int kWideSide = 1050;   // side panel from here
constexpr int kLarge = 1350;      // larger side panel, hero and card padding
constexpr int kStageWide = 820;   // hero and picture from here
constexpr int kTallEnough = 800;  // under it the card tightens its gaps

} // namespace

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
    _hero = new LoginHero(this);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("loginScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);

    auto *column = new CardColumn;
    _column = column;
    column->setAutoFillBackground(false);
    auto *colLayout = new QVBoxLayout(column);
    colLayout->setSpacing(0);
    // This stretch and the one after the card share the spare height, which centres the head and
    // card when the scroll area is taller than they are.
    colLayout->addStretch();

    _narrowHead = new QWidget;
    auto *head = new QVBoxLayout(_narrowHead);
    head->setContentsMargins(0, 0, 0, Tl::Gap::roomy);
    head->setSpacing(Tl::Gap::note);
    head->addLayout(brandRow(true));
    _clubLine = signinLabel(QString(), 13, QFont::Medium, Tl::muted);
    _clubLine->setObjectName(QStringLiteral("loginClubName"));
    head->addWidget(_clubLine);
    colLayout->addWidget(_narrowHead);

    _card = new LoginCard;
    column->card = _card;
    colLayout->addWidget(_card);
    colLayout->addStretch();
    _scroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turned it on

    const Session session = sessionController().session();
    _hero->setClubName(session.clubName.value_or(QString()));
    _clubLine->setText(session.clubName.value_or(QString()));
    _clubLine->setVisible(session.clubName.has_value() && !session.clubName->isEmpty());

    // Puts the loading state on the card before anything is read. load() then finds the same key
    // in its own refreshCard and changes nothing.
    refreshCard();
    load();
}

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

QCoro::Task<> LoginScreen::load()
{
    if (_loading)
        co_return;
    _loading = true;
    // With no staff yet, clearing the error turns the card back to the skeleton while a retry
    // runs.
    _staffError.clear();
    refreshCard();
    QPointer<LoginScreen> self(this);
    // Results go into locals first: the screen may be gone after an await, and members may be
    // touched only once self is known to be alive.
    std::optional<QList<StaffMember>> staff;
    std::optional<qint64> who;
    QString failure;
    // Both reads share one try, so a failure of lastWho() after a good staff() counts as a failure
    // too, and the staff just read is not stored.
    try {
        staff = co_await sessionController().staff();
        who = co_await sessionController().lastWho();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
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
        // The remembered id counts only if it is in the list. Under QR, password or help the pad
        // does not show yet, but _selected makes it the content once that mode is closed by its
        // own way back.
        for (const StaffMember &e : *_staff) {
            if (employeeId(e) == *who) {
                _selected = e;
                break;
            }
        }
    }
    refreshCard();
}

void LoginScreen::choose(const QString &mode)
{
    // Picking a mode drops the employee, so a mode other than pwd, qr or help clears the flags and
    // leads to the staff list, not to the last pad.
    _selected.reset();
    setFlags(mode == QLatin1String("pwd"), mode == QLatin1String("qr"), mode == QLatin1String("help"));
}

void LoginScreen::select(std::optional<StaffMember> employee)
{
    _selected = std::move(employee);
    refreshCard();
}

void LoginScreen::setFlags(bool pwd, bool qr, bool help)
{
    _pwd = pwd;
    _qr = qr;
    _help = help;
    refreshCard();
}

void LoginScreen::refreshCard()
{
    _side->setMode(mode());
    // The key is finer than mode(): employee 7 gives "pin:7", so going from one employee to
    // another rebuilds the pad, and the list has separate ok, error and loading forms.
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
    // The same key keeps the widget and whatever was typed in it: staff arriving behind an open
    // password form leaves the form alone.
    if (key == _contentKey && _content)
        return;
    // The list's own loading states swap without a fade; modes cross-fade.
    const bool fade = _content && Motion::enabled()
                      && !(key.startsWith(QLatin1String("list")) && _contentKey.startsWith(QLatin1String("list")));
    _contentKey = key;
    delete _content.data();
    _content = buildContent();
    _card->body()->addWidget(_content);
    if (fade) {
        auto *effect = new QGraphicsOpacityEffect(_content);
        effect->setOpacity(0);
        _content->setGraphicsEffect(effect);
        auto *anim = new QPropertyAnimation(effect, "opacity", _content);
        anim->setDuration(180);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        // By the time the fade ends _content may point to another widget, so the lambda holds this
        // one; as the connection's context it also cancels the call if it is deleted first.
        // Setting a null effect deletes the effect, and the widget is painted directly again.
        QWidget *content = _content;
        connect(anim, &QPropertyAnimation::finished, content, [content] { content->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

QWidget *LoginScreen::buildContent()
{
    if (_help)
        return buildHelp();
    // The way back clears only this mode's flag. No more than one flag is up at a time, so closing
    // a mode shows the staff list, or the pad if load() has set _selected meanwhile.
    if (_qr)
        return new QrLoginPanel([this] { setFlags(_pwd, false, _help); });
    if (_pwd)
        return passwordForm([this] { setFlags(false, _qr, _help); });
    if (_selected)
        return pinForm(*_selected, [this] { select(std::nullopt); });
    return buildStaffList();
}

QWidget *LoginScreen::buildStaffList()
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("staffList"));
    auto *col = plainColumn(list);
    // A missing _staff is not an empty one: without an error it means loading, with an error it
    // offers a retry, and an empty list is a valid answer with its own message below. The first
    // two return before the buttons for the other ways in are added.
    if (!_staff && _staffError.isEmpty()) {
        auto *skeleton = new PageSkeleton;
        skeleton->setObjectName(QStringLiteral("staffLoading"));
        skeleton->setMinimumHeight(220);
        col->setContentsMargins(Tl::Gap::frame, Tl::Gap::frame, Tl::Gap::frame, Tl::Gap::frame);
        col->addWidget(skeleton);
        return list;
    }
    if (!_staff) {
        auto *error = signinLabel(_staffError, 14, QFont::Medium, Tl::red);
        error->setObjectName(QStringLiteral("staffError"));
        col->addWidget(error);
        col->addSpacing(Tl::Gap::item);
        col->addWidget(cardTextButton(QStringLiteral("Повторить"), QStringLiteral("staffRetry"), [this] { load(); }), 0, Qt::AlignHCenter);
        return list;
    }
    col->addWidget(signinLabel(QStringLiteral("Кто входит?"), 28, QFont::Bold, Tl::text));
    col->addSpacing(Tl::Gap::note);
    col->addWidget(signinLabel(QStringLiteral("Выберите себя и введите PIN-код"), 15, QFont::Normal, Tl::muted));
    col->addSpacing(Tl::Gap::wide);
    if (_staff->isEmpty()) {
        auto *none = signinLabel(QStringLiteral("В клубе пока нет сотрудников с PIN"), 14, QFont::Normal, Tl::muted);
        none->setObjectName(QStringLiteral("staffEmpty"));
        col->addWidget(none);
    } else {
        // select takes its argument by value, so the screen has its own copy of the employee when
        // the grid goes away.
        col->addWidget(staffGrid(*_staff, [this](const StaffMember &e) { select(e); }));
    }
    col->addSpacing(Tl::Gap::wide);
    auto *qr = signinOutlined(QStringLiteral("Войти по QR-коду с телефона"), QStringLiteral("loginByQr"),
                              [this] { setFlags(_pwd, true, _help); }, QStringLiteral("qr_code"));
    qr->setFixedHeight(Tl::signinButtonHeight);
    col->addWidget(qr);
    col->addSpacing(Tl::Gap::note);
    col->addWidget(cardTextButton(QStringLiteral("Войти по логину и паролю"), QStringLiteral("loginByPassword"),
                              [this] { setFlags(true, _qr, _help); }),
                   0, Qt::AlignHCenter);
    // The root view replaces this screen once the club is gone.
    col->addWidget(cardTextButton(QStringLiteral("Другой клуб"), QStringLiteral("otherClub"),
                                  [this] { runReported(forgetClub(), QStringLiteral("другой клуб")); }, Tl::muted),
                   0, Qt::AlignHCenter);
    return list;
}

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
    auto *col = plainColumn(help);
    col->addWidget(signinLabel(QStringLiteral("Восстановить доступ"), 26, QFont::Bold, Tl::text, Qt::AlignLeft));
    col->addSpacing(Tl::Gap::section);
    auto *box = signinSpacedLabel(QStringLiteral("Забыли PIN-код или пароль? Обратитесь к директору или управляющему — он "
                                                 "задаст новый PIN в разделе «Сотрудники». Свой пароль директор меняет в "
                                                 "«Вход и выход»."),
                                  14, QFont::Normal, Tl::soft, 1.6);
    box->setObjectName(QStringLiteral("helpText"));
    box->setContentsMargins(Tl::Gap::block, Tl::Gap::block, Tl::Gap::block, Tl::Gap::block);
    box->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border:1px solid %3;border-radius:10px;}")
                           .arg(Tl::css(Tl::soft), Tl::css(Tl::signinHelpFill), Tl::css(Tl::signinHelpBorder)));
    col->addWidget(box);
    col->addSpacing(Tl::Gap::roomy);
    col->addWidget(signinOutlined(QStringLiteral("Назад"), QStringLiteral("helpBack"), [this] { setFlags(_pwd, _qr, false); }));
    return help;
}

// Keys that reach the screen itself (its focus was elsewhere, or nowhere)
// still belong to a shown PIN pad. What the pad ignores climbs from it past
// this screen to the window once; it is not passed up a second time.
void LoginScreen::keyPressEvent(QKeyEvent *e)
{
    // The pad is recognised by its object name, which must stay "pinForm" for this to work.
    // _forwarding marks an event that climbs back here from sendEvent: it takes this branch and
    // goes on to the window instead of being sent to the pad again.
    if (_forwarding || !_content || _content->objectName() != QLatin1String("pinForm")) {
        QWidget::keyPressEvent(e);
        return;
    }
    _forwarding = true;
    e->ignore();
    QCoreApplication::sendEvent(_content, e);
    _forwarding = false;
    e->accept();
}

void LoginScreen::resizeEvent(QResizeEvent *)
{
    place();
}

void LoginScreen::place()
{
    const int w = width();
    const int h = height();
    const bool large = w >= kLarge;
    // Below 1050 the panel takes no width and is hidden; 1200 gives 240, and 1350 or more gives
    // 296.
    const int side = w >= kWideSide ? (large ? 296 : 240) : 0;
    _side->setVisible(side > 0);
    _side->setGeometry(0, 0, side, h);
    _stage->setGeometry(side, 0, w - side, h);
    _stage->setPictureShown(w >= kStageWide);

    // A short window (1280 × 720) keeps the whole staff card in view: less
    // air above and below, and room for three tiles a line.
    const bool compact = h < kTallEnough;
    // Only the vertical margins tighten in a short window. The sides stay, since the width of the
    // narrower column below counts on 40 a side.
    if (large)
        _card->setPadding(compact ? QMargins(60, 26, 60, 22) : QMargins(60, 48, 60, 42));
    else if (w >= kStageWide)
        _card->setPadding(compact ? QMargins(40, 26, 40, 22) : QMargins(40, 40, 40, 34));
    else
        _card->setPadding(QMargins(22, 30, 22, 26));

    auto *colLayout = static_cast<QVBoxLayout *>(_column->layout());
    if (w >= kStageWide) {
        // At 1400 wide the pad is 70, right is 1330 and the column 560, so it starts at 770. With
        // the panel at 296 the hero starts at 366 and gets 770 - 40 - 366 = 364 px.
        const int pad = int(w * (large ? 0.05 : 0.04));
        // Three tiles, the card's padding, and room for a scroll bar.
        const int colWidth = large ? 560 : 3 * kTileWidth + 2 * kTileGap + 2 * 40 + 16;
        const int right = w - pad;
        const int edge = compact ? 12 : 24;
        _narrowHead->hide();
        _column->setMaximumWidth(QWIDGETSIZE_MAX);
        // The column's margins and the card's maximum width are set in both branches, because a
        // resize can cross 820 either way and values from the other layout would stay in force.
        colLayout->setContentsMargins(0, 0, 0, 0);
        _scroll->setGeometry(right - colWidth, edge, colWidth, h - 2 * edge);
        _card->setMaximumWidth(colWidth);

        const int heroLeft = side + pad;
        const int heroWidth = qMax(0, right - colWidth - 40 - heroLeft);
        _hero->setLarge(large);
        const QSize natural = _hero->naturalSize();
        // The hero is shrunk to fit but not enlarged, with 24 px kept above and below: a natural
        // size of 728 × 400 in a space of 364 × 852 gets 0.5 and is shown as 364 × 200.
        const qreal scale = qMin(1.0, qMin(heroWidth / qreal(natural.width()), (h - 48) / qreal(natural.height())));
        const QSize shown(int(natural.width() * scale), int(natural.height() * scale));
        // Placed on the left edge, 55 % of the way from the middle up.
        const int top = 24 + int((h - 48 - shown.height()) * 0.225);
        // 0.225 is half of the remaining 45 %: with 400 px of free height the top is 24 + 90 =
        // 114.
        _hero->setGeometry(heroLeft, top, shown.width(), shown.height());
        _hero->setVisible(heroWidth > 120);
    } else {
        _hero->hide();
        _narrowHead->show();
        _scroll->setGeometry(0, 0, w, h);
        // The content stops growing at 520: a 700 px window gets side margins of 90 + 16 = 106,
        // which leaves 488 for the card, and a 400 px one gets 16 a side, which leaves 368.
        const int inner = qMin(520, w);
        const int sidePad = qMax(16, (w - inner) / 2 + 16);
        colLayout->setContentsMargins(sidePad, 36, sidePad, 24);
        _card->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Keeps the stage behind its siblings, which overlap it and would otherwise depend on the
    // order of creation.
    _stage->lower();
}
