#pragma once
// The "Роли и права" tab: which rights each role holds, as a matrix of
// switches (a column per role but the director, the permissions grouped by
// category), scrolled sideways when wider than the page. Only the director
// switches; a switch sends the role's whole list and moves once the matrix
// is read again, and the role's switches wait for that read.

#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/data/staff_rights.h"

class AsyncView;
class QGridLayout;
class QLabel;
class QScrollArea;

// A switch drawn from the matrix's data: it never moves by itself.
class RightSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit RightSwitch(bool on, QWidget *parent = nullptr);
    bool on() const { return _on; }
    // The matrix read again moves it (its role's list changed).
    void setOn(bool on);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool _on;
};

// The rights' names over the left edge of the matrix while it is scrolled
// sideways, so a row never loses its name; painted from the name cells.
class FrozenNames : public QWidget {
    Q_OBJECT
public:
    FrozenNames(QScrollArea *scroll, QWidget *matrix);
    // The names it shows now, top to bottom (empty while not scrolled).
    QStringList names() const;
    void sync();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLabel *> cells() const;
    QScrollArea *_scroll;
    QWidget *_matrix;
};

class StaffRoles : public QWidget {
    Q_OBJECT
public:
    explicit StaffRoles(QWidget *parent = nullptr);

    // The grey note over the matrix for the signed-in person.
    static QString noteFor(bool director);
    RightSwitch *switchOf(const QString &role, const QString &code) const;
    // Roles whose change waits for the matrix to be read again.
    QSet<QString> pending() const { return _pending; }

    // One switch of the director.
    QCoro::Task<> toggle(RoleRights role, QString code, bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *build(const RolesPayload &payload);
    void fill(const RolesPayload &payload);
    void syncEnabled();
    void syncHeight();
    void syncLabelWidth();
    static QStringList shapeOf(const RolesPayload &payload);

    bool _director = false;
    QSet<QString> _pending;
    QSet<QString> _sent; // went through; waiting for the read after it
    AsyncView *_view;
    QWidget *_matrix = nullptr;
    QScrollArea *_scroll = nullptr;
    QGridLayout *_grid = nullptr;
    FrozenNames *_frozen = nullptr;
    QHash<QString, RightSwitch *> _switches; // role + '|' + code
    QList<RoleRights> _roles;                // as last read
    QStringList _shape;                      // the roles and rights the cells show
    int _labelWidth = 0;                     // the names' column
    QString _focusBack;                      // the switch that had the focus while its role waits
};
