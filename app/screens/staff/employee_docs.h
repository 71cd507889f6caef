#pragma once
// The documents of an existing employee inside the employee sheet: one line
// per slot the back end names, "📎 Добавить" for an empty one, "Открыть" and
// "Убрать" for a stored file. Each action reads the slots back and redraws;
// a failure goes to the sheet's error line. The actions do not wait for the
// sheet's save, and two can run at once.

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/data/employees.h"

class QVBoxLayout;

class EmployeeDocs : public QWidget {
    Q_OBJECT
public:
    using Failed = std::function<void(const QString &)>;
    EmployeeDocs(qint64 employeeId, QList<EmployeeDoc> docs, Failed failed, QWidget *parent = nullptr);

    QList<EmployeeDoc> docs() const { return _docs; }
    void setDocs(QList<EmployeeDoc> docs);

    // The grey line under a slot's title: "нет", or the name, day and who.
    static QString slotLine(const EmployeeDoc &doc);

    QCoro::Task<> attach(qint64 slot);
    QCoro::Task<> remove(qint64 slot);
    // The slots as the write sent gives them back, and done told; a failure
    // goes to the owner's failed.
    QCoro::Task<> write(QCoro::Task<QList<EmployeeDoc>> sent, QString done);
    void open(qint64 slot);

private:
    void rebuild();

    qint64 _id;
    QList<EmployeeDoc> _docs;
    Failed _failed;
    QVBoxLayout *_column;
};
