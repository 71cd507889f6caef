#pragma once
// The "Журнал действий" tab: the club's audit log read-only, one line per
// entry in the back end's order: the time in a 92-wide grey column, the
// text white, or red for a failure or a lock. The lines are painted by one
// widget, so a log of thousands lays out and paints as one. "Обновить"
// reads the log again.

#include <QWidget>

#include "core/data/staff_rights.h"

class AsyncView;

class AuditLines : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 36;
    static constexpr int timeColumn = 92;
    explicit AuditLines(QList<AuditEntry> entries = {}, QWidget *parent = nullptr);
    void setEntries(QList<AuditEntry> entries);
    const QList<AuditEntry> &entries() const { return _entries; }
    // The time as the line shows it ("" for one that did not parse).
    static QString timeText(const AuditEntry &entry);
    static QColor textColor(const AuditEntry &entry);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {200, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<AuditEntry> _entries;
};

class StaffLog : public QWidget {
    Q_OBJECT
public:
    explicit StaffLog(QWidget *parent = nullptr);
    AuditLines *lines() const { return _lines; }

private:
    AsyncView *_view;
    AuditLines *_lines = nullptr;
};
