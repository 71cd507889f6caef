#pragma once
// The sheets that link bills: the picker of bills one guest pays for, the
// merge of a duplicate into this bill, and the choice of the Langame top-up
// a top-up line stands for. Each posts its own request; a failure stays in
// the sheet with the ticks or the choice made.

#include <QList>
#include <QStringList>

#include "core/data/bills.h"
#include "core/data/free_topups.h"
#include "widgets/sheet_form.h"

class QCheckBox;
class QRadioButton;

// The bills this one may be linked with: the open ones in order, not itself,
// no treat, none of its own group.
QList<Tab> linkCandidates(const QList<Tab> &open, const Tab &tab);
// "Выберите счета", or "Связать · N счёта" counting this bill too.
QString linkSubmitLabel(qsizetype ticked);
// The grey line under a top-up: its method, " · касса", " · та же сумма".
QString topupSub(const FreeTopup &topup, qint64 lineAmount);

class LinkSheet : public SheetForm {
    Q_OBJECT
public:
    LinkSheet(const Tab &tab, const QList<Tab> &candidates, QWidget *parent = nullptr);
    // The ticked bills' ids in the order they were ticked.
    QStringList ticked() const { return _ticked; }
    QCheckBox *pick(const QString &id) const;

private:
    QCoro::Task<std::optional<Refusal>> save();
    void toggled(const QString &id, bool on);

    Tab _tab;
    QStringList _ticked;
};

class MergeSheet : public SheetForm {
    Q_OBJECT
public:
    MergeSheet(const Tab &tab, const TabSummary &dup, QWidget *parent = nullptr);

private:
    QCoro::Task<std::optional<Refusal>> save();
    Tab _tab;
    TabSummary _dup;
};

class LgLinkSheet : public SheetForm {
    Q_OBJECT
public:
    LgLinkSheet(const Tab &tab, const TimeLine &line, const QList<FreeTopup> &topups, QWidget *parent = nullptr);
    // The chosen top-up's index; −1 for none.
    int chosen() const { return _chosen; }
    QRadioButton *option(int index) const;

private:
    QCoro::Task<std::optional<Refusal>> save();

    Tab _tab;
    TimeLine _line;
    QList<FreeTopup> _topups;
    int _chosen = -1;
    QList<QRadioButton *> _options;
};
