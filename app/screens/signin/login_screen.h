#pragma once
// The sign-in screen: the club's staff, a PIN pad for the chosen person, the
// password form and the help box; on wide windows a side panel of modes and
// a decorated stage.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/staff.h"

class LoginCard;
class LoginHero;
class LoginSidePanel;
class LoginStage;
class QLabel;
class QScrollArea;

// The name this computer signs in under: "Windows · <host>".
QString deviceName();

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);

    // "help", "qr", "pwd" or "pin", as the side panel shows it.
    QString mode() const;
    std::optional<qint64> selectedId() const;
    bool staffLoaded() const { return _staff.has_value(); }

protected:
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> forgetClub();
    void choose(const QString &mode);
    void select(std::optional<StaffMember> employee);
    void setFlags(bool pwd, bool qr, bool help);
    void refreshCard();
    QWidget *buildContent();
    QWidget *buildStaffList();
    QWidget *buildHelp();
    void place();

    std::optional<QList<StaffMember>> _staff;
    QString _staffError;
    std::optional<StaffMember> _selected;
    bool _pwd = false;
    bool _qr = false;
    bool _help = false;
    bool _loading = false;
    bool _forwarding = false;

    LoginStage *_stage = nullptr;
    LoginSidePanel *_side = nullptr;
    LoginHero *_hero = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_column = nullptr;
    QWidget *_narrowHead = nullptr;
    QLabel *_clubLine = nullptr;
    LoginCard *_card = nullptr;
    QPointer<QWidget> _content;
    QString _contentKey;
};
