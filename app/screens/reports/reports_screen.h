#pragma once
// The section "reports", the page "Отчёты": a tab strip by the person's
// rights (the running or last shift, its bar and PC top-ups for everyone;
// the month's profit and loss, money, the bank, expenses and the month's
// shifts with the finance rights), the month the month tabs share, and the
// visible report saved as a PDF. A shift of the month's list opens its
// detail page in place of the tabbed page.
//
// The report of the current shift is read on every tab (its failure stands
// first on each); nothing polls: F5 and the error's tap read again.

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/data/reports.h"

class AsyncView;
class Btn;
class KitPage;
class MonthShiftsView;
class MonthSwitch;
class PageTabs;
class QLabel;
class QVBoxLayout;
class ShiftDetailPage;

class ReportsScreen : public QWidget {
    Q_OBJECT
public:
    // now: the clock fixed (tests); the real one otherwise.
    explicit ReportsScreen(QWidget *parent = nullptr);

    // The tab shown (the chosen one, or the overview when the rights took it away).
    QString tab() const;
    QString chosenTab() const { return _tab; }
    QList<QPair<QString, QString>> tabs() const { return _tabs; }
    void selectTab(const QString &key);
    QDate month() const { return _month; }
    // "2026-03", what the month tabs load.
    QString monthKey() const { return Reports::monthKey(_month); }
    void stepMonth(int delta);
    QString cashier() const { return _cashier; }
    void setCashier(const QString &cashier) { _cashier = cashier; }
    std::optional<qint64> detailNumber() const { return _detailNumber; }
    void openShift(qint64 number);
    void closeShift();
    bool busy() const { return _busy; }
    // "Скачать PDF": one export at a time, run on the next turn of the loop.
    void exportPdf();
    // The name the save dialog suggests for the shown tab.
    QString pdfFileName() const;
    // The part a PDF shows; null while the detail page stands.
    QWidget *body() const { return _body; }
    ShiftDetailPage *detailPage() const { return _detail; }

private:
    void rebuild();
    void buildTabbed();
    void syncTabs();
    void rebuildBody();
    void syncRow();
    void runExport();
    QWidget *monthRow();
    QDateTime now() const;

    QString _tab = ReportTab::period;
    QDate _month;
    QString _cashier = Reports::allCashiers;
    // The expenses' kind filter, kept while the month steps.
    QString _spendFilter = QStringLiteral("all");
    std::optional<qint64> _detailNumber;
    bool _busy = false;

    QList<QPair<QString, QString>> _tabs;
    QVBoxLayout *_root;
    QPointer<KitPage> _page;
    QPointer<ShiftDetailPage> _detail;
    QPointer<PageTabs> _strip;
    QPointer<QWidget> _stripHost;
    QPointer<QWidget> _row;
    QPointer<QLabel> _shiftLine;
    QPointer<Btn> _pdf;
    QPointer<QWidget> _body;
    QPointer<AsyncView> _current;
};
