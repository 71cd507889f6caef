#pragma once
// Every action on an open guest bill, shared by the screens that show bills.
// A screen makes one with its page as the context (sheets, dialogs and
// toasts show there) and its own refresh as onChanged, which runs after an
// action changed a bill: also when the page has gone meanwhile (the data
// changed all the same), but then without a toast.
//
// The object keeps nothing between actions: the other bills come from the
// last value of tabsProvider.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/data/bills.h"

struct Me;

// What an opener knows of the guest (the hall page's PC and guest).
struct NewTabPrefill {
    std::optional<int> pc;
    QString guest;
    QString phone;
};

class TabActions : public QObject {
    Q_OBJECT
public:
    TabActions(QWidget *context, std::function<void()> onChanged, QObject *parent = nullptr);

    QWidget *context() const { return _context; }

    // Opens the new-bill form (deposit: the deposit variant).
    QCoro::Task<> newTab(bool deposit, NewTabPrefill prefill = {});
    // Opens the bar-lines form for the bill.
    QCoro::Task<> addBar(Tab tab);

    // The roles OWNER and MANAGER, else the permission "bar:treat_guest";
    // nobody signed in may not.
    static bool canTreat(const std::optional<Me> &me);
    bool canTreat() const;
    // The open bills of the last loaded feed; none while it has not loaded.
    QList<Tab> open() const;
    // The open bill at a PC, leaving out exceptId.
    std::optional<Tab> busy(std::optional<int> pc, const QString &exceptId = {}) const;
    // The bills linked with this one.
    QList<Tab> matesOf(const Tab &tab) const;

    // Shows a form and waits for it; a form that closed with success runs
    // onChanged. Returns whether it did.
    QCoro::Task<bool> sheet(QWidget *form);
    // Posts body to path: on success onChanged and, while the page is shown,
    // the toast done; on failure a toast of the error. Never throws.
    QCoro::Task<> post(QString path, QJsonObject body, QString done);

private:
    QPointer<QWidget> _context;
    std::function<void()> _onChanged;
};
