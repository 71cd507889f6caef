#pragma once
// The tab "Деньги": money in, out and left by channel over a chosen period,
// what the money went on and what the club holds now; and the director's
// collections made outside the shift's desk, recorded (OwnerOutSheet) and
// listed with their cancels (OwnerOutList).

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/data/reports_money.h"
#include "screens/reports/reports_finance.h"
#include "widgets/sheet_form.h"

class Btn;
class MoneyField;
class PageTabs;

class MoneyTab : public PeriodChipsTab {
    Q_OBJECT
public:
    explicit MoneyTab(QWidget *parent = nullptr);
    // The shown period's provider key.
    QString query() const;
    MoneyRange range() const;

    // "+ Инкассация / расход": the form; a success reloads the period shown.
    void openOwnerOut();
    // The line of the director's collections: the list of the period.
    void openOwnerOuts(const QString &from, const QString &to);

private:
    AsyncView *periodView() override;
    QWidget *build(const MoneyReport &report);
    QCoro::Task<> showOwnerOuts(QString from, QString to);
    QDateTime now() const;

};

// "Инкассация / расход директора": money taken or spent outside the till.
class OwnerOutSheet : public SheetForm {
    Q_OBJECT
public:
    // today: the club's; toastOn: the page told of the success.
    OwnerOutSheet(const QDate &today, QWidget *toastOn, QWidget *parent = nullptr);
    const OwnerOutDraft &draft() const { return _draft; }
    void setDate(const QDate &day);

private:
    QCoro::Task<std::optional<Refusal>> send();
    QCoro::Task<> pickDay();

    OwnerOutDraft _draft;
    QDate _today;
    QPointer<QWidget> _toastOn;
    Btn *_date;
};

// The director's collections of a period, each live one with its cancel.
class OwnerOutList : public QWidget {
    Q_OBJECT
public:
    OwnerOutList(const QString &from, const QString &to, const OwnerOuts &outs, QWidget *toastOn,
                 std::function<void()> onChanged, QWidget *parent = nullptr);

private:
    void cancel(const OwnerOut &out, Btn *button);

    QPointer<QWidget> _toastOn;
    std::function<void()> _onChanged;
};
