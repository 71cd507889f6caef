/*
 * Builds a column of two cards from a Me: the upper one shows who is signed in, the lower one
 * lists what can be done with the account. The person, the club name and the animation state are
 * read once, in the constructor, so a change in them shows only in a newly built panel. The rows
 * only start work: signing out, asking before signing out everywhere and switching the animation
 * are coroutines shared with the top bar's account menu, and each is started through runReported.
 */
#include "screens/frame/account_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/device_prefs.h"
#include "core/errors.h"
#include "core/motion.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "screens/frame/frame_topbar.h"
#include "screens/section.h"
#include "screens/frame/change_password.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/list_row.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"


// ---- AccountPanel

AccountPanel::AccountPanel(const Me &me, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("accountPanel"));
    auto *column = plainColumn(this, Tl::Gap::line);

    // Who is signed in.
    auto *who = new TlCard;
    who->setPadding(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(Tl::Gap::card);
    auto *avatar = new Avatar(me.name, 48);
    avatar->setPhoto(me.photoId);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(Tl::Gap::hair);
    auto *name = textLabel(me.name, Tl::Text::lead, {.wrap = true});
    name->setObjectName(QStringLiteral("accountName"));
    names->addWidget(name);
    // The club's name comes from the session, the rest of the card from me; an absent name counts
    // as empty.
    const QString club = sessionController().session().clubName.value_or(QString());
    auto *role = textLabel(me.roleLabel + QStringLiteral(" · ") + club, Tl::Text::mutedLabel,
                           {.wrap = true});
    role->setObjectName(QStringLiteral("accountRole"));
    names->addWidget(role);
    row->addLayout(names, 1);
    who->body()->addLayout(row);
    column->addWidget(who);

    // What the person can do with the account here.
    auto *actions = new TlCard;
    actions->setPadding(0);
    actions->body()->setSpacing(0);
    auto add = [actions](ListRow *r) {
        // Counted before the row goes in, so the first row gets no divider and each later one
        // does. For an owner that is false for shadow and true for motionToggle; for anyone else
        // motionToggle comes first and gets false.
        r->setDivider(actions->body()->count() > 0);
        actions->body()->addWidget(r);
        return r;
    };
    const bool owner = isOwner(me);
    // The owner's check of shifts against the current system, a page pushed over the frame.
    if (owner)
        connect(add(new ListRow(QStringLiteral("shadow"), QStringLiteral("fact_check"),
                                   QStringLiteral("Сверка с текущей Tillora"),
                                   QStringLiteral("Совпадают ли смены до тенге"))),
                &QAbstractButton::clicked, this, [this] { runPlacedAction(PlacedActionKey::Shadow, this); });

    const bool motionOn = !Motion::off();
    auto *motion = add(new ListRow(
        QStringLiteral("motionToggle"), motionOn ? QStringLiteral("auto_awesome") : QStringLiteral("motion_photos_off"),
        QStringLiteral("Анимация"),
        motionOn ? QStringLiteral("сияние, всплывающие карточки, заставка") : QStringLiteral("выключена на этом устройстве")));
    motion->setCheckable(true);
    // Set before the signal is connected: setChecked(true) emits toggled, which would otherwise
    // start switchMotion while the panel is still being built.
    motion->setChecked(motionOn);
    // The app rebuilds under the new policy and shows the new state then.
    connect(motion, &QAbstractButton::toggled, this,
            [this](bool on) { runReported(switchMotion(this, on), QStringLiteral("анимации")); });

    if (isDirector(me))
        connect(add(new ListRow(QStringLiteral("changePassword"), QStringLiteral("lock"),
                                   QStringLiteral("Сменить пароль"))),
                &QAbstractButton::clicked, this, [this] { showChangePassword(this); });

    // Signs out at once, without a question; the row below goes through a confirmation first.
    connect(add(new ListRow(QStringLiteral("logout"), QStringLiteral("power_settings_new"), QStringLiteral("Выйти"))),
            &QAbstractButton::clicked, this, [this] { runReported(signOut(this, false), QStringLiteral("выход")); });
    connect(add(new ListRow(QStringLiteral("logoutAll"), QStringLiteral("smartphone"),
                               QStringLiteral("Выйти на всех устройствах"), QStringLiteral("Если потеряли телефон"))),
            &QAbstractButton::clicked, this, [this] { runReported(logoutEverywhere(), QStringLiteral("выход везде")); });
    column->addWidget(actions);
}

// The panel becomes a QPointer parameter of confirmLogoutAll, and nothing here touches a member
// after the await, so the panel may be destroyed while the question is open or the request runs.
QCoro::Task<> AccountPanel::logoutEverywhere()
{
    co_await confirmLogoutAll(this);
}
