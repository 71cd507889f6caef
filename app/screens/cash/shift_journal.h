#pragma once
// The journal of the running shift: every money event with its time, kind,
// description, method, employee and signed amount, filtered by kind and by
// payment method. Tapping an operation that still stands offers to cancel it.
// The rows come from journalProvider and change in place when it reads again.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/data/journal.h"
#include "core/data/shift_state.h"
#include "widgets/page_tabs.h"

class AsyncView;
class JournalRows;
class QLabel;
class QAbstractButton;

class ShiftJournal : public QWidget {
    Q_OBJECT
public:
    explicit ShiftJournal(QWidget *parent = nullptr);

    // Filter tables (key, label) in display order; chips are "jk_" and "jp_" + key.
    static const PageTabs::Tabs &kinds();
    static const PageTabs::Tabs &pays();

    QString kindFilter() const { return _kind; }
    QString payFilter() const { return _pay; }
    void setKindFilter(const QString &key);
    void setPayFilter(const QString &key);

    enum class Shows { Loading, Failed, Rows, Empty };
    Shows shows() const;
    // The failure in red or the grey note when nothing is to be shown.
    QString note() const;
    JournalRows *rowsView() const { return _rowsView; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *chipRow(const PageTabs::Tabs &table, const QString &prefix, bool small, QWidget *lead);
    void markChips();
    void sync();
    void tap(int index);
    QCoro::Task<> cancel(CashOp op);

    QPointer<Provider<Journal>> _provider;
    QString _kind = QStringLiteral("all");
    QString _pay = QStringLiteral("all");
    QList<QAbstractButton *> _chips;
    AsyncView *_body;
    QLabel *_note;
    JournalRows *_rowsView;
};
