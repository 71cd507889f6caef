#pragma once
// Every action on an open guest bill, shared by the screens that show bills.
// A screen makes one with its page as the context (sheets, dialogs and
// toasts show there) and its own refresh as onChanged, which runs after an
// action changed a bill: also when the page has gone meanwhile (the data
// changed all the same), but then without a toast.
//
// The object keeps nothing between actions: the other bills come from the
// last value of tabsProvider.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/data/bill_writes.h"
#include "core/data/bills.h"
#include "widgets/write_run.h"

struct Me;

class TabActions : public QObject {
    Q_OBJECT
public:
    TabActions(QWidget *context, std::function<void()> onChanged, QObject *parent = nullptr);

    QWidget *context() const { return _context; }

    // Opens the new-bill form (deposit: the deposit variant).
    QCoro::Task<> newTab(bool deposit, NewTabPrefill prefill = {});
    // Opens the bar-lines form for the bill.
    QCoro::Task<> addBar(Tab tab);

    // The directors, else whoever holds the treat right; nobody signed in
    // may not.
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
    // Runs a write of a tap: on success onChanged and, while the page is
    // shown, the toast done; on failure a toast of the error. Never throws.
    Press pressFor(const Tab &tab) const;
    QCoro::Task<bool> write(Press press, std::function<QCoro::Task<>()> task, QString done);

    // Links between bills and to Langame's top-ups (tab_actions_links.cpp).
    QCoro::Task<> link(Tab tab);
    QCoro::Task<> unlink(Tab tab);
    QCoro::Task<> linkTo(Tab tab, TabSummary other);
    QCoro::Task<> merge(Tab tab, TabSummary dup);
    QCoro::Task<> linkLg(Tab tab, TimeLine line);
    QCoro::Task<> unlinkLg(Tab tab, TimeLine line);
    // The guest's place: another PC, away from the PC, when they sat down;
    // a bill opened in error; a leaver to the red zone.
    QCoro::Task<> move(Tab tab);
    QCoro::Task<> away(Tab tab);
    QCoro::Task<> seat(Tab tab);
    QCoro::Task<> cancel(Tab tab);
    QCoro::Task<> red(Tab tab);
    // The bill's picture and a greeting by messenger; asks for a phone first
    // when the bill has none that a messenger takes.
    QCoro::Task<> sendWa(Tab tab);
    // A closed bill back among the open ones: a treat as it was, a bill paid
    // by mistake with what the guest really paid as a part payment.
    QCoro::Task<bool> untreat(Tab tab);
    QCoro::Task<> unpay(Tab tab);
    // ---- time, money in, paying and closing (pay_actions.cpp) ----
    QCoro::Task<> addTime(Tab tab);
    // part: "Оплатил часть" of a plain bill; else money added to the deposit.
    QCoro::Task<> deposit(Tab tab, bool part);
    // A treat is closed (treatClose), never paid.
    QCoro::Task<> pay(Tab tab);
    QCoro::Task<> treatClose(Tab tab);
    // Writes off a deposit or treat while the guest stays, or closes it.
    QCoro::Task<> writeoff(Tab tab);
    QCoro::Task<> removeItem(Tab tab, BarLine line);
    QCoro::Task<> removeTime(Tab tab, TimeLine line);

    // A line the bill's deposit or treat no longer covers (OVER_DEPOSIT):
    // asks to open a linked bill for the guest (postSpill with spillKey),
    // then awaits retry with the new bill's id. Returns the text for the form
    // to show and stay open (declined, or refused again), or nothing
    // (written to the new bill). A failed spill or retry throws to the form.
    // The form makes spillKey once per opened form, so a repeat reaches the
    // same new bill.
    using Retry = std::function<QCoro::Task<LineAnswer>(QString newTabId)>;
    QCoro::Task<std::optional<QString>> overflow(QWidget *form, Tab tab, OverDeposit over, QString spillKey,
                                                 Retry retry);

private:
    // Asks for the guest's phone and stores it on the bill; nothing when the
    // cashier gave none.
    QCoro::Task<std::optional<QString>> askPhone(Tab tab);
    // A toast on the page while it is shown.
    void say(const QString &text) const;
    // A form's success that the page words itself.
    QCoro::Task<> sheetSaying(QWidget *form, QString done);

    QPointer<QWidget> _context;
    std::function<void()> _onChanged;
};
