#pragma once
// The top bar's shift-team chip: who runs the hall, the bar and the cleaning
// today, or an amber call to name them. Absent while no shift is open; a tap
// opens the team dialog.

#include <QAbstractButton>

#include "core/data/shift_state.h"

class TeamChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit TeamChip(QWidget *parent = nullptr);

    // Nobody of the hall, the bar and the cleaning is named yet.
    bool asking() const { return _asking; }
    // The three columns (label, first name or "нет").
    const QList<QPair<QString, QString>> &columns() const { return _columns; }
    // The first word of a name.
    static QString firstName(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void sync();

    bool _asking = true;
    QList<QPair<QString, QString>> _columns;
};
